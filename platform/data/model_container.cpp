#include "platform/data/model_container.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "platform/foundation/device_directory.h"

namespace platform::data {

namespace {

std::string quotedIdentifier(const std::string& name) { return "\"" + name + "\""; }

const char* columnType(AttributeType type) {
  switch (type) {
    case AttributeType::boolean:
    case AttributeType::integer:
      return "INTEGER";
    case AttributeType::real:
    case AttributeType::date:
      return "REAL";
    case AttributeType::data:
      return "BLOB";
    default:
      return "TEXT";
  }
}

std::string literal(const StoredValue& value) {
  switch (value.index()) {
    case 0:
      return "NULL";
    case 1:
      return std::to_string(std::get<std::int64_t>(value));
    case 2: {
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%.17g", std::get<double>(value));
      return buffer;
    }
    case 3: {
      std::string out = "'";
      for (char c : std::get<std::string>(value))
        out += c == '\'' ? std::string("''") : std::string(1, c);
      return out + "'";
    }
    default: {
      static const char* hex = "0123456789ABCDEF";
      std::string out = "X'";
      for (auto b : std::get<std::vector<std::uint8_t>>(value)) {
        out += hex[b >> 4];
        out += hex[b & 15];
      }
      return out + "'";
    }
  }
}

std::string columnDefinition(const Property& p) {
  std::string def = quotedIdentifier(p.name) + " " + columnType(p.type);
  if (p.defaultValue && !isNull(*p.defaultValue)) def += " DEFAULT " + literal(*p.defaultValue);
  return def;
}

std::set<std::string> existingColumns(foundation::SqliteDatabase& db, const std::string& table) {
  std::set<std::string> names;
  auto statement = db.prepare("PRAGMA table_info(" + quotedIdentifier(table) + ")");
  while (statement.step()) names.insert(statement.text(1));
  return names;
}

// The store's path as the user finds it in the device, or whole when it lies elsewhere.
std::string shownPath(const std::filesystem::path& path) {
  auto shown = path.lexically_relative(foundation::DeviceDirectory::location());
  if (shown.empty() || *shown.begin() == "..") shown = path;
  return shown.string();
}

ModelError unusableStore(const std::filesystem::path& path, const std::string& reason) {
  return ModelError("The device's store " + shownPath(path) + " cannot be used (" + reason +
                    "). Nothing was changed in it.");
}

// A file at the store's place is only taken as the store when it holds at least one of the
// schema's tables: an empty file or database (a copy cut short, a file made by hand) or another
// program's database would otherwise be filled with empty tables and shown as a store without
// profiles or history, while what the user had is somewhere else.
std::vector<std::string> tablesIn(foundation::SqliteDatabase& db) {
  std::vector<std::string> tables;
  auto statement = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
  while (statement.step()) tables.push_back(statement.text(0));
  return tables;
}

bool holdsSchemaTable(const std::vector<std::string>& tables, const Schema& schema) {
  for (const auto& entity : schema.entities()) {
    if (std::find(tables.begin(), tables.end(), entity.description.name) != tables.end())
      return true;
  }
  return false;
}

void requireOwnStore(foundation::SqliteDatabase& db, const Schema& schema,
                     const std::filesystem::path& path) {
  const auto tables = tablesIn(db);
  if (holdsSchemaTable(tables, schema)) return;
  throw unusableStore(
      path, tables.empty() ? "it is an empty database" : "it is another program's database");
}

// Whether the file's header says it is an SQLite database in write-ahead mode (its file format
// bytes, 18 and 19, are 2).
bool inWriteAheadMode(const std::filesystem::path& path) {
  unsigned char header[20] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto n = ::read(fd, header, sizeof header);
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof header) &&
         std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

int (*gLink)(const char*, const char*) = &::link;

// Puts the finished store `building` at `path` unless a file is there already: 0 when it was
// put there, else the errno (EEXIST: another program's store is there and is kept). A link
// puts it there whole in one step. A filesystem without hard links (vfat and exFAT answer
// EPERM) gets the name claimed by an exclusive create and the whole store renamed over the
// claim: at the store's place there is then, at every moment, nothing, an empty file or the
// whole store, never a store with part of its tables.
int placeWhole(const std::filesystem::path& building, const std::filesystem::path& path) {
  if (gLink(building.c_str(), path.c_str()) == 0) return 0;
  const int refused = errno;
  if (refused != EPERM && refused != ENOTSUP && refused != ENOSYS) return refused;
  const int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (claim < 0) return errno;
  ::close(claim);
  if (::rename(building.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    return error;
  }
  return 0;
}

void removeStoreFiles(const std::filesystem::path& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(path.string() + suffix, ec);
}

bool isEmptyFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
         !ec;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the program numbered `pid` is still making the store `building`: it holds the file
// open from making it until the store is in place. A number the system gave another program
// since is not taken for the one that made the store; one that cannot be looked into (another
// user's) is.
bool isLiveCreator(pid_t pid, const std::filesystem::path& building) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  struct stat made;
  if (::stat(building.c_str(), &made) != 0) return true;
  std::error_code ec;
  std::filesystem::directory_iterator files("/proc/" + std::to_string(pid) + "/fd", ec);
  if (ec) return true;
  for (const auto& file : files) {
    struct stat open;
    if (::stat(file.path().c_str(), &open) == 0 && sameFile(open, made)) return true;
  }
  return false;
}

// The stores that programs no longer running were making beside `path`, by the name they give
// them; their log files are not among them.
std::vector<std::filesystem::path> abandonedStoresBeside(const std::filesystem::path& path) {
  const auto prefix = path.filename().string() + ".new-";
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    const auto name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const auto number = name.substr(prefix.size());
    if (number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (!isLiveCreator(static_cast<pid_t>(std::stol(number)), entry.path()))
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// What a program that ended while making the store left beside its place: the finished store,
// with the schema's tables (all of them in its main file, which alone is put in place); or one
// it had only begun, an empty file or a database in the mode it makes them in, with no table
// or cut short. Anything else by that name is not its store.
enum class LeftBeside { finished, unfinished, foreign };
LeftBeside whatWasLeft(const std::filesystem::path& building, const Schema& schema) {
  if (isEmptyFile(building)) return LeftBeside::unfinished;
  if (!inWriteAheadMode(building)) return LeftBeside::foreign;
  try {
    foundation::SqliteDatabase db(building);
    const auto tables = tablesIn(db);
    if (holdsSchemaTable(tables, schema)) {
      db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
      return LeftBeside::finished;
    }
    return tables.empty() ? LeftBeside::unfinished : LeftBeside::foreign;
  } catch (const foundation::SqliteError&) {
    return LeftBeside::unfinished;
  }
}

// Where hard links are refused, a program ended between claiming the store's name and
// renaming its finished store over the claim leaves an empty file at the store's place and the
// store beside it. The creation is finished (the store renamed over the claim) or, when the
// store beside it was not finished, undone (claim and store removed, so that a new one is
// made). An empty file with no such store beside it is not a claim and stays; so do the files
// of a program still making its store, and a file by that name that is none of its. One
// program settles at a time, each on the claim it found still there.
void settleInterruptedCreation(const std::filesystem::path& path, const Schema& schema) {
  const int claim = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (claim < 0) return;
  struct stat claimed, there;
  if (::flock(claim, LOCK_EX) == 0 && ::fstat(claim, &claimed) == 0 &&
      ::stat(path.c_str(), &there) == 0 && sameFile(claimed, there) && there.st_size == 0) {
    std::optional<std::filesystem::path> finished;
    std::vector<std::filesystem::path> unfinished;
    for (const auto& building : abandonedStoresBeside(path)) {
      switch (whatWasLeft(building, schema)) {
        case LeftBeside::finished:
          if (!finished) {
            finished = building;
            break;
          }
          [[fallthrough]];
        case LeftBeside::unfinished:
          unfinished.push_back(building);
          break;
        case LeftBeside::foreign:
          break;
      }
    }
    bool settled = false;
    if (finished) {
      settled = ::rename(finished->c_str(), path.c_str()) == 0;
      if (settled) removeStoreFiles(*finished);
    } else if (!unfinished.empty()) {
      settled = ::unlink(path.c_str()) == 0;
    }
    if (settled) {
      for (const auto& building : unfinished) removeStoreFiles(building);
    }
  }
  ::close(claim);
}

}  // namespace

void ModelContainer::setLinkForTesting(int (*link)(const char*, const char*)) {
  gLink = link ? link : &::link;
}

std::filesystem::path ModelConfiguration::resolvedURL() const {
  if (!url.empty()) return url;
  return foundation::DeviceDirectory::groupContainer() / "default.store";
}

ModelContainer::ModelContainer(Schema schema, ModelConfiguration configuration)
    : schema_(std::move(schema)), configuration_(std::move(configuration)) {
  auto path = configuration_.resolvedURL();
  try {
    if (isEmptyFile(path)) settleInterruptedCreation(path, schema_);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (configuration_.isReadOnly && !exists) {
      throw ModelError("The store does not exist: " + path.string());
    }
    if (exists && isEmptyFile(path)) throw unusableStore(path, "the file is empty");
    if (!exists) create(path);
    // A file found at the store's place is looked at through a connection that cannot write
    // before one that may: opening for writing switches a database to write-ahead logging,
    // which changes its header and adds files beside it, and a refused file must stay as it
    // was. A file in that mode already (every store this program made) is changed no more by
    // a writing connection than by a reading one, and is not looked at twice.
    std::unique_ptr<foundation::SqliteDatabase> look;
    if (exists && !configuration_.isReadOnly && !inWriteAheadMode(path)) {
      look = std::make_unique<foundation::SqliteDatabase>(
          path, foundation::SqliteDatabase::Mode::readOnly);
      requireOwnStore(*look, schema_, path);
    }
    database_ = std::make_unique<foundation::SqliteDatabase>(
        path, configuration_.isReadOnly ? foundation::SqliteDatabase::Mode::readOnly
                                        : foundation::SqliteDatabase::Mode::readWrite);
    if (look) {
      look.reset();
    } else {
      requireOwnStore(*database_, schema_, path);
    }
    {
      // Finished before the migration's write transaction: a statement still open holds a
      // read snapshot, and a write begun on a snapshot another program has since moved past
      // fails at once ("database is locked") instead of waiting its turn.
      auto version = database_->prepare("PRAGMA user_version");
      storedVersion_ = version.step() ? static_cast<int>(version.int64(0)) : 0;
    }
    if (!configuration_.isReadOnly) migrate();
    readStoredColumns();
  } catch (const foundation::SqliteError& e) {
    throw ModelError(std::string("The store could not be opened: ") + e.what());
  }
  mainContext_ = std::make_unique<ModelContext>(*this);
  mainContext_->setAutosaveEnabled(!configuration_.isReadOnly);
}

ModelContainer::~ModelContainer() { mainContext_.reset(); }

// A new store is made beside its place and put there whole, with its tables: a program ended
// while making it leaves no half-made store, which the next launch would take for a foreign one.
// A store another program put there meanwhile is kept, not replaced.
void ModelContainer::create(const std::filesystem::path& path) {
  auto building = path;
  building += ".new-" + std::to_string(::getpid());
  removeStoreFiles(building);
  database_ = std::make_unique<foundation::SqliteDatabase>(building);
  storedVersion_ = 0;
  migrate();
  // The tables are in the log until a checkpoint; only the main file is linked.
  database_->exec("PRAGMA wal_checkpoint(TRUNCATE)");
  // Open until the store is in place, so that another program finding the claim knows this one
  // is still putting it there.
  const int held = ::open(building.c_str(), O_RDONLY | O_CLOEXEC);
  database_.reset();
  int error = placeWhole(building, path);
  removeStoreFiles(building);
  if (held >= 0) ::close(held);
  if (error != 0 && error != EEXIST) {
    throw ModelError("The store could not be created at " + shownPath(path) + ": " +
                     std::strerror(error));
  }
}

// Lightweight migration: whatever an older build stored stays; what this schema adds is
// created with its declared default. Columns an older schema had and this one dropped are left
// in the file untouched, so a store going back and forth between builds loses nothing.
void ModelContainer::migrate() {
  database_->transaction([&] {
    for (const auto& entity : schema_.entities()) {
      const auto& e = entity.description;
      auto existing = existingColumns(*database_, e.name);
      if (existing.empty()) {
        std::string sql = "CREATE TABLE " + quotedIdentifier(e.name) +
                          " (\"_pk\" INTEGER PRIMARY KEY AUTOINCREMENT";
        for (const auto& p : e.properties) {
          if (p.hasColumn()) sql += ", " + columnDefinition(p);
        }
        database_->exec(sql + ")");
      } else {
        for (const auto& p : e.properties) {
          if (p.hasColumn() && !existing.count(p.name)) {
            database_->exec("ALTER TABLE " + quotedIdentifier(e.name) + " ADD COLUMN " +
                            columnDefinition(p));
          }
        }
      }
      for (const auto& p : e.properties) {
        if (p.isUnique) {
          database_->exec("CREATE UNIQUE INDEX IF NOT EXISTS " +
                          quotedIdentifier(e.name + "_" + p.name + "_unique") + " ON " +
                          quotedIdentifier(e.name) + " (" + quotedIdentifier(p.name) + ")");
        }
      }
      for (const auto& index : e.indexes) {
        std::string columns;
        for (const auto& name : index.properties)
          columns += (columns.empty() ? "" : ",") + quotedIdentifier(name);
        std::string sql = "CREATE INDEX IF NOT EXISTS " + quotedIdentifier(index.name) + " ON " +
                          quotedIdentifier(e.name) + " (" + columns + ")";
        if (!index.where.empty()) sql += " WHERE " + index.where;
        database_->exec(sql);
      }
    }
    // A store from a newer build keeps its higher version.
    if (storedVersion_ < schema_.version()) {
      database_->exec("PRAGMA user_version = " + std::to_string(schema_.version()));
    }
  });
}

void ModelContainer::readStoredColumns() {
  for (const auto& entity : schema_.entities()) {
    const auto& e = entity.description;
    const auto& properties = e.properties;
    std::vector<bool> stored(properties.size());
    auto statement = database_->prepare("PRAGMA table_info(" + quotedIdentifier(e.name) + ")");
    // The store lists its columns in the order they were made, which is the order the schema
    // declares them in unless a later build added some: the search for a column's property
    // starts after the previous column's, and so usually ends at once.
    std::size_t next = 0;
    while (statement.step()) {
      const std::string_view name = statement.textView(1);
      for (std::size_t tried = 0; tried < properties.size(); ++tried) {
        const std::size_t i = (next + tried) % properties.size();
        if (properties[i].name == name) {
          stored[i] = true;
          next = i + 1;
          break;
        }
      }
    }
    std::vector<std::size_t> columns;
    for (std::size_t i = 0; i < properties.size(); ++i) {
      if (stored[i] && properties[i].hasColumn()) columns.push_back(i);
    }
    storedColumns_[e.name] = std::move(columns);
  }
}

const std::vector<std::size_t>& ModelContainer::storedColumns(const std::string& entityName) const {
  return storedColumns_.at(entityName);
}

}  // namespace platform::data
