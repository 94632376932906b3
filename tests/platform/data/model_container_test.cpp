#include "platform/data/model_container.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_database.h"
#include "tests/platform/data/test_models.h"

using namespace testmodels;
using platform::foundation::ScopedDeviceDirectory;
using platform::foundation::SqliteDatabase;

namespace {

// The folder model as an older build knew it: no "order" column yet.
class OldFolder : public PersistentModel {
 public:
  static const EntityDescription& entityDescription() {
    static const EntityDescription d{"Folder",
                                     {Property::attribute("id", AttributeType::uuid).unique(),
                                      Property::attribute("name", AttributeType::text)},
                                     {}};
    return d;
  }
  static std::shared_ptr<OldFolder> makeForRestore() {
    return std::shared_ptr<OldFolder>(new OldFolder());
  }
  void set(std::size_t p, StoredValue v) { setValue(p, std::move(v)); }

 private:
  OldFolder() : PersistentModel(entityDescription()) {}
};

std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

void writeOldStore(const std::string& name) {
  ModelContainer old(Schema::of<OldFolder>(1));
  auto f = OldFolder::makeForRestore();
  f->set(0, platform::foundation::UUID().uuidString());
  f->set(1, name);
  old.mainContext().insert(f);
  old.mainContext().save();
}

}  // namespace

TEST(ModelContainer, AnOlderStoreOpensInANewerSchemaWithItsDataAndTheNewDefaults) {
  ScopedDeviceDirectory device;
  writeOldStore("kept");
  ModelContainer container(testSchema(2));
  EXPECT_EQ(container.storedVersion(), 1);
  auto folders = container.mainContext().fetch<Folder>();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->name(), "kept");
  EXPECT_EQ(folders[0]->order(), 0);
  folders[0]->setOrder(4);
  container.mainContext().save();
  container.mainContext().insert(Note::make("n", 1, folders[0]));
  container.mainContext().save();
}

TEST(ModelContainer, ANewerStoreKeepsTheColumnsAnOlderBuildDoesNotKnow) {
  ScopedDeviceDirectory device;
  {
    ModelContainer newer(testSchema(2));
    newer.mainContext().insert(Folder::make("F", 7));
    newer.mainContext().save();
  }
  {
    ModelContainer older(Schema::of<OldFolder>(1));
    EXPECT_EQ(older.storedVersion(), 2);
    auto f = older.mainContext().fetch<OldFolder>()[0];
    f->set(1, "renamed by the older build");
    older.mainContext().save();
  }
  ModelContainer again(testSchema(2));
  auto f = again.mainContext().fetch<Folder>()[0];
  EXPECT_EQ(f->name(), "renamed by the older build");
  EXPECT_EQ(f->order(), 7);
}

TEST(ModelContainer, ReadOnlyOpenReadsAnOlderStoreAndNeverWrites) {
  ScopedDeviceDirectory device;
  writeOldStore("old");
  auto path = ModelConfiguration{}.resolvedURL();
  {
    ModelContainer reader(testSchema(2), {{}, true});
    auto folders = reader.mainContext().fetch<Folder>();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0]->order(), 0);
    EXPECT_TRUE(reader.mainContext().fetch<Note>().empty()) << "no table yet reads as empty";
    folders[0]->setName("edited");
    EXPECT_THROW(reader.mainContext().save(), ModelError);
  }
  SqliteDatabase db(path, SqliteDatabase::Mode::readOnly);
  auto version = db.prepare("PRAGMA user_version");
  ASSERT_TRUE(version.step());
  EXPECT_EQ(version.int64(0), 1) << "the read-only open did not migrate the file";
}

