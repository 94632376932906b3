// The monitor extension handling a schedule start, as the system runs it (a whole process),
// beside its floor, by turns: the same SQLite statements (recorded from one run of the monitor)
// run by a bare SQLite program. Each reports the child's peak resident memory and its peak private
// dirty memory. The platform kills a monitor extension above 6 MB. The goals (wall time at
// most 1.25 times the floor, under 6 MB resident, under 1 MB private dirty) are printed under the
// table, and beside them, as a figure only, the start against a bare process start (/bin/true),
// which the floor itself does not come near.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/wake_support.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace {

using murvi::bench::inChildProcess;
using murvi::bench::measureChild;
using murvi::bench::reportMemory;
using murvi::bench::runChild;
using platform::foundation::Date;
using platform::foundation::DeviceDirectory;

// A device with one profile whose schedule runs today and was saved long ago, its interval
// registered with the system, as the main program leaves it. The main program is not running:
// nothing holds the device's stores open between two wakes of the monitor.
struct Device {
  platform::foundation::ScopedDeviceDirectory directory;
  // Monday 10:00, inside the schedule's window: a start outside it begins no session.
  platform::foundation::ScopedFrozenClock clock{Date(757850400)};
  std::string activity;
  bool ready = false;

  Device() {
    murvi::SharedData::ProfileSnapshot p;
    p.name = "Work";
    p.selectedActivity.applicationTokens = {
        platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
    p.enableStrictMode = true;
    p.schedule = murvi::BlockedProfileSchedule{
        {murvi::kAllWeekdays.begin(), murvi::kAllWeekdays.end()}, 9, 0, 17, 0, Date(600000000)};
    activity = murvi::DeviceActivityCenterUtil::scheduleActivityName(p.id).rawValue;
    ready = inChildProcess([&] {
      murvi::SharedData::setProfileSnapshots({{p.id.uuidString(), p}});
      murvi::DeviceActivityCenterUtil::registerScheduleTimerActivity(
          murvi::DeviceActivityCenterUtil::Profile(p));
      return true;
    });
  }

  std::vector<std::string> monitor(const char* callback) const {
    return murvi::bench::monitorCall(callback, activity);
  }

  static bool sessionRuns() {
    return inChildProcess([] { return murvi::SharedData::activeScheduleSession().has_value(); });
  }
};

void BM_MonitorScheduleStart(benchmark::State& state) {
  Device device;
  if (!device.ready) return state.SkipWithError("the device could not be prepared");
  murvi::bench::timeScheduleStartBesideFloor(state, device.monitor("intervalDidStart"),
                                             device.monitor("intervalDidEnd"), Device::sessionRuns);
}

void BM_BareProcess(benchmark::State& state) {
  Device device;
  for (auto _ : state) runChild({"/bin/true"});
  reportMemory(state, measureChild({"/bin/true"}));
}

BENCHMARK(BM_MonitorScheduleStart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  using namespace murvi::bench;
  return runWithGoals(argc, argv, [](const GoalReporter& r) {
    const char* monitor = "BM_MonitorScheduleStart";
    const char* bare = "BM_BareProcess";
    const auto floor = r.counter(monitor, "floor_ms");
    printRatioGoal("MurviDeviceMonitor schedule start, wall time", r.milliseconds(monitor),
                   "the same statements in bare SQLite", floor, "ms", 1.25);
    printRatioFigure("MurviDeviceMonitor schedule start, wall time", r.milliseconds(monitor),
                     "/bin/true", r.milliseconds(bare), "ms");
    printRatioFigure("the same statements in bare SQLite, wall time", floor, "/bin/true",
                     r.milliseconds(bare), "ms");
    printLimitGoal("MurviDeviceMonitor peak resident memory", r.counter(monitor, "peak_rss_kB"),
                   "bare SQLite", r.counter(monitor, "floor_peak_rss_kB"), "kB", 6 * 1024);
    printLimitGoal("MurviDeviceMonitor peak private dirty memory",
                   r.counter(monitor, "private_dirty_kB"), "bare SQLite",
                   r.counter(monitor, "floor_private_dirty_kB"), "kB", 1024);
  });
}
