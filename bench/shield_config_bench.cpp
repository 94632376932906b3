// One blocking screen as the system asks for it: a whole MurviShieldConfig process answering
// for an app during a temporary-access session (the screen that reads the most: allowance,
// profile snapshot, grants, theme, catalogue), beside its floor, by turns: the same SQLite
// statements (recorded from one answer) run by a bare SQLite program. Each reports the child's peak
// resident memory. The goal (wall time at most 1.25 times the floor, under 6 MB resident) is
// printed under the table, and beside it, as a figure only, the answer against a bare process
// start (/bin/true), which the floor itself does not come near.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/wake_support.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/screentime/installed_apps.h"

namespace {

using platform::foundation::Date;
using platform::foundation::DeviceDirectory;
using platform::screentime::ApplicationToken;

// A device in the middle of a temporary-access session: three opens every six hours, one
// already spent on another app and still running.
struct Device {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedFrozenClock clock{Date(757850400)};  // Monday 2025-01-06 10:00 UTC

  bool ready = false;

  // Prepared in a child process: this one keeps no store of the device open.
  Device() {
    ready = murvi::bench::inChildProcess([] {
      prepare();
      return true;
    });
  }

  static void prepare() {
    murvi::SharedData::ProfileSnapshot p;
    p.name = "Deep Work";
    p.blockingStrategyId = "QRSoftUnblockBlockingStrategy";
    p.strategyData = platform::foundation::dataFromString(
        R"({"accessDurationInMinutes":10,"maximumUnblockCount":3,"allowanceResetIntervalInHours":6})");
    p.selectedActivity.applicationTokens = {
        ApplicationToken::forIdentifier("com.example.chatterbox"),
        ApplicationToken::forIdentifier("com.example.friendfeed")};
    murvi::SharedData::setProfileSnapshots({{p.id.uuidString(), p}});

    murvi::SoftUnblockSessionState state;
    state.sessionId = platform::foundation::UUID().uuidString();
    state.profileId = p.id;
    state.maximumUnblockCount = 3;
    state.allowanceResetIntervalInHours = 6;
    state.allowanceWindowStartedAt = platform::foundation::Clock::now();
    state.nextAllowanceResetAt = state.allowanceWindowStartedAt.addingTimeInterval(6 * 3600);
    murvi::SoftUnblockGrantStore::saveActiveSessionState(state);

    murvi::SoftUnblockGrant grant;
    grant.sessionId = state.sessionId;
    grant.profileId = p.id;
    grant.resource = murvi::SoftUnblockResource::application(
        ApplicationToken::forIdentifier("com.example.friendfeed"));
    grant.createdAt = platform::foundation::Clock::now();
    grant.expiresAt = grant.createdAt.addingTimeInterval(600);
    murvi::SoftUnblockGrantStore::recordGrant(grant);

    // A device that has run before already holds its catalogue of installed apps.
    platform::screentime::InstalledApps::load();
  }
};

// MurviShieldConfig asked for com.example.chatterbox on the current device.
std::vector<std::string> shieldConfigCall() {
  return {std::string(MURVI_BIN_DIR) + "/MurviShieldConfig", "--device",
          DeviceDirectory::current().string(), "application",
          R"({"data":"Y29tLmV4YW1wbGUuY2hhdHRlcmJveA=="})"};
}

// The answer beside its floor, by turns.
void BM_ShieldConfigTemporaryAccessScreen(benchmark::State& state) {
  Device device;
  if (!device.ready) return state.SkipWithError("the device could not be prepared");
  const auto call = shieldConfigCall();

  // The screen measured is the one meant: the offer of an open with two of three left.
  const std::string answer = DeviceDirectory::file("answer.json").string();
  auto text = murvi::bench::runChild(call, answer) == 0 ? platform::foundation::readFile(answer)
                                                        : std::nullopt;
  if (!text || text->find("Open for 10m") == std::string::npos ||
      text->find("Chatterbox (2/3)") == std::string::npos) {
    state.SkipWithError("MurviShieldConfig did not answer with the temporary-access screen");
    return;
  }
  const auto replay = murvi::bench::recordedReplay(call);
  if (murvi::bench::runChild(replay) != 0) return state.SkipWithError("the replay failed");
  murvi::bench::timeBesideFloor(state, call, replay);
  state.counters["peak_rss_kB"] = murvi::bench::measureChild(call).peakResidentKilobytes;
  state.counters["floor_peak_rss_kB"] = murvi::bench::measureChild(replay).peakResidentKilobytes;
}
BENCHMARK(BM_ShieldConfigTemporaryAccessScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BareProcess(benchmark::State& state) {
  Device device;
  for (auto _ : state) murvi::bench::runChild({"/bin/true"});
  state.counters["peak_rss_kB"] = murvi::bench::measureChild({"/bin/true"}).peakResidentKilobytes;
}
BENCHMARK(BM_BareProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  using namespace murvi::bench;
  return runWithGoals(argc, argv, [](const GoalReporter& r) {
    const char* config = "BM_ShieldConfigTemporaryAccessScreen";
    const char* bare = "BM_BareProcess";
    printRatioGoal("MurviShieldConfig answering for an app, wall time", r.milliseconds(config),
                   "the same statements in bare SQLite", r.counter(config, "floor_ms"), "ms", 1.25);
    printRatioFigure("MurviShieldConfig answering for an app, wall time", r.milliseconds(config),
                     "/bin/true", r.milliseconds(bare), "ms");
    printRatioFigure("the same statements in bare SQLite, wall time", r.counter(config, "floor_ms"),
                     "/bin/true", r.milliseconds(bare), "ms");
    printLimitGoal("MurviShieldConfig peak resident memory", r.counter(config, "peak_rss_kB"),
                   "bare SQLite", r.counter(config, "floor_peak_rss_kB"), "kB", 6 * 1024);
  });
}
