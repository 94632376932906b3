/*
 * Exercises a key-value store kept in a file, through the shared handles of group() and standard()
 * and through extra handles opened on the same file. Beyond values and conversions, the tests pin
 * down two change signals: a version for each key and a change count for the store. Both must
 * agree with what was really committed, whichever handle or process wrote it. The fixture sets up
 * a device directory before each body runs, and the shared stores keep their files below the
 * directory in use.
 */
#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::foundation {
namespace fs = std::filesystem;
namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  // Built anew for each test, as GoogleTest creates a new fixture object each time, so key names
  // can repeat between tests.
  ScopedDeviceDirectory device;
};

TEST_F(UserDefaultsTest, EveryKindOfValueReadsBackWithItsKind) {
  DefaultsValue::Dictionary nested{{"count", 3}, {"when", Date(12.5)}};
  struct Case {
    std::string key;
    DefaultsValue value;
  } cases[] = {
      {"string", "Grimace Purple"},
      {"integer", std::int64_t{-42}},
      {"double", 2.75},
      {"bool", true},
      {"data", Data{0, 1, 2, 255}},
      {"emptyData", Data{}},
      {"date", Date(789.25)},
      {"array", DefaultsValue::Array{1, "two", false}},
      {"dictionary", nested},
  };
  auto& defaults = UserDefaults::group();
  // Every entry is written before the first is read, so a write that disturbed another key would
  // show.
  for (const auto& c : cases) defaults.set(c.key, c.value);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto read = defaults.object(c.key);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.value);
    // The kind is compared as well as the value, so a bool that came back as an integer would be
    // caught.
    EXPECT_STREQ(read->typeName(), c.value.typeName());
  }
  // The store began empty, so the nine cases are all it may list; bookkeeping of its own must not
  // appear as entries.
  EXPECT_EQ(defaults.dictionaryRepresentation().size(), std::size(cases));
}

