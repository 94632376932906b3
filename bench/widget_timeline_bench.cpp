// One timeline request as the system makes it: a whole MurviWidgetExtension process answering
// for the small widget while a timed session of the shown profile runs (the request that reads
// the most: running session, profile, a month of sessions, theme; five per-minute entries,
// each drawn), beside its floor, by turns: the same SQLite statements (recorded from one request)
// run by a bare SQLite program. Both report the child's peak resident memory. The goal, printed
// under the table: the request at most 1.25 times its floor; beside it, as a figure only, the
// request against a bare process start (/bin/true).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/wake_support.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace {

using platform::foundation::Date;
using platform::foundation::DeviceDirectory;

// Three profiles with a month of daily sessions each, and a 25-minute timer session of the
// first one running since 09:45.
struct Device {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedFrozenClock clock{Date(757850400)};  // Monday 2025-01-06 10:00 UTC

  Device() {
    auto container = murvi::openModelContainer();
    auto& context = container->mainContext();
    murvi::BlockedProfiles::Ptr first;
    for (const char* name : {"Deep work", "Reading", "Evening"}) {
      murvi::BlockedProfiles::Parameters p;
      p.name = name;
      p.blockingStrategyId = "ManualBlockingStrategy";
      auto profile = murvi::BlockedProfiles::create(p);
      context.insert(profile);
      if (!first) first = profile;
      for (int day = 1; day <= 30; ++day) {
        auto s = murvi::BlockedProfileSession::create("manual", profile, false);
        s->setStartTime(Date(757850400 - day * 86400.0));
        s->setEndTime(Date(757850400 - day * 86400.0 + 3600));
      }
    }
    first->setBlockingStrategyId(std::string("NFCTimerBlockingStrategy"));
    first->setStrategyData(
        platform::foundation::dataFromString(R"({"durationInMinutes":25,"hideStopButton":false})"));
    auto running = murvi::BlockedProfileSession::create("NFCTimerBlockingStrategy", first, false);
    running->setStartTime(Date(757850400 - 15 * 60));
    context.save();
  }
};

std::vector<std::string> timelineCall() {
  return {std::string(MURVI_BIN_DIR) + "/MurviWidgetExtension",
          "--device",
          DeviceDirectory::current().string(),
          "timeline",
          "ProfileControlWidget",
          "--family",
          "systemSmall"};
}

// The request beside its floor, by turns.
void BM_WidgetTimelineRequest(benchmark::State& state) {
  Device device;
  const auto call = timelineCall();
  // The request measured is the one meant: the running profile's timeline with its minutes.
  const std::string answer = DeviceDirectory::file("answer.json").string();
  auto text = murvi::bench::runChild(call, answer) == 0 ? platform::foundation::readFile(answer)
                                                        : std::nullopt;
  if (!text || text->find("\"status\":\"Focusing\"") == std::string::npos ||
      text->find("Deep work") == std::string::npos) {
    state.SkipWithError("MurviWidgetExtension did not answer with the running profile's timeline");
    return;
  }
  const auto replay = murvi::bench::recordedReplay(call);
  if (murvi::bench::runChild(replay) != 0) return state.SkipWithError("the replay failed");
  murvi::bench::timeBesideFloor(state, call, replay);
  state.counters["peak_rss_kB"] = murvi::bench::peakResidentKilobytes(call);
  state.counters["floor_peak_rss_kB"] = murvi::bench::peakResidentKilobytes(replay);
}
BENCHMARK(BM_WidgetTimelineRequest)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BareProcess(benchmark::State& state) {
  Device device;
  for (auto _ : state) murvi::bench::runChild({"/bin/true"});
  state.counters["peak_rss_kB"] = murvi::bench::peakResidentKilobytes({"/bin/true"});
}
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  using namespace murvi::bench;
  return runWithGoals(argc, argv, [](const GoalReporter& r) {
    const char* request = "BM_WidgetTimelineRequest";
    printRatioGoal("MurviWidgetExtension timeline request, wall time", r.milliseconds(request),
                   "the same statements in bare SQLite", r.counter(request, "floor_ms"), "ms",
                   1.25);
    printRatioFigure("MurviWidgetExtension timeline request, wall time", r.milliseconds(request),
                     "/bin/true", r.milliseconds("BM_BareProcess"), "ms");
  });
}
