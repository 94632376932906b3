// The monitor extension as the system runs it: a separate process per interval boundary,
// started by the activity runtime on a temporary device with a frozen clock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/shared_data.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/time_zone.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/device_activity_runtime.h"
#include "platform/screentime/managed_settings_registry.h"
#include "tests/support/local_date.h"

namespace murvi {
namespace {

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::ScopedDeviceDirectory;
using platform::foundation::ScopedFrozenClock;
using platform::foundation::UUID;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::DeviceActivityCenter;
using platform::screentime::DeviceActivityRuntime;
using platform::screentime::ManagedSettingsRegistry;

using EnvironmentTimeZone = platform::foundation::ScopedEnvironmentTimeZone;

Date local(int year, int month, int day, int hour, int minute, int second = 0) {
  return test::localDate(year, month, day, hour, minute, second);
}

// The file's inode, or 0 when it does not exist: a file removed and made again gets a new one.
ino_t inode(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs the monitor for one boundary of `activity`, as the system does, and gives its exit status
// (-1 when it did not end normally).
int runMonitor(const char* callback, const platform::screentime::DeviceActivityName& activity) {
  std::vector<std::string> args = {std::string(MURVI_BIN_DIR) + "/MurviDeviceMonitor", "--device",
                                   platform::foundation::DeviceDirectory::current().string(),
                                   callback, activity.rawValue};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

const ApplicationToken kChat = ApplicationToken::forIdentifier("com.example.chatterbox");
const ActivityCategoryToken kGames = ActivityCategoryToken::forIdentifier("games");

SharedData::SessionSnapshot runningSession(const std::string& id, const std::string& tag,
                                           const UUID& profileId) {
  SharedData::SessionSnapshot s;
  s.id = id;
  s.tag = tag;
  s.blockedProfileId = profileId;
  s.startTime = Clock::now();
  return s;
}

SharedData::ProfileSnapshot profile(const std::string& name) {
  SharedData::ProfileSnapshot p;
  p.id = UUID();
  p.name = name;
  p.selectedActivity.applicationTokens = {kChat};
  p.selectedActivity.categoryTokens = {kGames};
  p.enableStrictMode = true;
  p.enableSafariBlocking = true;
  return p;
}

class DeviceMonitorProcess : public ::testing::Test {
 protected:
  // Tuesday 5 March 2024, 08:00 in Berlin.
  EnvironmentTimeZone zone_{"Europe/Berlin"};
  ScopedDeviceDirectory device_;
  ScopedFrozenClock clock_{local(2024, 3, 5, 8, 0)};
  DeviceActivityRuntime runtime_{std::filesystem::path(MURVI_BIN_DIR) / "MurviDeviceMonitor"};

  void expectDelivered(const std::vector<DeviceActivityRuntime::Delivery>& delivered,
                       const std::string& callback) {
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].callback, callback);
    EXPECT_EQ(delivered[0].exitStatus, 0) << delivered[0].output;
    auto result = platform::foundation::Json::parse(delivered[0].output);
    EXPECT_EQ(result["callback"], callback);
  }
  static bool restrictionsInForce() {
    return ManagedSettingsRegistry::isApplicationShielded(kChat, std::nullopt) &&
           ManagedSettingsRegistry::isCategoryShielded(kGames) &&
           ManagedSettingsRegistry::isAppRemovalDenied();
  }
};

TEST_F(DeviceMonitorProcess, AScheduleStartsAndEndsASessionWithoutTheMainProgram) {
  auto p = profile("Work");
  p.schedule = BlockedProfileSchedule{
      {Weekday::monday, Weekday::tuesday}, 9, 0, 17, 0, local(2024, 3, 4, 12, 0)};
  SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
  DeviceActivityCenterUtil::scheduleTimerActivity(p);
  EXPECT_TRUE(runtime_.deliverDue().empty());

  Clock::set(local(2024, 3, 5, 9, 0, 30));
  expectDelivered(runtime_.deliverDue(), "intervalDidStart");
  auto session = SharedData::activeScheduleSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->tag, p.id.uuidString());
  EXPECT_EQ(session->blockedProfileId, p.id);
  // Reported thirty seconds late, the window's session still began at its start.
  EXPECT_EQ(session->startTime, local(2024, 3, 5, 9, 0));
  EXPECT_TRUE(session->forceStarted);
  EXPECT_TRUE(restrictionsInForce());