TEST_F(UserDefaultsTest, APrefixReadHoldsExactlyTheEntriesWhoseKeysStartWithIt) {
  auto& defaults = UserDefaults::group();
  // The keys are near misses of one another: "grantX" lacks the dot, "graNt.c" differs in case,
  // "gran" is too short, and "e.one" lacks the accent.
  const std::vector<std::string> keys = {"grant.",  "grant.a", "grant.b", "grantX",  "gran",
                                         "graNt.c", "grant",   "50%_off", "50%Xoff", "50_%off",
                                         "50%",     "é.one",   "é.two",   "e.one"};
  for (const auto& key : keys) defaults.set(key, Data{1, 2});
  // A value of another kind, to show that the prefix selects by key alone.
  defaults.set("grant.text", "not data");

  struct Case {
    std::string prefix;
    std::set<std::string> expected;
  } cases[] = {
      {"grant.", {"grant.", "grant.a", "grant.b", "grant.text"}},
      {"grant.b", {"grant.b"}},
      {"grant.z", {}},
      // Characters that a pattern would read as wildcards are matched as themselves.
      {"50%_", {"50%_off"}},
      {"50%", {"50%_off", "50%Xoff", "50%"}},
      {"é.", {"é.one", "é.two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    std::set<std::string> read;
    for (const auto& [key, value] : defaults.dictionaryRepresentation(c.prefix)) {
      read.insert(key);
      // The bulk read must give the same value as a read of the single key.
      EXPECT_EQ(value, *defaults.object(key));
    }
    EXPECT_EQ(read, c.expected);
  }
  EXPECT_EQ(defaults.dictionaryRepresentation(""), defaults.dictionaryRepresentation());
}

// Text is parsed when a number or a flag is asked for, and 3.9 read as an integer is cut to 3, not
// rounded to 4. Bytes and text do not convert into each other: those reads come back empty.
TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDoes) {
  auto& d = UserDefaults::standard();
  d.set("number", "12");
  d.set("flag", "YES");
  d.set("real", 3.9);
  d.set("bytes", Data{7});
  EXPECT_EQ(d.integer("number"), 12);
  EXPECT_TRUE(d.boolValue("flag"));
  EXPECT_EQ(d.integer("real"), 3);
  EXPECT_DOUBLE_EQ(d.doubleValue("number"), 12.0);
  EXPECT_EQ(d.string("real"), "3.9");
  EXPECT_FALSE(d.string("bytes").has_value());
  EXPECT_FALSE(d.data("number").has_value());
  // Missing keys read as the empty value of their type.
  EXPECT_EQ(d.integer("missing"), 0);
  EXPECT_FALSE(d.boolValue("missing"));
  EXPECT_FALSE(d.object("missing").has_value());
}

TEST_F(UserDefaultsTest, RemoveAndOverwriteAreSeenByAnotherHandleOnTheSameFile) {
  UserDefaults& writer = UserDefaults::group();
  // Opened before the first write, so a handle that kept the contents it saw on opening would fail
  // the reads below.
  UserDefaults reader(writer.file());  // another process would open the file like this
  writer.set("key", 1);
  EXPECT_EQ(reader.integer("key"), 1);
  writer.set("key", "now text");
  EXPECT_EQ(reader.string("key"), "now text");
  writer.removeObject("key");
  EXPECT_FALSE(reader.object("key").has_value());
}

TEST_F(UserDefaultsTest, EveryWriteOfAKeyGivesItANewVersionThatEveryHandleSees) {
  UserDefaults& writer = UserDefaults::group();
  UserDefaults other(writer.file());
  // Zero means that the key has never been written; a removed key keeps a nonzero version, as the
  // end of this test shows.
  EXPECT_EQ(writer.version("key"), 0);
  EXPECT_EQ(writer.versionedObject("key"),
            std::make_pair(std::optional<DefaultsValue>(), std::int64_t{0}));

  // Starts with 0, so a write that left the key at the never-written version counts as a repeat.
  std::set<std::int64_t> seen{0};
  // insert().second is false for a version already seen, which catches reuse of any earlier one,
  // not just the last. Both handles must then report the same number.
  auto expectNewVersion = [&](std::int64_t version) {
    EXPECT_TRUE(seen.insert(version).second) << "version " << version << " repeated";
    EXPECT_EQ(writer.version("key"), version);
    EXPECT_EQ(other.version("key"), version);
  };

  writer.set("key", Data{1, 2});
  auto first = writer.version("key");
  expectNewVersion(first);
  EXPECT_EQ(other.versionedObject("key"),
            std::make_pair(std::optional<DefaultsValue>(Data{1, 2}), first));

  // Reads and writes of other keys leave it alone; writing the same value again does not.
  EXPECT_TRUE(other.data("key").has_value());
  other.set("another", 5);
  other.removeObject("another");
  EXPECT_EQ(writer.version("key"), first);
  writer.set("key", Data{1, 2});
  expectNewVersion(writer.version("key"));

  other.set("key", "text");
  expectNewVersion(other.version("key"));
  other.removeObject("key");
  auto removed = other.version("key");
  expectNewVersion(removed);
  // The value is absent, as for a key never written, but the version tells the two apart.
  EXPECT_EQ(writer.versionedObject("key"), std::make_pair(std::optional<DefaultsValue>(), removed));
}

TEST_F(UserDefaultsTest, RemovingAKeyThatIsNotThereWritesNothing) {
  UserDefaults& d = UserDefaults::group();
  // These writes also make sure that the log file exists, since fs::file_size throws on a missing
  // file.
  d.set("kept", 1);
  d.set("gone", 2);
  d.removeObject("gone");
  // SQLite in write-ahead mode appends commits to the "-wal" file, so an unchanged size is
  // evidence that nothing was committed.
  const auto log = fs::path(d.file().string() + "-wal");
  const auto logSize = fs::file_size(log);
  const auto goneVersion = d.version("gone");
  const auto count = d.changeCount();

  // Never written, and removed already: neither changes, so neither is stamped or committed.
  for (const char* key : {"never", "gone"}) {
    d.removeObject(key);
    EXPECT_FALSE(d.object(key).has_value()) << key;
  }
  EXPECT_EQ(d.version("never"), 0);
  EXPECT_EQ(d.version("gone"), goneVersion);
  EXPECT_EQ(d.changeCount(), count);
  EXPECT_EQ(fs::file_size(log), logSize) << "a removal that changed nothing wrote to the store";

  // A key that is there is still removed, stamped and counted.
  d.removeObject("kept");
  EXPECT_FALSE(d.object("kept").has_value());
  EXPECT_NE(d.version("kept"), 0);
  EXPECT_NE(d.changeCount(), count);
  // Shows that the size does react to a real removal, without which the equality above would prove
  // little.
  EXPECT_GT(fs::file_size(log), logSize);
}

TEST_F(UserDefaultsTest, AWriteRolledBackLeavesValueAndVersionAsTheyWere) {
  UserDefaults& d = UserDefaults::group();
  d.set("key", 1);
  auto before = d.version("key");
  // The exception makes the transaction roll back and then reaches the caller. Inside the body the
  // new version is already visible, so the checks afterwards prove that it was undone, not merely
  // delayed.
  EXPECT_THROW(d.transaction([&] {
    d.set("key", 2);
    EXPECT_NE(d.version("key"), before);
    throw std::runtime_error("abandoned");
  }),
               std::runtime_error);
  EXPECT_EQ(d.integer("key"), 1);
  EXPECT_EQ(d.version("key"), before);
}

TEST_F(UserDefaultsTest, StandardAndGroupAreSeparateStores) {
  UserDefaults::standard().set("only.standard", true);
  EXPECT_FALSE(UserDefaults::group().object("only.standard").has_value());
  EXPECT_NE(UserDefaults::standard().file(), UserDefaults::group().file());
}

TEST_F(UserDefaultsTest, NonFiniteNumbersAreRefusedAndLeaveTheOldValue) {
  auto& d = UserDefaults::group();
  d.set("x", 1.5);
  // The refusal must come before the stored value is touched: 1.5 is still there afterwards.
  EXPECT_THROW(d.set("x", std::numeric_limits<double>::infinity()), EncodingError);
  EXPECT_DOUBLE_EQ(d.doubleValue("x"), 1.5);
}

TEST_F(UserDefaultsTest, TheChangeCountMovesForEveryWriteFromAnyHandleOrProcessAndOnlyThen) {
  UserDefaults& screen = UserDefaults::group();
  UserDefaults other(screen.file());
  screen.set("seed", 1);

  auto count = screen.changeCount();
  // Compares with the last count and asks twice, because asking must not move the count itself. It
  // then stores the new count as the starting point for the next step.
  auto expectMoved = [&](const char* what) {
    auto now = screen.changeCount();
    EXPECT_NE(now, count) << what;
    EXPECT_EQ(screen.changeCount(), now) << "asked again after " << what;
    count = now;
  };

  screen.integer("seed");
  other.integer("seed");
  EXPECT_EQ(screen.changeCount(), count) << "reads";

  screen.set("a", 1);
  expectMoved("own set");
  screen.removeObject("a");
  expectMoved("own remove");
  other.set("b", 2);
  expectMoved("another handle's set");
  other.set("b", 3);
  expectMoved("a second set by the other handle");
  // The count is also read midway through, which must not use up the change: after the commit it
  // still has to differ from the count before the transaction.
  screen.transaction([&] {
    screen.set("c", 1);
    screen.changeCount();
    screen.set("c", 2);
  });
  expectMoved("own transaction");
  other.removeObject("b");
  expectMoved("another handle's remove");

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens a handle of its own, because an SQLite connection must not be carried across
    // fork. The temporary is destroyed at the end of this statement, before the process ends.
    UserDefaults(screen.file()).set("from.child", true);
    // Leaves without running the destructors of the inherited fixture or the rest of the test run,
    // which belong to the parent.
    _exit(0);
  }
  int status = 0;
  // Waiting first guarantees that the child's write is finished before the count is read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  expectMoved("another process's set");
  EXPECT_TRUE(screen.boolValue("from.child"));
}

