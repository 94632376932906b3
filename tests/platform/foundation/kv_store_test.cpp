/*
 * Exercises a store of byte strings under string keys that lives in a file below the device
 * directory. The tests go through the shared default store, whose contents depend on which scoped
 * device directory is current, so each test creates its directory before touching the store. The
 * second test also opens the same file from a forked process.
 */
#include "platform/foundation/kv_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

TEST(UbiquitousKeyValueStore, StoresDataUnderKeysInTheDeviceDirectory) {
  ScopedDeviceDirectory device;
  auto& store = UbiquitousKeyValueStore::defaultStore();
  EXPECT_EQ(store.data("activeProfileSyncRecord"), std::nullopt);
  store.setData(dataFromString(R"({"isActive":true})"), "activeProfileSyncRecord");
  store.setData(Data{}, "empty");
  EXPECT_TRUE(store.synchronize());
  EXPECT_EQ(store.data("activeProfileSyncRecord"), dataFromString(R"({"isActive":true})"));
  EXPECT_EQ(store.data("empty"), Data{});  // empty, not absent

  store.setData(dataFromString("2"), "activeProfileSyncRecord");  // last write wins
  EXPECT_EQ(store.dictionaryRepresentation(),
            (std::map<std::string, Data>{{"activeProfileSyncRecord", dataFromString("2")},
                                         {"empty", Data{}}}));
  store.removeObject("empty");
  EXPECT_EQ(store.data("empty"), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(device.path() / "system" / "kvstore.sqlite"));
}

TEST(UbiquitousKeyValueStore, AWriteInAnotherProcessIsSeenAtTheNextRead) {
  ScopedDeviceDirectory device;
  auto& store = UbiquitousKeyValueStore::defaultStore();
  store.setData(dataFromString("parent"), "k");
  // The parent has already opened the store and written "parent", so a value remembered from
  // before the fork would show in the last check.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A fresh process opens the file anew, as the monitor extension does.
    UbiquitousKeyValueStore own(device.path() / "system" / "kvstore.sqlite");
    own.setData(dataFromString("child"), "k");
    // _exit skips destructors and exit handlers, so the child's copies of the fixture and test
    // runner do nothing more. The exit code carries its result back.
    _exit(own.data("k") == dataFromString("child") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(store.data("k"), dataFromString("child"));
}

TEST(UbiquitousKeyValueStore, FollowsTheDeviceDirectoryInUse) {
  ScopedDeviceDirectory first;
  UbiquitousKeyValueStore::defaultStore().setData(dataFromString("1"), "k");
  {
    ScopedDeviceDirectory second;
    EXPECT_EQ(UbiquitousKeyValueStore::defaultStore().data("k"), std::nullopt);
  }
  // The inner directory is gone here, so the default store must be back on the first one with its
  // value intact.
  EXPECT_EQ(UbiquitousKeyValueStore::defaultStore().data("k"), dataFromString("1"));
}

}  // namespace
}  // namespace platform::foundation
