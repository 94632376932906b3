#pragma once
// A model context: the objects of one container that a program works with. It keeps one object
// per stored row (fetching the same row twice gives the same object), tracks inserts, edits and
// deletes until `save` writes them in one transaction, and answers fetches from the store merged
// with those unsaved changes. One context belongs to one thread; the main program uses the
// container's main context on the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/persistent_model.h"
#include "platform/data/predicate.h"
#include "platform/data/schema.h"
#include "platform/data/signal.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::data {

class ModelContainer;

struct SortDescriptor {
  std::size_t property = 0;
  bool ascending = true;
};

template <class Model>
struct FetchDescriptor {
  std::optional<Predicate> predicate;
  std::vector<SortDescriptor> sortBy;
  std::optional<std::size_t> fetchLimit;
};

struct PersistentIdentifier {
  std::string entityName;
  std::int64_t rowId = 0;
  bool operator==(const PersistentIdentifier&) const = default;
};

// Posted after every successful save that wrote something; `context` tells observers whose
// save it was.
struct DidSaveNotification {
  const ModelContext* context = nullptr;
  std::vector<PersistentIdentifier> inserted;
  std::vector<PersistentIdentifier> updated;
  std::vector<PersistentIdentifier> deleted;
};

class ModelContext {
 public:
  explicit ModelContext(ModelContainer& container);
  ~ModelContext();
  ModelContext(const ModelContext&) = delete;
  ModelContext& operator=(const ModelContext&) = delete;

  ModelContainer& container() const { return container_; }
  // A number no other context of this process had or will have: what a cache of a context's
  // fetches is keyed by, where an address may come back for another context.
  std::uint64_t serial() const { return serial_; }

  // With autosave on, a change schedules a save on the main run loop (as the platform's main
  // context saves by itself); a failure of that save is dropped.
  bool autosaveEnabled() const { return autosaveEnabled_; }
  void setAutosaveEnabled(bool enabled) { autosaveEnabled_ = enabled; }

  // Inserting an object twice, or one already stored, does nothing.
  void insert(const std::shared_ptr<PersistentModel>& model);
  // Marks the object deleted: fetches stop returning it at once; the row goes at the next save.
  void deleteModel(const std::shared_ptr<PersistentModel>& model);
  // Writes every pending insert, edit and delete in one transaction and applies the delete
  // rules. Throws ModelError (nothing is written and the changes stay pending).
  void save();
  // Discards every pending insert, edit and delete: inserted objects leave the context, deleted
  // ones come back, edited ones take the values the store holds. Throws ModelError when the
  // store cannot be read.
  void rollback();
  bool hasChanges() const;

  template <class Model>
  std::vector<std::shared_ptr<Model>> fetch(const FetchDescriptor<Model>& descriptor = {}) {
    auto found = fetch(Model::entityDescription().name, descriptor.predicate, descriptor.sortBy,
                       descriptor.fetchLimit);
    std::vector<std::shared_ptr<Model>> result;
    result.reserve(found.size());
    for (auto& m : found) result.push_back(std::static_pointer_cast<Model>(m));
    return result;
  }
  // Throws ModelError when the store cannot be read.
  std::vector<std::shared_ptr<PersistentModel>> fetch(const std::string& entityName,
                                                      const std::optional<Predicate>& predicate,
                                                      const std::vector<SortDescriptor>& sortBy,
                                                      std::optional<std::size_t> fetchLimit);

  // The stored values of `properties` of every saved row of the entity that matches
  // `predicate`, in an order the store chooses, handed to `row` one row at a time without making an
  // object of any: a figure over years of rows costs the rows alone. What is saved only, so a
  // caller that may hold unsaved changes fetches instead; a property the store has no column
  // for reads as absent. The predicate must be one the store can evaluate (no `custom`).
  // Throws ModelError when the store cannot be read.
  void forEachSavedRow(const std::string& entityName, const Predicate& predicate,
                       const std::vector<std::size_t>& properties,
                       const std::function<void(const std::vector<StoredValue>&)>& row);

  // Every save of every context of this process.
  static Connection observeDidSave(std::function<void(const DidSaveNotification&)> callback);

 private:
  friend class PersistentModel;
  void modelDidChange(PersistentModel& model);
  void scheduleAutosave();
  std::shared_ptr<PersistentModel> findUnique(const std::string& entity,
                                              const StoredValue& identifier);
  std::shared_ptr<PersistentModel> materialize(const Schema::Entity& entity,
                                               foundation::SqliteStatement& row,
                                               const std::vector<std::size_t>& columns);
  void reload(const std::shared_ptr<PersistentModel>& model);
  void nullifyLinksTo(const std::string& entity, const StoredValue& identifier);
  // The steps of save: the three writes, in one transaction, and then the objects' new state.
  std::vector<std::int64_t> writeInsertions(foundation::SqliteDatabase& db);
  void writeUpdates(foundation::SqliteDatabase& db);
  void writeDeletions(foundation::SqliteDatabase& db);
  DidSaveNotification settleSaved(const std::vector<std::int64_t>& newRowIds);
  std::vector<std::shared_ptr<PersistentModel>> fetchFromStore(
      const Schema::Entity& entity, const std::vector<std::size_t>& columns,
      const std::optional<Predicate>& predicate, const std::vector<SortDescriptor>& sortBy,
      std::optional<std::size_t> fetchLimit, std::size_t staleRows);

  ModelContainer& container_;
  std::uint64_t serial_;
  bool autosaveEnabled_ = false;
  bool autosaveScheduled_ = false;
  std::uint64_t nextInsertionSequence_ = 1;
  std::unordered_map<std::string, std::unordered_map<std::int64_t, std::weak_ptr<PersistentModel>>>
      registered_;
  std::vector<std::shared_ptr<PersistentModel>> inserted_;
  std::vector<std::shared_ptr<PersistentModel>> changed_;
  std::vector<std::shared_ptr<PersistentModel>> deleted_;
  // Lets a scheduled autosave find out that the context is gone.
  std::shared_ptr<ModelContext*> self_;
};

}  // namespace platform::data
