// Several programs of one device write the app group at the same moment: shield presses
// spending one allowance, and processes raising a shared record. Every step is one write
// transaction of the suite, so no update is lost and no allowance is overspent.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/token.h"
#include "stress_knobs.h"

namespace murvi::testing {
namespace {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;

// Starts `program` with `arguments` on the device in use; its output is discarded.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<std::string> all{program, "--device",
                                 foundation::DeviceDirectory::current().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for every child; false when one did not exit with status 0.
bool waitAll(const std::vector<pid_t>& children) {
  bool ok = true;
  for (pid_t pid : children) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ok = false;
    }
  }
  return ok;
}

class ConcurrencyTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock{foundation::Date(757846800)};
};

TEST_F(ConcurrencyTest, SimultaneousShieldPressesSpendTheAllowanceExactlyOnce) {
  // One round of presses, each starting a process of its own, meets an unguarded check-and-spend
  // only now and then; ten rounds meet it nearly always.
  const int rounds = 10 * stressScale();
  int overspent = 0;
  int presses = 0;
  for (int round = 0; round < rounds; ++round) {
    SharedData::ProfileSnapshot profile;
    profile.id = foundation::UUID();
    profile.name = "Deep Work";
    profile.blockingStrategyId = "QRSoftUnblockBlockingStrategy";
    // Twenty apps the profile shields: an open is only spent on a shielded app.
    std::vector<screentime::ApplicationToken> apps;
    for (int i = 0; i < 20; ++i) {
      apps.push_back(
          screentime::ApplicationToken::forIdentifier("com.example.app" + std::to_string(i)));
    }
    profile.selectedActivity.applicationTokens = {apps.begin(), apps.end()};
    SharedData::setProfileSnapshots({{profile.id.uuidString(), profile}});
    SoftUnblockSessionState state;
    state.sessionId = "session-" + std::to_string(round);
    state.profileId = profile.id;
    state.maximumUnblockCount = 5;
    state.allowanceWindowStartedAt = foundation::Clock::now();
    SoftUnblockGrantStore::saveActiveSessionState(state);

    // Twenty different apps pressed at once, each in its own extension process.
    std::vector<pid_t> children;
    for (const auto& token : apps) {
      children.push_back(spawn(std::string(MURVI_BIN_DIR) + "/MurviShieldAction",
                               {"primary", "application", foundation::encodeToString(token)}));
    }
    ASSERT_TRUE(waitAll(children));
    presses += 20;

    auto granted = SoftUnblockGrantStore::grantsForSession(state.sessionId).size();
    auto stored = SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now());
    ASSERT_TRUE(stored);
    EXPECT_EQ(granted, 5u) << "round " << round;
    EXPECT_EQ(stored->usedUnblockCount, 5) << "round " << round;
    if (granted > 5u || stored->usedUnblockCount > 5) ++overspent;
    SoftUnblockGrantStore::clearAll();
    // The grants' intervals go too: the system monitors only so many at once.
    screentime::DeviceActivityCenter().stopMonitoring();
  }
  std::printf("concurrency: grant presses=%d rounds=%d overspent=%d\n", presses, rounds, overspent);
}

TEST_F(ConcurrencyTest, ProcessesRaisingTheRunningSessionRecordLoseNoUpdate) {
  const int writers = 8;
  const int increments = 25 * stressScale();
  SharedData::SessionSnapshot session;
  session.id = "shared-session";
  session.startTime = foundation::Clock::now();
  session.usedBreakDurationInSeconds = 0;

  // Every process opens the suite itself, as another program does: this one only reads it once
  // they are all done (a connection must not be carried across a fork).
  std::vector<pid_t> children;
  children.push_back(::fork());
  if (children.back() == 0) {
    SharedData::setActiveScheduleSession(session);
    ::_exit(0);
  }
  ASSERT_TRUE(waitAll(children));
  children.clear();
  for (int w = 0; w < writers; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int status = 0;
      for (int i = 0; i < increments; ++i) {
        auto result = SharedData::updateActiveScheduleSession(session.id, [](auto& s) {
          s.usedBreakDurationInSeconds = s.usedBreakDurationInSeconds.value_or(0) + 1;
        });
        if (result != SharedData::UpdateResult::updated) status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  ASSERT_TRUE(waitAll(children));

  auto stored = SharedData::activeScheduleSession();
  ASSERT_TRUE(stored);
  const double expected = writers * increments;
  EXPECT_EQ(stored->usedBreakDurationInSeconds.value_or(0), expected);
  std::printf("concurrency: record writes=%d lost=%d\n", writers * increments,
              static_cast<int>(expected - stored->usedBreakDurationInSeconds.value_or(0)));
}

}  // namespace
}  // namespace murvi::testing
