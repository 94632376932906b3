// The one-shot extensions woken as the system wakes them, at 10 and at 1,000 profiles, each
// beside its floor, by turns: the same SQLite statements (recorded from one run of the extension)
// run by a bare SQLite program (raw_sqlite_replay). The goals: each wake at most 1.25 times its
// floor, and the monitor under 6 MB resident and 1 MB private dirty at 1,000 profiles.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/wake_support.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/screentime/installed_apps.h"

namespace {

namespace foundation = platform::foundation;
using foundation::Date;
using foundation::DeviceDirectory;
using murvi::SharedData;
using murvi::bench::inChildProcess;
using murvi::bench::measureChild;
using murvi::bench::recordedReplay;
using murvi::bench::reportMemory;
using murvi::bench::runChild;
using platform::screentime::ApplicationToken;

using murvi::bench::weightedProfile;

// A device of `count` profiles on a Monday at 10:00, written by a child process so that this
// one keeps no store open. The first profile's schedule runs all week and its interval is
// registered; the second can run a temporary-access session.
struct Device {
  foundation::ScopedDeviceDirectory directory;
  foundation::ScopedFrozenClock clock{Date(757850400)};
  SharedData::ProfileSnapshot scheduled = weightedProfile(0);
  SharedData::ProfileSnapshot temporaryAccess = weightedProfile(1);
  std::string activity;
  std::string sessionId = foundation::UUID().uuidString();
  bool ready = false;

  explicit Device(int count) {
    scheduled.enableStrictMode = true;
    scheduled.schedule = murvi::BlockedProfileSchedule{
        {murvi::kAllWeekdays.begin(), murvi::kAllWeekdays.end()}, 9, 0, 17, 0, Date(600000000)};
    temporaryAccess.blockingStrategyId = "QRSoftUnblockBlockingStrategy";
    temporaryAccess.strategyData = foundation::dataFromString(
        R"({"accessDurationInMinutes":10,"maximumUnblockCount":3,"allowanceResetIntervalInHours":6})");
    temporaryAccess.selectedActivity.applicationTokens = {
        ApplicationToken::forIdentifier("com.example.chatterbox"),
        ApplicationToken::forIdentifier("com.example.friendfeed")};
    activity = murvi::DeviceActivityCenterUtil::scheduleActivityName(scheduled.id).rawValue;
    ready = inChildProcess([&] {
      SharedData::ProfileSnapshotMap map;
      map.emplace(scheduled.id.uuidString(), scheduled);
      map.emplace(temporaryAccess.id.uuidString(), temporaryAccess);
      for (int i = 2; i < count; ++i) {
        auto p = weightedProfile(i);
        map.emplace(p.id.uuidString(), p);
      }
      SharedData::setProfileSnapshots(map);
      murvi::DeviceActivityCenterUtil::registerScheduleTimerActivity(
          murvi::DeviceActivityCenterUtil::Profile(scheduled));
      platform::screentime::InstalledApps::load();
      return true;
    });
  }

  // The temporary-access session of the second profile, with one open spent on another app
  // (and the opens granted since then taken back).
  bool startTemporaryAccess() const {
    return inChildProcess([&] {
      murvi::SoftUnblockGrantScheduler::stopGrantActivities(sessionId);
      murvi::SoftUnblockGrantStore::removeGrants(sessionId);
      murvi::SoftUnblockSessionState state;
      state.sessionId = sessionId;
      state.profileId = temporaryAccess.id;
      state.maximumUnblockCount = 3;
      state.allowanceResetIntervalInHours = 6;
      state.allowanceWindowStartedAt = foundation::Clock::now();
      state.nextAllowanceResetAt = state.allowanceWindowStartedAt.addingTimeInterval(6 * 3600);
      murvi::SoftUnblockGrantStore::saveActiveSessionState(state);
      murvi::SoftUnblockGrant grant;
      grant.sessionId = state.sessionId;
      grant.profileId = temporaryAccess.id;
      grant.id = *foundation::UUID::fromString("0B1A7A0C-1111-4222-8333-444455556666");
      grant.resource = murvi::SoftUnblockResource::application(
          ApplicationToken::forIdentifier("com.example.friendfeed"));
      grant.createdAt = foundation::Clock::now();
      grant.expiresAt = grant.createdAt.addingTimeInterval(600);
      return murvi::SoftUnblockGrantStore::recordGrant(grant);
    });
  }

