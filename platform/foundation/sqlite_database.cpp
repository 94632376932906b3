#include "platform/foundation/sqlite_database.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_footprint.h"

namespace platform::foundation {

namespace {
// The commit that brings the log to this many pages folds it into the database and empties it.
// Every program that opens a store after the last one closed it reads the whole log back and
// checksums each page: 64 pages keep that read short, and a checkpoint's two syncs come about
// once in a dozen wakes of a program that writes a few pages.
constexpr int kCheckpointFrames = 64;

// In place of SQLite's automatic checkpoint (passive, at 1000 pages). A passive checkpoint
// leaves the log for the next writer to start over, but a program that opens the store afresh
// rebuilds the log's index and cannot tell what was already copied: in programs that run for
// one wake the log never starts over, and every commit past the threshold copies it again.
// Truncating ends it for good. Readers in other processes are not waited for; the copy then
// goes as far as they allow and a later commit tries again.
int checkpointLongLog(void*, sqlite3* db, const char* schema, int frames) {
  if (frames < kCheckpointFrames) return SQLITE_OK;
  sqlite3_busy_timeout(db, 0);
  // Ignored: the commit stands whether or not its log could be folded in now.
  sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, SqliteDatabase::kBusyTimeoutMs);
  return SQLITE_OK;
}

// A damaged file is named: the program that stops on it says which of the device's stores to
// look at, not only that some database is malformed.
std::string damagedFile(sqlite3* db) {
  int code = sqlite3_extended_errcode(db) & 0xFF;
  if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) return {};
  const char* file = sqlite3_db_filename(db, "main");
  if (!file || !*file) return {};
  std::filesystem::path path(file);
  auto shown = path.lexically_relative(DeviceDirectory::location());
  if (shown.empty() || *shown.begin() == "..") shown = path;
  return " (the device's store " + shown.string() + ")";
}

// With MURVI_SQLITE_TRACE naming a file, every statement a connection runs is appended to it,
// one line each: the database file, a tab, the statement with its values. The benchmarks replay
// such a record with bare SQLite to find what the same statements cost without the program.
int traceStatement(unsigned, void* path, void* statement, void*) {
  const char* file = std::getenv("MURVI_SQLITE_TRACE");
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  // A statement run by a trigger or a nested query reads "-- ..."; only the callers' count.
  if (file && sql && sql[0] != '-') {
    if (std::FILE* out = std::fopen(file, "a")) {
      std::string line = static_cast<const char*>(path);
      line += '\t';
      for (const char* c = sql; *c; ++c) line += *c == '\n' ? ' ' : *c;
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), out);
      std::fclose(out);
    }
  }
  sqlite3_free(sql);
  return 0;
}

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  if (!db) throw SqliteError(std::string(what) + ": out of memory");
  throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(db) + damagedFile(db));
}
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    fail(db, "prepare " + std::string(sql));
  }
}

SqliteStatement::~SqliteStatement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const void* bytes, std::size_t size) {
  // The bytes are not copied: a profile list is some 64 KB, and a copy of it per write cost
  // more than the write. Every caller steps the statement while its bytes are alive, and a
  // reset clears the binding before the next use.
  // An empty blob must stay a blob, not turn into NULL.
  static const char kEmpty = 0;
  if (sqlite3_bind_blob(stmt_, index, size ? bytes : &kEmpty, static_cast<int>(size),
                        SQLITE_STATIC) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool SqliteStatement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void SqliteStatement::run() {
  while (step()) {
  }
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
std::int64_t SqliteStatement::int64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}
double SqliteStatement::real(int column) const { return sqlite3_column_double(stmt_, column); }
std::string SqliteStatement::text(int column) const {
  const auto* p = sqlite3_column_text(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}
std::string_view SqliteStatement::textView(int column) const {
  const auto* p = sqlite3_column_text(stmt_, column);
  return p ? std::string_view(reinterpret_cast<const char*>(p),
                              static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string_view();
}
std::vector<std::uint8_t> SqliteStatement::blob(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path, Mode mode) : path_(path) {
  // The main program shares connections between threads; a one-shot program runs on one.
  int flags = usesSmallSqliteFootprint() ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
  if (mode == Mode::readOnly) {
    flags |= SQLITE_OPEN_READONLY;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  }
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = "open " + path.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "");
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(message);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (std::getenv("MURVI_SQLITE_TRACE")) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &traceStatement, const_cast<char*>(path_.c_str()));
  }
  keepSideFiles();
  if (mode == Mode::readWrite) {
    try {
      exec("PRAGMA synchronous=NORMAL");
      // WAL mode is stored in the file: only a new (or foreign) database is switched, once.
      if (journalMode() != "wal") exec("PRAGMA journal_mode=WAL");
    } catch (...) {
      // A file that is not a database fails here; the handle must not outlive the throw.
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw;
    }
  }
}

void SqliteDatabase::keepSideFiles() {
  // The device's one-shot programs open a store, write a row or two and exit, many times a day.
  // By default the last connection to close checkpoints the log (two syncs) and removes the
  // -wal and -shm files, which the next program creates again (a sync of the folder). Here they
  // stay, and the log is checkpointed only by the commit that grows it past kCheckpointFrames:
  // the next program to open the store alone reads the short log back, which costs far less
  // than the syncs. What is in the log is as safe as what is in the database file.
  int persist = 1;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_wal_hook(db_, &checkpointLongLog, nullptr);
}

std::string SqliteDatabase::journalMode() {
  auto stmt = prepare("PRAGMA journal_mode");
  return stmt.step() ? stmt.text(0) : std::string();
}

SqliteDatabase::~SqliteDatabase() {
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
}

void SqliteDatabase::exec(std::string_view sql) {
  std::string s(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw SqliteError(message + " (" + s + ")" + damagedFile(db_));
  }
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

CachedStatement SqliteDatabase::cached(std::string_view sql) {
  // Texts are few (one per kind of query), but a caller building them from values must not
  // grow the cache without end.
  constexpr std::size_t kMostStatements = 64;
  auto found = cache_.find(std::string(sql));
  if (found == cache_.end()) {
    if (cache_.size() >= kMostStatements) {
      for (auto it = cache_.begin(); it != cache_.end();) {
        it = it->second->leased ? std::next(it) : cache_.erase(it);
      }
    }
    found = cache_
                .emplace(std::string(sql),
                         std::make_unique<CacheEntry>(CacheEntry{prepare(sql), false}))
                .first;
  }
  CacheEntry& entry = *found->second;
  if (entry.leased)
    return CachedStatement(nullptr, nullptr, std::make_unique<SqliteStatement>(prepare(sql)));
  entry.leased = true;
  return CachedStatement(&entry.statement, &entry.leased);
}

CachedStatement::CachedStatement(SqliteStatement* statement, bool* leased,
                                 std::unique_ptr<SqliteStatement> owned)
    : statement_(owned ? owned.get() : statement), leased_(leased), owned_(std::move(owned)) {}

CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : statement_(other.statement_), leased_(other.leased_), owned_(std::move(other.owned_)) {
  other.statement_ = nullptr;
  other.leased_ = nullptr;
}

CachedStatement::~CachedStatement() {
  if (!leased_) return;
  // Reset, so that the statement holds no read snapshot of the file until its next use.
  statement_->reset();
  *leased_ = false;
}
std::int64_t SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

}  // namespace platform::foundation