  Clock::set(local(2024, 3, 5, 17, 0, 10));
  expectDelivered(runtime_.deliverDue(), "intervalDidEnd");
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, session->id);
  // Reported ten seconds late, the window still ended at its end.
  EXPECT_EQ(completed[0].endTime, local(2024, 3, 5, 17, 0));
  EXPECT_FALSE(ManagedSettingsRegistry::isApplicationShielded(kChat, std::nullopt));
  EXPECT_EQ(ManagedSettingsRegistry::dump(), platform::foundation::Json::object());
  // The schedule goes on: the next boundary is tomorrow's start.
  EXPECT_EQ(runtime_.nextBoundary(), local(2024, 3, 6, 9, 0));
}

TEST_F(DeviceMonitorProcess, AStrategyTimerThatCrossesMidnightEndsWhenItShould) {
  Clock::set(local(2024, 3, 5, 23, 50));
  auto p = profile("Evening");
  p.blockingStrategyId = "ShortcutTimerBlockingStrategy";
  p.strategyData =
      platform::foundation::dataFromString(R"({"durationInMinutes":30,"hideStopButton":false})");
  SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
  // What the timer strategy leaves behind: the interval and the running session, without
  // restrictions (the interval's start writes them).
  DeviceActivityCenterUtil::startStrategyTimerActivity(p);
  SharedData::setActiveScheduleSession(
      runningSession("S-1", "ShortcutTimerBlockingStrategy", p.id));

  expectDelivered(runtime_.deliverDue(), "intervalDidStart");
  EXPECT_TRUE(restrictionsInForce());

  // Past midnight the session still holds.
  Clock::set(local(2024, 3, 6, 0, 5));
  EXPECT_TRUE(runtime_.deliverDue().empty());
  EXPECT_TRUE(SharedData::activeScheduleSession());
  EXPECT_TRUE(restrictionsInForce());

  Clock::set(local(2024, 3, 6, 0, 20, 1));
  expectDelivered(runtime_.deliverDue(), "intervalDidEnd");
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, "S-1");
  EXPECT_FALSE(ManagedSettingsRegistry::isApplicationShielded(kChat, std::nullopt));
  EXPECT_TRUE(DeviceActivityCenter().activities().empty());
}

TEST_F(DeviceMonitorProcess, AScheduleStartReplacesAnotherProfilesSessionWithoutItsShields) {
  // Tuesday, during the window of "Work"; "Open" runs in allow mode, started by hand.
  auto open = profile("Open");
  open.enableAllowMode = true;
  open.domains = std::vector<std::string>{"news.example"};
  auto work = profile("Work");
  work.selectedActivity.categoryTokens.clear();
  work.enableSafariBlocking = false;
  work.enableStrictMode = false;
  work.schedule = BlockedProfileSchedule{{Weekday::tuesday}, 9, 0, 17, 0, local(2024, 3, 1, 12, 0)};
  SharedData::setProfileSnapshots({{open.id.uuidString(), open}, {work.id.uuidString(), work}});
  SharedData::setActiveScheduleSession(runningSession("HAND", "ManualBlockingStrategy", open.id));
  AppBlockerUtil().activateRestrictions(open);
  DeviceActivityCenterUtil::scheduleTimerActivity(work);

  Clock::set(local(2024, 3, 5, 9, 0));
  expectDelivered(runtime_.deliverDue(), "intervalDidStart");
  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, "HAND");
  ASSERT_TRUE(SharedData::activeScheduleSession());
  EXPECT_EQ(SharedData::activeScheduleSession()->blockedProfileId, work.id);
  // Only what "Work" asks for is in force: its app, nothing of the allow-mode profile.
  EXPECT_TRUE(ManagedSettingsRegistry::isApplicationShielded(kChat, std::nullopt));
  EXPECT_FALSE(ManagedSettingsRegistry::isApplicationShielded(
      ApplicationToken::forIdentifier("com.example.ledger"), std::nullopt));
  EXPECT_FALSE(ManagedSettingsRegistry::isWebDomainFiltered("other.example"));
  EXPECT_FALSE(ManagedSettingsRegistry::isAppRemovalDenied());
}

