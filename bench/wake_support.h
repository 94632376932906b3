#pragma once
// What the benchmarks of the one-shot programs share: a profile of some weight as a user's are,
// the monitor's command line, memory as counters, and the timing of a program beside its floor.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/token.h"

namespace murvi::bench {

// Apps, domains, a schedule on Mondays and Fridays, an unlock item, a timer and breaks.
inline SharedData::ProfileSnapshot weightedProfile(int index) {
  namespace foundation = platform::foundation;
  SharedData::ProfileSnapshot p;
  p.name = "Profile " + std::to_string(index);
  p.order = index;
  p.blockingStrategyId = "NFCTimerBlockingStrategy";
  p.strategyData = foundation::dataFromString(R"({"durationInMinutes":60,"hideStopButton":false})");
  p.enableBreaks = true;
  p.breakTimeInMinutes = 15;
  p.domains = std::vector<std::string>{"news.example.com", "video.example.com"};
  for (int i = 0; i < 10; ++i) {
    p.selectedActivity.applicationTokens.insert(
        platform::screentime::ApplicationToken::forIdentifier("com.example.app" +
                                                              std::to_string(i)));
  }
  p.physicalUnblockItems = std::vector<PhysicalUnblockItem>{
      {foundation::UUID(), "Desk", PhysicalUnblockItem::PhysicalUnblockType::nfc, "04:AA"}};
  p.schedule = BlockedProfileSchedule{{Weekday::monday, Weekday::friday}, 9, 0, 17, 0,
                                      foundation::Date(790000000)};
  return p;
}

// MurviDeviceMonitor woken on the current device for `callback` of `activity`.
inline std::vector<std::string> monitorCall(const char* callback, const std::string& activity) {
  return {std::string(MURVI_BIN_DIR) + "/MurviDeviceMonitor", "--device",
          platform::foundation::DeviceDirectory::current().string(), callback, activity};
}

// The statements one run of `call` makes, recorded, as the command line of their replay in bare
// SQLite: the floor of that wake.
inline std::vector<std::string> recordedReplay(const std::vector<std::string>& call) {
  const std::string record = platform::foundation::DeviceDirectory::file("statements.txt").string();
  std::remove(record.c_str());
  setenv("MURVI_SQLITE_TRACE", record.c_str(), 1);
  runChild(call);
  unsetenv("MURVI_SQLITE_TRACE");
  return {std::string(MURVI_BIN_DIR) + "/raw_sqlite_replay", record};
}

// The memory counters of a program, and of its floor under the names "floor_peak_rss_kB" and
// "floor_private_dirty_kB".
inline void reportMemory(benchmark::State& state, const ChildMemory& memory,
                         const std::string& prefix = "") {
  state.counters[prefix + "peak_rss_kB"] = memory.peakResidentKilobytes;
  state.counters[prefix + "private_dirty_kB"] = memory.peakPrivateDirtyKilobytes;
}

// Times `program` beside its `floor` by turns, one run of each per iteration, the first of the
// two alternating: a change of load on the machine falls on both alike, where repetitions timed
// one after the other each read the load of their own moment. The benchmark's time (manual) is
// the program's; the counter "floor_ms" is the floor's, per run. `after`, untimed, follows every
// run of either (a schedule's start is followed by the interval's end).
inline void timeBesideFloor(benchmark::State& state, const std::vector<std::string>& program,
                            const std::vector<std::string>& floor,
                            const std::function<void()>& before = nullptr,
                            const std::function<void()>& after = nullptr) {
  const auto timed = [&](const std::vector<std::string>& call) {
    if (before) before();
    const auto start = std::chrono::steady_clock::now();
    runChild(call);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (after) after();
    return took.count();
  };
  double floorSeconds = 0;
  bool programFirst = true;
  for (auto _ : state) {
    if (programFirst) {
      state.SetIterationTime(timed(program));
      floorSeconds += timed(floor);
    } else {
      floorSeconds += timed(floor);
      state.SetIterationTime(timed(program));
    }
    programFirst = !programFirst;
  }
  state.counters["floor_ms"] =
      benchmark::Counter(floorSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// The device's clock a week on, to the same hour of the schedule's next window on that weekday:
// the monitor starts a window's session only once, so a second start in the same window would
// time the cheaper path that starts nothing.
inline void nextWeek() {
  namespace foundation = platform::foundation;
  foundation::Clock::freeze(foundation::Clock::now().addingTimeInterval(7 * 24 * 3600));
}

// A schedule's start by the monitor beside its floor, by turns: each timed run is followed,
// untimed, by the interval's `end` and a week on the clock, so that every start begins a
// session. Skipped where the replay fails or the last start began no session (`sessionRuns`
// tells); the memory of both is reported after.
inline void timeScheduleStartBesideFloor(benchmark::State& state,
                                         const std::vector<std::string>& start,
                                         const std::vector<std::string>& end,
                                         const std::function<bool()>& sessionRuns) {
  // The system reports the end when the window closes, which it does by 17:00 on the benches'
  // devices, eight hours after the 10:00 their starts are timed at; an end reported inside the
  // window ends nothing.
  const auto endAndNextWeek = [&] {
    namespace foundation = platform::foundation;
    const auto startedAt = foundation::Clock::now();
    foundation::Clock::freeze(startedAt.addingTimeInterval(8 * 3600));
    runChild(end);
    foundation::Clock::freeze(startedAt);
    nextWeek();
  };
  const auto replay = recordedReplay(start);
  endAndNextWeek();
  if (runChild(replay) != 0) return state.SkipWithError("the replay failed");
  endAndNextWeek();
  timeBesideFloor(state, start, replay, nullptr, endAndNextWeek);
  if (runChild(start) != 0 || !sessionRuns())
    return state.SkipWithError("the monitor started no session");
  endAndNextWeek();
  reportMemory(state, measureChild(start));
  endAndNextWeek();
  reportMemory(state, measureChild(replay), "floor_");
}

}  // namespace murvi::bench
