/*
 * Checks that hooks installed on one model store are called for that store's profiles and sessions
 * and not for those of another store open in the same process. Both containers record into one
 * shared list of calls, each entry prefixed with its store's name, so a call that reached the
 * wrong store shows up as a wrong prefix. The tests then end sessions and delete profiles through
 * each context and compare the list, order included.
 */
#include "core/model/model_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

// Two stores in one process, as a test's store beside another's: each carries the hooks it
// was given.
class ModelHooksTest : public ModelStoreTest {
 protected:
  std::unique_ptr<platform::data::ModelContainer> other =
      openModelContainer({device.path() / "other.store"});
  std::vector<std::string> calls;

  // Hooks that record which store's hook ran, and say the system monitors every schedule of
  // `monitored` stores only.
  ModelHooks recording(const std::string& store, bool monitored) {
    // The lambdas copy the store name but hold the fixture by pointer, so they must not run after
    // the fixture is gone.
    return {
        .removeScheduleTimerActivity =
            [this, store](const BlockedProfiles& p) {
              calls.push_back(store + " removes " + p.name());
            },
        .hasActiveScheduleTimerActivity = [monitored](const BlockedProfiles&) { return monitored; },
        .liftRunningSessionEffects =
            [this, store](const BlockedProfiles& p) {
              calls.push_back(store + " lifts " + p.name());
            },
        .sessionEnded =
            [this, store](const BlockingSessionLifecycleContext&) {
              calls.push_back(store + " ends a session");
            },
    };
  }

  // Monday 9:00 to 17:00, a window that contains the fixture's frozen Monday 10:00.
  static BlockedProfiles::Ptr scheduled(const std::string& name) {
    return test::makeProfile(name, [](auto& p) {
      p.schedule = BlockedProfileSchedule{{Weekday::monday}, 9, 0, 17, 0};
    });
  }
};

TEST_F(ModelHooksTest, EachStoreCallsOnlyTheHooksItWasGiven) {
  ModelHooks::install(*container, recording("first", true));
  ModelHooks::install(*other, recording("second", false));
  auto mine = scheduled("Mine");
  context().insert(mine);
  auto theirs = scheduled("Theirs");
  other->mainContext().insert(theirs);

  EXPECT_FALSE(mine->isScheduleOutOfSync()) << "the first store's system monitors it";
  EXPECT_TRUE(theirs->isScheduleOutOfSync()) << "the second store's system does not";

  BlockedProfileSession::create("t", mine, false)->endSession();
  EXPECT_EQ(calls, std::vector<std::string>{"first ends a session"});

  // Cleared so that the next expectation holds just what the second store causes.
  calls.clear();
  BlockedProfileSession::create("t", theirs, false);
  other->mainContext().save();
  // The session is still running here: deleting its profile ends it first, then removes the
  // schedule, then lifts the effects.
  BlockedProfiles::deleteProfile(theirs, other->mainContext(), nullptr);
  other->mainContext().save();
  EXPECT_EQ(calls, (std::vector<std::string>{"second ends a session", "second removes Theirs",
                                             "second lifts Theirs"}));
}

TEST_F(ModelHooksTest, AProfileOutsideAStoreWithHooksCallsNone) {
  ModelHooks::install(*container, recording("first", false));
  auto detached = scheduled("Detached");
  auto unhooked = scheduled("Unhooked");
  other->mainContext().insert(unhooked);

  // No hook to ask: the schedule counts as registered.
  EXPECT_FALSE(detached->isScheduleOutOfSync());
  EXPECT_FALSE(unhooked->isScheduleOutOfSync());
  // The same steps gave three calls in the test above; without hooks on this store they must leave
  // the list empty.
  BlockedProfileSession::create("t", unhooked, false);
  other->mainContext().save();
  BlockedProfiles::deleteProfile(unhooked, other->mainContext(), nullptr);
  other->mainContext().save();
  EXPECT_EQ(calls, std::vector<std::string>{});
}

}  // namespace
}  // namespace murvi::testing
