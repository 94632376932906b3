// A deleted profile leaves the extensions and the system only once its deletion is saved.

#include <gtest/gtest.h>

#include "core/model/shared_data.h"
#include "platform/data/model_error.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

using ProfileDeletionEffectsTest = ModelStoreTest;

TEST_F(ProfileDeletionEffectsTest, AFailedSaveKeepsTheSnapshotAndScheduleUntilASaveSucceeds) {
  std::vector<std::string> removed;
  ModelHooks hooks;
  hooks.removeScheduleTimerActivity = [&](const BlockedProfiles& p) {
    removed.push_back(p.name());
  };
  ModelHooks::install(*container, hooks);
  auto doomed = addProfile("Doomed");
  context().save();
  BlockedProfiles::updateSnapshot(*doomed);
  container->database().exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON \"BlockedProfiles\" "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

  BlockedProfiles::deleteProfile(doomed, context(), nullptr);
  EXPECT_THROW(context().save(), platform::data::ModelError);
  EXPECT_EQ(SharedData::profileSnapshots().count(doomed->id().uuidString()), 1u);
  EXPECT_TRUE(removed.empty());

  container->database().exec("DROP TRIGGER refuse");
  context().save();
  EXPECT_EQ(SharedData::profileSnapshots().count(doomed->id().uuidString()), 0u);
  EXPECT_EQ(removed, std::vector<std::string>{"Doomed"});
  // Once done, a later save does not repeat them.
  addProfile("Other");
  context().save();
  EXPECT_EQ(removed.size(), 1u);
}

}  // namespace
}  // namespace murvi::testing
