#pragma once
// A small RAII wrapper over SQLite for the platform's stores in the device directory.
// Every database is opened in WAL mode with a busy timeout, so several processes of one
// device read and write the same file without corrupting it or failing on a short lock. The
// WAL's side files (-wal, -shm) are kept between connections, so that opening and closing a
// store creates, syncs and removes no file.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::foundation {

struct SqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are numbered from 1, as in SQL.
  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, int value) {
    return bind(index, static_cast<std::int64_t>(value));
  }
  SqliteStatement& bind(int index, double value);
  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  SqliteStatement& bindBlob(int index, const void* bytes, std::size_t size);  // bytes not copied
  SqliteStatement& bindNull(int index);

  // Steps once: true while a row is available.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  void reset();

  // Columns are numbered from 0.
  bool isNull(int column) const;
  std::int64_t int64(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  // The text without a copy, valid until the next step or reset.
  std::string_view textView(int column) const;
  std::vector<std::uint8_t> blob(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDatabase;

// A statement of a connection's cache, lent for one use: reset, its bindings cleared, and given
// back when the lease ends.
class CachedStatement {
 public:
  CachedStatement(CachedStatement&& other) noexcept;
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  ~CachedStatement();
  SqliteStatement& operator*() const { return *statement_; }
  SqliteStatement* operator->() const { return statement_; }

 private:
  friend class SqliteDatabase;
  CachedStatement(SqliteStatement* statement, bool* leased,
                  std::unique_ptr<SqliteStatement> owned = nullptr);
  SqliteStatement* statement_;
  bool* leased_;
  std::unique_ptr<SqliteStatement> owned_;
};

class SqliteDatabase {
 public:
  enum class Mode { readWrite, readOnly };
  // How long a connection waits for another's write before it gives up.
  static constexpr int kBusyTimeoutMs = 10000;
  explicit SqliteDatabase(const std::filesystem::path& path, Mode mode = Mode::readWrite);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  void exec(std::string_view sql);
  SqliteStatement prepare(std::string_view sql);
  // The statement for `sql`, prepared on the connection's first use of the text and kept for
  // the next: a query a screen makes on every frame is compiled once. A text whose statement
  // is lent already (a query made while its own rows are read) gets a statement of its own.
  CachedStatement cached(std::string_view sql);
  std::int64_t lastInsertRowId() const;
  int changes() const;
  // Whether a transaction of this connection is open (SQLite's autocommit is off).
  bool inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
  sqlite3* handle() const { return db_; }
  const std::filesystem::path& path() const { return path_; }

  // Runs `body` in one IMMEDIATE transaction (takes the write lock up front, so a
  // read-modify-write cannot interleave with another process's), committing when it
  // returns and rolling back when it throws. Called while a transaction of this connection is
  // open, `body` joins it: what it writes commits or rolls back with the outer one.
  template <class F>
  auto transaction(F&& body) {
    if (inTransaction()) return body();
    exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        exec("COMMIT");
      } else {
        auto result = body();
        exec("COMMIT");
        return result;
      }
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

 private:
  void keepSideFiles();
  std::string journalMode();

  struct CacheEntry {
    SqliteStatement statement;
    bool leased = false;
  };

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  std::unordered_map<std::string, std::unique_ptr<CacheEntry>> cache_;
};

}  // namespace platform::foundation
