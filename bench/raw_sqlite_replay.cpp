// The floor of a one-shot program's wake: the statements it ran (as recorded with
// MURVI_SQLITE_TRACE, one "database<TAB>statement" line each) run again through bare SQLite, in
// their order, each database opened at its first statement as the one-shot programs open it and
// closed at the end. SQLite is set up as they set it up (no lookaside or page-cache buffers, no
// memory statistics, no lock per connection), and each connection gets their settings (created
// when missing, a busy timeout, the log kept between connections and folded in by the commit
// that grows it past 64 pages), so that the floor does the same work the same way and no more.
// Usage: raw_sqlite_replay RECORD

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kCheckpointFrames = 64;

int checkpointLongLog(void*, sqlite3* db, const char* schema, int frames) {
  if (frames < kCheckpointFrames) return SQLITE_OK;
  sqlite3_busy_timeout(db, 0);
  // Ignored: as in the programs, the commit stands whether or not the log was folded in.
  sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return SQLITE_OK;
}

// The folder of a store a wake creates (system/activities.sqlite on a fresh device).
void makeParentFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    // Ignored: a folder that cannot be made fails the open below, which says so.
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
}

sqlite3* open(const std::string& path) {
  makeParentFolders(path);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "open %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "");
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  int persist = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_wal_hook(db, &checkpointLongLog, nullptr);
  return db;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: raw_sqlite_replay RECORD\n");
    return 2;
  }
  sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  std::FILE* in = std::fopen(argv[1], "r");
  if (!in) return 2;
  std::string record;
  char buffer[65536];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) record.append(buffer, n);
  std::fclose(in);

  std::vector<std::pair<std::string, sqlite3*>> open_;
  int failures = 0;
  std::size_t at = 0;
  while (at < record.size()) {
    std::size_t end = record.find('\n', at);
    if (end == std::string::npos) end = record.size();
    std::size_t tab = record.find('\t', at);
    if (tab != std::string::npos && tab < end) {
      std::string path = record.substr(at, tab - at);
      sqlite3* db = nullptr;
      for (auto& [p, d] : open_)
        if (p == path) db = d;
      if (!db) {
        db = open(path);
        if (!db) return 1;
        open_.emplace_back(path, db);
      }
      std::string sql = record.substr(tab + 1, end - tab - 1);
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
          SQLITE_OK) {
        ++failures;
      } else {
        // Every row is stepped to, and its columns read, as the program read them.
        while (sqlite3_step(statement) == SQLITE_ROW) {
          for (int c = 0, n = sqlite3_column_count(statement); c < n; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_BLOB) {
              sqlite3_column_blob(statement, c);
            } else {
              sqlite3_column_text(statement, c);
            }
          }
        }
        sqlite3_finalize(statement);
      }
    }
    at = end + 1;
  }
  for (auto& [path, db] : open_) sqlite3_close_v2(db);
  if (failures) std::fprintf(stderr, "%d statements failed\n", failures);
  return failures ? 1 : 0;
}