// Another build may have made the columns in another order, and columns this one does not
// know: each property still reads its own column.
TEST(ModelContainer, ReadOnlyOpenReadsEachPropertyFromItsOwnColumnWhateverTheirOrder) {
  ScopedDeviceDirectory device;
  {
    SqliteDatabase db(ModelConfiguration{}.resolvedURL());
    db.exec(
        "CREATE TABLE \"Folder\" (\"_pk\" INTEGER PRIMARY KEY AUTOINCREMENT, \"order\" INTEGER, "
        "\"retired\" TEXT, \"name\" TEXT, \"id\" TEXT)");
    db.exec(
        "INSERT INTO \"Folder\" (\"order\", \"retired\", \"name\", \"id\") VALUES (3, 'gone', "
        "'Inbox', 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F')");
  }
  ModelContainer reader(testSchema(), {{}, true});
  auto folders = reader.mainContext().fetch<Folder>();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->id(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(folders[0]->name(), "Inbox");
  EXPECT_EQ(folders[0]->order(), 3);
}

TEST(ModelContainer, ReadOnlyOpenOfAMissingStoreFails) {
  ScopedDeviceDirectory device;
  EXPECT_THROW(ModelContainer(testSchema(), {{}, true}), ModelError);
  EXPECT_FALSE(std::filesystem::exists(ModelConfiguration{}.resolvedURL()));
}

TEST(ModelContainer, AStoreThatIsNoDatabaseFailsToOpenAndIsLeftAsItWas) {
  ScopedDeviceDirectory device;
  auto path = ModelConfiguration{}.resolvedURL();
  const std::string garbage(4096, 'x');
  platform::foundation::writeFileAtomically(path, garbage);
  try {
    ModelContainer container(testSchema());
    FAIL() << "opened a file that is no database";
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
  }
  EXPECT_EQ(platform::foundation::readFile(path), garbage);
}

TEST(ModelContainer, TheRunningNoteIndexCoversOnlyOpenNotes) {
  ScopedDeviceDirectory device;
  ModelContainer container(testSchema());
  auto plan = container.database().prepare(
      "EXPLAIN QUERY PLAN SELECT \"_pk\" FROM \"Note\" WHERE \"endedAt\" IS NULL "
      "ORDER BY \"createdAt\" DESC, \"_pk\" ASC LIMIT 1");
  std::string details;
  while (plan.step()) details += plan.text(3) + "\n";
  EXPECT_NE(details.find("Note_open"), std::string::npos) << details;
}

// Another program writes the store all the while: every open waits its turn instead of
// failing with "database is locked". The writer leaves the lock free between its commits, as a
// program does; one that never let go would starve SQLite's polling busy handler on a loaded
// machine, which is not what this checks.
TEST(ModelContainer, OpensWhileAnotherProgramKeepsWritingTheStore) {
  ScopedDeviceDirectory device;
  { ModelContainer first(testSchema()); }
  std::atomic<bool> done{false};
  std::thread writer([&] {
    SqliteDatabase db(platform::data::ModelConfiguration{}.resolvedURL());
    db.exec("CREATE TABLE IF NOT EXISTS churn (n INTEGER)");
    while (!done) {
      db.exec("INSERT INTO churn VALUES (1)");
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  int failures = 0;
  std::string lastError;
  for (int i = 0; i < 200; ++i) {
    try {
      ModelContainer container(testSchema());
    } catch (const std::exception& e) {
      ++failures;
      lastError = e.what();
    }
  }
  done = true;
  writer.join();
  EXPECT_EQ(failures, 0) << lastError;
}

// A file at the store's place that holds none of the schema's tables is not taken for a new,
// empty store: what the user had would look lost. It is named with the reason and left as it
// was, also by a read-only open.
TEST(ModelContainer, AnEmptyOrForeignFileAtTheStoresPlaceIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file",
       [](const auto& path) { platform::foundation::writeFileAtomically(path, std::string()); },
       "the file is empty"},
      {"empty database",
       [](const auto& path) {
         SqliteDatabase db(path);
         db.exec("CREATE TABLE scratch (a); DROP TABLE scratch");
       },
       "it is an empty database"},
      {"another program's database",
       [](const auto& path) {
         SqliteDatabase db(path);
         db.exec("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ada')");
       },
       "it is another program's database"},
      // As most programs leave their databases: with a rollback journal, which an open for
      // writing would switch to a write-ahead log (the header's bytes 18 and 19, a -wal and a
      // -shm file beside it).
      {"another program's database in rollback-journal mode",
       [](const auto& path) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db,
                                "CREATE TABLE contacts (name TEXT);"
                                "INSERT INTO contacts VALUES ('Ada')",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       },
       "it is another program's database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDeviceDirectory device;
    auto path = ModelConfiguration{}.resolvedURL();
    c.make(path);
    auto before = platform::foundation::readFile(path);
    auto filesBefore = filesIn(path.parent_path());
    for (bool readOnly : {false, true}) {
      try {
        ModelContainer container(testSchema(), {{}, readOnly});
        ADD_FAILURE() << "opened as a store, read-only: " << readOnly;
      } catch (const ModelError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("The device's store ") +
                                             "containers/group/default.store cannot be used (" +
                                             c.reason + "). Nothing was changed in it.");
      }
    }
    // Compared whole; the bytes are not printed, a page of them says little.
    EXPECT_TRUE(platform::foundation::readFile(path) == before) << "the refused file changed";
    EXPECT_EQ(filesIn(path.parent_path()), filesBefore);
  }
}

// A new store appears at its place whole, with its tables, or not at all.
TEST(ModelContainer, ANewStoreIsMadeBesideItsPlaceAndOpensAgainWithItsData) {
  ScopedDeviceDirectory device;
  auto path = ModelConfiguration{}.resolvedURL();
  {
    ModelContainer container(testSchema());
    container.mainContext().insert(Folder::make("F", 1));
    container.mainContext().save();
  }
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
  }
  ModelContainer again(testSchema());
  ASSERT_EQ(again.mainContext().fetch<Folder>().size(), 1u);
}

