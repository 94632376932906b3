#pragma once
// The container of the persistent models: one SQLite store file and the schema it holds.
// Opening for writing brings an older store up to the schema (tables, columns, indexes are
// added; nothing stored is removed), so a store written by an earlier build opens in a later
// one without losing data. Opening read-only (the widget extension) changes nothing in the file
// and reads the columns the store has, giving defaults for the rest.

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/model_context.h"
#include "platform/data/model_error.h"
#include "platform/data/schema.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::data {

struct ModelConfiguration {
  // Empty: the default store, "default.store" in the app-group container, which is where the
  // platform's default configuration puts it for a program with an app group, so the main
  // program and its widget extension reach the same file.
  std::filesystem::path url;
  bool isReadOnly = false;

  std::filesystem::path resolvedURL() const;
};

class ModelContainer {
 public:
  // Throws ModelError when the store cannot be opened or brought up to the schema, and when the
  // file at its place is not a store of this schema (an empty file or database, another
  // program's database), naming the file and the reason. The store file is never deleted or
  // replaced; only the empty file by which a program ended while making the store claimed its
  // place is, when that program's store lies finished (or unfinished) beside it.
  explicit ModelContainer(Schema schema, ModelConfiguration configuration = {});
  ~ModelContainer();
  ModelContainer(const ModelContainer&) = delete;
  ModelContainer& operator=(const ModelContainer&) = delete;

  const Schema& schema() const { return schema_; }
  const ModelConfiguration& configuration() const { return configuration_; }
  bool isReadOnly() const { return configuration_.isReadOnly; }
  // The main context: autosave on, except for a read-only store.
  ModelContext& mainContext() { return *mainContext_; }
  foundation::SqliteDatabase& database() { return *database_; }
  // The schema version the store file records (older, equal or newer than the schema's).
  int storedVersion() const { return storedVersion_; }

  // Positions of the properties that have a column in the store (all of them once migrated;
  // fewer in an older store opened read-only). Empty when the store has no table for it.
  const std::vector<std::size_t>& storedColumns(const std::string& entityName) const;

  // What the program that opened the container gives the models stored in it to call back into
  // (services beyond the store). The container only keeps it: each container carries its own,
  // so two containers of one process never see each other's. Given before the container is
  // shared with other threads.
  void setServices(std::any services) { services_ = std::move(services); }

  // For tests: what puts a new store in place in the stead of link(2) (it answers as link
  // does, setting errno), so that a filesystem without hard links can be played; null puts
  // link back.
  static void setLinkForTesting(int (*link)(const char*, const char*));
  // The services given, when they are a T; null otherwise.
  template <class T>
  const T* services() const {
    return std::any_cast<T>(&services_);
  }

 private:
  void create(const std::filesystem::path& path);
  void migrate();
  void readStoredColumns();

  Schema schema_;
  ModelConfiguration configuration_;
  std::unique_ptr<foundation::SqliteDatabase> database_;
  int storedVersion_ = 0;
  std::unordered_map<std::string, std::vector<std::size_t>> storedColumns_;
  std::unique_ptr<ModelContext> mainContext_;
  std::any services_;
};

}  // namespace platform::data