TEST_F(UserDefaultsTest, TheSharedStoresFollowTheDeviceDirectoryInUse) {
  fs::path outer = device.path();
  UserDefaults::group().set("where", "outer");
  UserDefaults::standard().set("where", "outer app");
  {
    // While this object lives, both shared stores must move to its directory and start empty. Once
    // the block ends they must return to the outer files, with the "inner" write left behind.
    ScopedDeviceDirectory inner;
    EXPECT_EQ(UserDefaults::group().file(), inner.path() / "containers/group/defaults.sqlite");
    EXPECT_EQ(UserDefaults::standard().file(), inner.path() / "containers/app/defaults.sqlite");
    EXPECT_FALSE(UserDefaults::group().object("where").has_value());
    EXPECT_FALSE(UserDefaults::standard().object("where").has_value());
    UserDefaults::group().set("where", "inner");
    EXPECT_TRUE(fs::is_regular_file(inner.path() / "containers/group/defaults.sqlite"));
  }
  EXPECT_EQ(UserDefaults::group().file(), outer / "containers/group/defaults.sqlite");
  EXPECT_EQ(UserDefaults::group().string("where"), "outer");
  EXPECT_EQ(UserDefaults::standard().string("where"), "outer app");
}

}  // namespace
}  // namespace platform::foundation
