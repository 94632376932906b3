// The monitor extension handling a schedule start, as the system runs it (a whole process),
// beside a bare process start; each reports the child's peak resident memory. The platform
// kills a monitor extension above 6 MB.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/child_process.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace {

using murvi::bench::peakResidentKilobytes;
using murvi::bench::runChild;
using platform::foundation::Date;
using platform::foundation::DeviceDirectory;

// A device with one profile whose schedule runs today and was saved long ago.
struct Device {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedFrozenClock clock{Date(700000000)};
  std::string profileId;

  Device() {
    murvi::SharedData::ProfileSnapshot p;
    p.name = "Work";
    p.selectedActivity.applicationTokens = {platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
    p.enableStrictMode = true;
    p.schedule = murvi::BlockedProfileSchedule{{murvi::kAllWeekdays.begin(), murvi::kAllWeekdays.end()}, 9, 0, 17, 0,
                                               Date(600000000)};
    profileId = p.id.uuidString();
    murvi::SharedData::setProfileSnapshots({{profileId, p}});
  }
};

void BM_MonitorScheduleStart(benchmark::State& state) {
  Device device;
  const std::string monitor = std::string(MURVI_BIN_DIR) + "/MurviDeviceMonitor";
  const std::vector<std::string> start = {monitor, "--device", DeviceDirectory::current().string(),
                                          "intervalDidStart", device.profileId};
  for (auto _ : state) {
    state.PauseTiming();
    murvi::SharedData::setActiveScheduleSession(std::nullopt);  // each run starts a fresh session
    state.ResumeTiming();
    runChild(start);
  }
  if (!murvi::SharedData::activeScheduleSession()) state.SkipWithError("the monitor started no session");
  murvi::SharedData::setActiveScheduleSession(std::nullopt);
  state.counters["peak_rss_kB"] = peakResidentKilobytes(start);
}
BENCHMARK(BM_MonitorScheduleStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareProcess(benchmark::State& state) {
  Device device;
  for (auto _ : state) runChild({"/bin/true"});
  state.counters["peak_rss_kB"] = peakResidentKilobytes({"/bin/true"});
}
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