namespace {

int gLinkAnswer = 0;
int refusingLink(const char*, const char*) {
  errno = gLinkAnswer;
  return -1;
}

}  // namespace

// Where the filesystem has no hard links (vfat and exFAT refuse them), the new store still
// appears at its place whole, and nothing is left beside it; another refusal is reported.
TEST(ModelContainer, ANewStoreIsMadeWhereHardLinksAreRefused) {
  struct Case {
    int refusal;
    bool made;
  };
  struct PlainLinkAfter {
    ~PlainLinkAfter() { ModelContainer::setLinkForTesting(nullptr); }
  } plainLinkAfter;
  ModelContainer::setLinkForTesting(&refusingLink);
  for (auto c : {Case{EPERM, true}, Case{ENOTSUP, true}, Case{EIO, false}}) {
    SCOPED_TRACE(std::strerror(c.refusal));
    gLinkAnswer = c.refusal;
    ScopedDeviceDirectory device;
    auto path = ModelConfiguration{}.resolvedURL();
    if (!c.made) {
      try {
        ModelContainer container(testSchema());
        ADD_FAILURE() << "made a store that could not be put in place";
      } catch (const ModelError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The store could not be created at containers/group/default.store: " +
                      std::string(std::strerror(c.refusal)));
      }
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      ModelContainer container(testSchema());
      container.mainContext().insert(Folder::make("F", 1));
      container.mainContext().save();
    }
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
      EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
    }
    if (!c.made) continue;
    ModelContainer again(testSchema());
    EXPECT_EQ(again.mainContext().fetch<Folder>().size(), 1u);
  }
}

// A store another program put at the place while this one made its own is kept, also where
// hard links are refused.
TEST(ModelContainer, AStoreMadeMeanwhileIsKeptWhereHardLinksAreRefused) {
  struct PlainLinkAfter {
    ~PlainLinkAfter() { ModelContainer::setLinkForTesting(nullptr); }
  } plainLinkAfter;
  ScopedDeviceDirectory device;
  static std::filesystem::path place;
  place = ModelConfiguration{}.resolvedURL();
  {
    ModelContainer first(testSchema());
    first.mainContext().insert(Folder::make("Kept", 1));
    first.mainContext().save();
  }
  // The other program's store is taken aside, so that this one finds no store and makes its
  // own; it comes back just before this one puts its own in place.
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::rename(place.string() + suffix, place.string() + suffix + ".aside");
  ModelContainer::setLinkForTesting([](const char*, const char*) {
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::rename(place.string() + suffix + ".aside", place.string() + suffix);
    errno = EPERM;
    return -1;
  });
  ModelContainer container(testSchema());
  auto folders = container.mainContext().fetch<Folder>();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->name(), "Kept");
}

namespace {

// Where a program of that number makes the store for `place`.
std::filesystem::path madeBy(const std::filesystem::path& place, pid_t pid) {
  return place.string() + ".new-" + std::to_string(pid);
}

// Where hard links are refused: a program ended between claiming the store's name and renaming
// its finished store over the claim. Its store beside the place, by its process number.
std::filesystem::path storeLeftByAKilledCreator() {
  const pid_t child = ::fork();
  if (child == 0) {
    ModelContainer::setLinkForTesting([](const char*, const char* place) {
      ::close(::open(place, O_WRONLY | O_CREAT | O_EXCL, 0644));
      ::_exit(0);
      return -1;
    });
    try {
      ModelContainer container(testSchema());
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the creator did not claim";
  return madeBy(ModelConfiguration{}.resolvedURL(), child);
}

// As the program of another number would have left them.
void renameStoreFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    std::filesystem::rename(from.string() + suffix, to.string() + suffix, ec);
  }
}

ino_t fileNumber(const std::filesystem::path& path) {
  struct stat s {};
  ::stat(path.c_str(), &s);
  return s.st_ino;
}

}  // namespace