TEST_F(DeviceMonitorProcess,
       AScheduleStartMakesNoStoreItDoesNotNeedAndKeepsTheSideFilesOfThoseItWrites) {
  auto p = profile("Work");
  p.schedule = BlockedProfileSchedule{{Weekday::tuesday}, 9, 0, 17, 0, local(2024, 3, 4, 12, 0)};
  SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
  const auto system = platform::foundation::DeviceDirectory::system();
  const auto name = DeviceActivityCenterUtil::scheduleActivityName(p.id);

  // No interval was ever registered on this device, so it has no activity registry: the
  // monitor looks there for temporary-access intervals to stop, finds none, and makes none.
  Clock::set(local(2024, 3, 5, 9, 0, 30));
  ASSERT_EQ(runMonitor("intervalDidStart", name), 0);
  ASSERT_TRUE(SharedData::activeScheduleSession());
  EXPECT_FALSE(std::filesystem::exists(system / "activities.sqlite"));

  // Only the monitor has opened the restrictions store: its side files outlive the process, and
  // the next wake writes through the same ones instead of removing and making them again.
  const auto wal = system / "managed-settings.sqlite-wal";
  const auto shm = system / "managed-settings.sqlite-shm";
  const ino_t walBefore = inode(wal);
  const ino_t shmBefore = inode(shm);
  ASSERT_NE(walBefore, 0u);
  ASSERT_NE(shmBefore, 0u);
  Clock::set(local(2024, 3, 5, 17, 0, 10));
  ASSERT_EQ(runMonitor("intervalDidEnd", name), 0);
  EXPECT_EQ(inode(wal), walBefore);
  EXPECT_EQ(inode(shm), shmBefore);
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  EXPECT_EQ(ManagedSettingsRegistry::dump(), platform::foundation::Json::object());
  EXPECT_FALSE(std::filesystem::exists(system / "activities.sqlite"));
}

// The phone may end the monitor at any moment. Here the system's first run of one boundary is
// killed before the monitor completes it; the boundary must come again, and the state must end
// where the clock says, as if nothing had happened.
TEST_F(DeviceMonitorProcess,
       ABoundaryWhoseMonitorWasKilledIsDeliveredAgainAndEndsTheStateAtItsEnd) {
  struct Case {
    const char* name;
    const char* killed;  // the callback whose first run is killed
    std::function<void(SharedData::ProfileSnapshot&)> setUp;
    Date due;  // when the killed boundary is reported
    std::function<void(const SharedData::ProfileSnapshot&)> check;
  };
  auto endedAt = [](const char* id, Date end) {
    EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
    auto completed = SharedData::completedScheduleSessions();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].id, id);
    EXPECT_EQ(completed[0].endTime, end);
    EXPECT_FALSE(ManagedSettingsRegistry::isApplicationShielded(kChat, std::nullopt));
  };
  const Case cases[] = {
      {"break end", "intervalDidEnd",
       [](SharedData::ProfileSnapshot& p) {
         p.enableBreaks = true;
         p.breakTimeInMinutes = 15;
         SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
         auto s = runningSession("S-1", "ManualBlockingStrategy", p.id);
         s.breakStartTime = Clock::now();
         SharedData::setActiveScheduleSession(s);
         AppBlockerUtil().deactivateRestrictionsForBreak(p);
         DeviceActivityCenterUtil::startBreakTimerActivity(p, 15 * 60);
       },
       local(2024, 3, 5, 8, 15, 5),
       [](const SharedData::ProfileSnapshot&) {
         auto s = SharedData::activeScheduleSession();
         ASSERT_TRUE(s);
         EXPECT_EQ(s->breakEndTime, local(2024, 3, 5, 8, 15));
         EXPECT_TRUE(restrictionsInForce());
       }},
      {"timer end", "intervalDidEnd",
       [](SharedData::ProfileSnapshot& p) {
         p.blockingStrategyId = "ShortcutTimerBlockingStrategy";
         p.strategyData = platform::foundation::dataFromString(
             R"({"durationInMinutes":30,"hideStopButton":false})");
         SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
         DeviceActivityCenterUtil::startStrategyTimerActivity(p);
         SharedData::setActiveScheduleSession(
             runningSession("S-1", "ShortcutTimerBlockingStrategy", p.id));
       },
       local(2024, 3, 5, 8, 30, 5),
       [&](const SharedData::ProfileSnapshot&) { endedAt("S-1", local(2024, 3, 5, 8, 30)); }},
      {"schedule window end", "intervalDidEnd",
       [](SharedData::ProfileSnapshot& p) {
         p.schedule =
             BlockedProfileSchedule{{Weekday::tuesday}, 8, 0, 17, 0, local(2024, 3, 1, 12, 0)};
         SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
         DeviceActivityCenterUtil::scheduleTimerActivity(p);
       },
       local(2024, 3, 5, 17, 0, 5),
       [&](const SharedData::ProfileSnapshot&) {
         ASSERT_EQ(SharedData::completedScheduleSessions().size(), 1u);
         endedAt(SharedData::completedScheduleSessions()[0].id.c_str(), local(2024, 3, 5, 17, 0));
       }},
      {"schedule window start", "intervalDidStart",
       [](SharedData::ProfileSnapshot& p) {
         p.schedule =
             BlockedProfileSchedule{{Weekday::tuesday}, 9, 0, 17, 0, local(2024, 3, 1, 12, 0)};
         SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
         DeviceActivityCenterUtil::scheduleTimerActivity(p);
       },
       local(2024, 3, 5, 9, 0, 5),
       [](const SharedData::ProfileSnapshot& p) {
         auto s = SharedData::activeScheduleSession();
         ASSERT_TRUE(s);
         EXPECT_EQ(s->blockedProfileId, p.id);
         EXPECT_TRUE(restrictionsInForce());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDeviceDirectory device;
    ScopedFrozenClock clock{local(2024, 3, 5, 8, 0)};
    // The system's monitor: its first run of the chosen callback is killed before it does anything.
    auto wrapper = device.path() / "monitor.sh";
    platform::foundation::writeFileAtomically(
        wrapper, std::string("#!/bin/sh\n"
                             "if [ \"$3\" = \"") +
                     c.killed +
                     "\" ] && [ ! -e \"$2/killed\" ]; then touch \"$2/killed\"; kill -9 $$; fi\n"
                     "exec \"" +
                     MURVI_BIN_DIR + "/MurviDeviceMonitor\" \"$@\"\n");
    ::chmod(wrapper.c_str(), 0755);
    DeviceActivityRuntime runtime(wrapper);
    auto p = profile("Work");
    c.setUp(p);
    runtime.deliverDue();

    Clock::set(c.due);
    auto killed = runtime.deliverDue();
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0].callback, c.killed);
    EXPECT_NE(killed[0].exitStatus, 0);

    // The next run of the system reports it again.
    Clock::advance(1);
    auto again = runtime.deliverDue();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].callback, c.killed);
    EXPECT_EQ(again[0].exitStatus, 0) << again[0].output;
    c.check(p);
    EXPECT_TRUE(runtime.deliverDue().empty());
  }
}