  std::vector<std::string> monitor(const char* callback) const {
    return murvi::bench::monitorCall(callback, activity);
  }
  static std::vector<std::string> shieldAction() {
    return {std::string(MURVI_BIN_DIR) + "/MurviShieldAction",
            "--device",
            DeviceDirectory::current().string(),
            "primary",
            "application",
            R"({"data":"Y29tLmV4YW1wbGUuY2hhdHRlcmJveA=="})"};  // com.example.chatterbox
  }
  static std::vector<std::string> shieldConfig() {
    return {std::string(MURVI_BIN_DIR) + "/MurviShieldConfig", "--device",
            DeviceDirectory::current().string(), "application",
            R"({"data":"Y29tLmV4YW1wbGUuY2hhdHRlcmJveA=="})"};  // com.example.chatterbox
  }
};

// The device of the benchmark's profile count, with the temporary-access session running when
// `temporaryAccess`; none, and the benchmark skipped, when it could not be prepared.
std::unique_ptr<Device> prepare(benchmark::State& state, bool temporaryAccess) {
  auto device = std::make_unique<Device>(static_cast<int>(state.range(0)));
  if (device->ready && (!temporaryAccess || device->startTemporaryAccess())) return device;
  state.SkipWithError("the device could not be prepared");
  return nullptr;
}

void BM_MonitorScheduleStart(benchmark::State& state) {
  auto device = prepare(state, false);
  if (!device) return;
  murvi::bench::timeScheduleStartBesideFloor(
      state, device->monitor("intervalDidStart"), device->monitor("intervalDidEnd"), [] {
        return inChildProcess([] { return SharedData::activeScheduleSession().has_value(); });
      });
}

// The answer beside its floor, by turns.
void BM_ShieldConfigTemporaryAccess(benchmark::State& state) {
  auto device = prepare(state, true);
  if (!device) return;
  const auto call = Device::shieldConfig();
  const std::string answer = DeviceDirectory::file("answer.json").string();
  auto text = runChild(call, answer) == 0 ? foundation::readFile(answer) : std::nullopt;
  if (!text || text->find("Chatterbox (2/3)") == std::string::npos)
    return state.SkipWithError("MurviShieldConfig did not answer with the temporary-access screen");
  const auto replay = recordedReplay(call);
  if (runChild(replay) != 0) return state.SkipWithError("the replay failed");
  murvi::bench::timeBesideFloor(state, call, replay);
  reportMemory(state, measureChild(call));
  reportMemory(state, measureChild(replay), "floor_");
}

// A press of the offer's button (an open granted and its interval scheduled) beside its floor,
// by turns: before each, untimed, the session is taken back to one open spent, so that every
// press spends an open.
void BM_ShieldActionOpen(benchmark::State& state) {
  auto device = prepare(state, true);
  if (!device) return;
  const auto call = Device::shieldAction();
  runChild(call);
  const bool granted = inChildProcess([&] {
    return murvi::SoftUnblockGrantStore::grantsForSession(device->sessionId).size() == 2;
  });
  if (!granted) return state.SkipWithError("MurviShieldAction granted no open");
  device->startTemporaryAccess();
  const auto replay = recordedReplay(call);
  device->startTemporaryAccess();
  if (runChild(replay) != 0) return state.SkipWithError("the replay failed");
  const auto fromOneOpen = [&] { device->startTemporaryAccess(); };
  murvi::bench::timeBesideFloor(state, call, replay, fromOneOpen);
  fromOneOpen();
  reportMemory(state, measureChild(call));
  fromOneOpen();
  reportMemory(state, measureChild(replay), "floor_");
}

#define WAKE_BENCHMARK(name)          \
  BENCHMARK(name)                     \
      ->Arg(10)                       \
      ->Arg(1000)                     \
      ->Unit(benchmark::kMillisecond) \
      ->UseManualTime()               \
      ->Repetitions(5)                \
      ->ReportAggregatesOnly(true)
WAKE_BENCHMARK(BM_MonitorScheduleStart);
WAKE_BENCHMARK(BM_ShieldConfigTemporaryAccess);
WAKE_BENCHMARK(BM_ShieldActionOpen);

}  // namespace

int main(int argc, char** argv) {
  using namespace murvi::bench;
  return runWithGoals(argc, argv, [](const GoalReporter& r) {
    for (const char* n : {"10", "1000"}) {
      const std::pair<const char*, const char*> wakes[] = {
          {"BM_MonitorScheduleStart/", "MurviDeviceMonitor schedule start, "},
          {"BM_ShieldConfigTemporaryAccess/", "MurviShieldConfig temporary-access screen, "},
          {"BM_ShieldActionOpen/", "MurviShieldAction open granted, "}};
      for (const auto& [benchmark, what] : wakes) {
        const std::string name = benchmark + std::string(n);
        printRatioGoal(what + std::string(n) + " profiles", r.milliseconds(name),
                       "the same statements in bare SQLite", r.counter(name, "floor_ms"), "ms",
                       1.25);
      }
    }
    const std::string monitor = "BM_MonitorScheduleStart/1000";
    printLimitGoal("MurviDeviceMonitor peak resident memory, 1000 profiles",
                   r.counter(monitor, "peak_rss_kB"), "bare SQLite",
                   r.counter(monitor, "floor_peak_rss_kB"), "kB", 6 * 1024);
    printLimitGoal("MurviDeviceMonitor peak private dirty memory, 1000 profiles",
                   r.counter(monitor, "private_dirty_kB"), "bare SQLite",
                   r.counter(monitor, "floor_private_dirty_kB"), "kB", 1024);
  });
}
