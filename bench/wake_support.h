#pragma once
// What the benchmarks of the one-shot programs share: a profile of some weight as a user's are,
// the monitor's command line, its memory as counters, and the timing of a start whose session
// is ended, untimed, after each run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

inline void reportMemory(benchmark::State& state, const ChildMemory& memory) {
  state.counters["peak_rss_kB"] = memory.peakResidentKilobytes;
  state.counters["private_dirty_kB"] = memory.peakPrivateDirtyKilobytes;
}

// Times `start` alone: each run begins a fresh session, since `end`, untimed, ends the one it
// started, and the device's clock then moves a week on, to the same hour of the schedule's next
// window on that weekday: the monitor starts a window's session only once, so a second start
// in the same window would time the cheaper path that starts nothing.
inline void timeStartsEndedUntimed(benchmark::State& state, const std::vector<std::string>& start,
                                   const std::vector<std::string>& end) {
  namespace foundation = platform::foundation;
  for (auto _ : state) {
    runChild(start);
    state.PauseTiming();
    runChild(end);
    foundation::Clock::freeze(foundation::Clock::now().addingTimeInterval(7 * 24 * 3600));
    state.ResumeTiming();
  }
}

}  // namespace murvi::bench