// The monitor is killed after it recorded the schedule's session and wrote the shields, before it
// could exit; the user stops the session; then the system reports the start again.
TEST_F(DeviceMonitorProcess, AStartReportedAgainAfterTheUserStoppedItsSessionStartsNothing) {
  auto wrapper = device_.path() / "monitor.sh";
  platform::foundation::writeFileAtomically(
      wrapper, std::string("#!/bin/sh\n\"") + MURVI_BIN_DIR +
                   "/MurviDeviceMonitor\" \"$@\"\n"
                   "if [ \"$3\" = intervalDidStart ] && [ ! -e \"$2/killed\" ]; then\n"
                   "  touch \"$2/killed\"; kill -9 $$\n"
                   "fi\n");
  ::chmod(wrapper.c_str(), 0755);
  DeviceActivityRuntime runtime(wrapper);
  auto p = profile("Work");
  p.schedule = BlockedProfileSchedule{{Weekday::tuesday}, 9, 0, 17, 0, local(2024, 3, 1, 12, 0)};
  SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
  DeviceActivityCenterUtil::scheduleTimerActivity(p);

  Clock::set(local(2024, 3, 5, 9, 0));
  auto killed = runtime.deliverDue();
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_NE(killed[0].exitStatus, 0);
  ASSERT_TRUE(SharedData::activeScheduleSession());
  ASSERT_TRUE(restrictionsInForce());

  // The user stops the session in the app, as the main program does.
  SharedData::setActiveScheduleSession(std::nullopt);
  AppBlockerUtil().deactivateRestrictions();

  Clock::advance(1);
  expectDelivered(runtime.deliverDue(), "intervalDidStart");
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  EXPECT_EQ(ManagedSettingsRegistry::dump(), platform::foundation::Json::object());

  // The window's end finds nothing to end; the next Tuesday's window starts again.
  Clock::set(local(2024, 3, 5, 17, 0));
  expectDelivered(runtime.deliverDue(), "intervalDidEnd");
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
  Clock::set(local(2024, 3, 12, 9, 0));
  expectDelivered(runtime.deliverDue(), "intervalDidStart");
  ASSERT_TRUE(SharedData::activeScheduleSession());
  EXPECT_EQ(SharedData::activeScheduleSession()->startTime, local(2024, 3, 12, 9, 0));
  EXPECT_TRUE(restrictionsInForce());
}

}  // namespace
}  // namespace murvi