// The next program to open the store after a creation was cut short between the claim and the
// rename finishes it with the store that was made, or undoes it when that store was not
// finished; nobody is left with an empty file that every launch refuses. The files of a program
// still making its store, and an empty file no creation left, stay as they were.
TEST(ModelContainer, ACreationCutShortWhereHardLinksAreRefusedIsFinishedOrUndone) {
  enum class Outcome { finished, undone, refused };
  struct Case {
    const char* name;
    // Lays out the files beside the claimed place; gives the store left beside it, if any.
    std::function<std::filesystem::path(const std::filesystem::path& place)> leave;
    Outcome outcome;
  };
  const auto emptyClaim = [](const std::filesystem::path& place) {
    ::close(::open(place.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
  };
  const auto deadNumber = [] {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  };
  std::vector<int> heldOpen;
  // The killed creator's store as a program of another number would have left it, which may
  // still hold it open.
  const auto renumbered = [&](pid_t pid, bool heldByIt) {
    return [&heldOpen, pid, heldByIt](const std::filesystem::path& place) {
      const auto moved = madeBy(place, pid);
      renameStoreFiles(storeLeftByAKilledCreator(), moved);
      if (heldByIt) heldOpen.push_back(::open(moved.c_str(), O_RDONLY));
      return moved;
    };
  };
  // A claim, and beside it a store that its ended program did not finish.
  const auto unfinished = [&](std::function<void(const std::filesystem::path&)> make) {
    return [=](const std::filesystem::path& place) {
      emptyClaim(place);
      const auto left = madeBy(place, deadNumber());
      make(left);
      return left;
    };
  };
  const Case cases[] = {
      {"killed after claiming", [](const auto&) { return storeLeftByAKilledCreator(); },
       Outcome::finished},
      {"killed after claiming, its number since given to another program",
       renumbered(::getppid(), false), Outcome::finished},
      {"the store beside the claim unfinished", unfinished([](const auto& left) {
         SqliteDatabase db(left);
         db.exec("CREATE TABLE scratch (a); DROP TABLE scratch");
       }),
       Outcome::undone},
      {"the store beside the claim empty", unfinished(emptyClaim), Outcome::undone},
      {"another program's database by the store's name beside the claim",
       unfinished([](const auto& left) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(left.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE contacts (name TEXT)", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }),
       Outcome::refused},
      {"a program still putting its store in place", renumbered(::getpid(), true),
       Outcome::refused},
      {"an empty file and no creation beside it",
       [&](const auto& place) {
         emptyClaim(place);
         return std::filesystem::path();
       },
       Outcome::refused},
  };
  struct PlainLinkAfter {
    ~PlainLinkAfter() { ModelContainer::setLinkForTesting(nullptr); }
  } plainLinkAfter;
  ModelContainer::setLinkForTesting(&refusingLink);
  gLinkAnswer = EPERM;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDeviceDirectory device;
    const auto place = ModelConfiguration{}.resolvedURL();
    std::filesystem::create_directories(place.parent_path());
    const auto left = c.leave(place);
    const auto made = left.empty() ? 0 : fileNumber(left);
    const auto filesBefore = filesIn(place.parent_path());
    if (c.outcome == Outcome::refused) {
      for (bool readOnly : {false, true}) {
        try {
          ModelContainer container(testSchema(), {{}, readOnly});
          ADD_FAILURE() << "opened, read-only: " << readOnly;
        } catch (const ModelError& e) {
          EXPECT_NE(std::string(e.what()).find("(the file is empty)"), std::string::npos)
              << e.what();
        }
      }
      EXPECT_EQ(filesIn(place.parent_path()), filesBefore);
      continue;
    }
    {
      ModelContainer container(testSchema());
      container.mainContext().insert(Folder::make("F", 1));
      container.mainContext().save();
    }
    if (c.outcome == Outcome::finished) {
      EXPECT_EQ(fileNumber(place), made) << "the store made was not the one put in place";
    }
    for (const auto& name : filesIn(place.parent_path()))
      EXPECT_EQ(name.find(".new"), std::string::npos) << name;
    ModelContainer again(testSchema(), {{}, true});
    EXPECT_EQ(again.mainContext().fetch<Folder>().size(), 1u);
  }
  for (int fd : heldOpen) ::close(fd);
}
