// The home screen with 10, 100 and 1,000 profiles. A frame is the app's CPU time to evaluate the
// window and write the frame the host gets (after the first, only what changed); it should stay
// under 16.7 ms and cost at 1,000 profiles at most 1.5 times what it costs at 10. A launch is
// the real `murvi` started on the device: its first frame should come within 300 ms at 1,000
// profiles, and its resident memory at 1,000 profiles stay within twice that at 10. All are
// measured in the same run, side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/shell/murvi_app.h"
#include "bench/goal_report.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "device/app_process.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/app/frame_encoder.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/inspector.h"

namespace {

namespace foundation = platform::foundation;
namespace protocol = platform::app::protocol;
using platform::app::HostMessage;

constexpr double kFrameGoalMs = 16.7;
constexpr double kFirstFrameGoalMs = 300;

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A device whose store holds `profiles` profiles, with Screen Time allowed, so that the program
// opens on the home screen.
struct SeededDevice {
  foundation::ScopedDeviceDirectory directory;
  foundation::ScopedFrozenClock clock{foundation::Date(757850400)};

  // `yearsOfHistory` gives every profile one completed session a day for that many years.
  explicit SeededDevice(int profiles, int yearsOfHistory = 0) {
    foundation::RunLoop::main().reset();
    platform::app::Application::shared().reset();
    platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
    auto container = murvi::openModelContainer();
    for (int i = 0; i < profiles; ++i) {
      murvi::BlockedProfiles::Parameters in;
      in.name = "Profile " + std::to_string(i);
      in.blockingStrategyId = "ManualBlockingStrategy";
      in.askForStartSettings = false;
      in.order = i;
      auto profile = murvi::BlockedProfiles::create(in);
      container->mainContext().insert(profile);
      for (int day = 365 * yearsOfHistory; day >= 1; --day) {
        auto session = murvi::BlockedProfileSession::create("bench", profile, false);
        const auto start = foundation::Clock::now().addingTimeInterval(-86400.0 * day + 3600 * 9);
        session->setStartTime(start);
        session->setEndTime(start.addingTimeInterval(5400));
      }
    }
    container->mainContext().save();
  }
  ~SeededDevice() {
    platform::app::Application::shared().reset();
    foundation::RunLoop::main().reset();
  }
};

void BM_HomeFrame(benchmark::State& state, int profiles, int yearsOfHistory = 0) {
  SeededDevice device(profiles, yearsOfHistory);
  auto container = murvi::openModelContainer();
  {
    murvi::MurviApp app(container->mainContext());
    platform::ui::Inspector ui(app.runtime());
    ui.settle();
    if (!ui.hasIdentifier("homeDashboard")) {
      state.SkipWithError("the program does not show the home screen");
      return;
    }
    platform::app::FrameEncoder frames;
    const std::size_t wholeBytes = frames.encodeText(app.runtime().tree()).toLine().size();
    double cpu = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
      const double start = threadCpuMilliseconds();
      app.runtime().update();
      std::string line = frames.encodeText(app.runtime().tree()).toLine();
      cpu += threadCpuMilliseconds() - start;
      bytes = line.size();
      benchmark::DoNotOptimize(line);
    }
    const double ms = cpu / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["goal_ms"] = kFrameGoalMs;
    state.counters["first_frame_bytes"] = static_cast<double>(wholeBytes);
    state.counters["frame_bytes"] = static_cast<double>(bytes);
  }
  container.reset();
}
// Named apart (not by argument) so that the goals find each size's figures.
using murvi::bench::kRepetitions;
BENCHMARK_CAPTURE(BM_HomeFrame, 10, 10)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_HomeFrame, 100, 100)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_HomeFrame, 1000, 1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_HomeFrame, 10_with_10_years, 10, 10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

// A kilobyte figure of /proc/<pid>/status ("VmHWM:", "VmRSS:"); -1 when unknown.
double statusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size()));
  return -1;
}

// The CPU time a process has run so far, all its threads together, in milliseconds (from the
// scheduler's nanosecond counts); -1 when unknown.
double processCpuMilliseconds(pid_t pid) {
  double nanoseconds = 0;
  std::error_code ec;
  bool any = false;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double running = 0;
    if (in >> running) {
      nanoseconds += running;
      any = true;
    }
  }
  return any ? nanoseconds / 1e6 : -1;
}

double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

// The real program launched on the device as the host launches it: the time to its first frame,
// in wall time and in the CPU the program spent until then (a loaded machine stretches the one,
// not the other), and its resident memory once it has drawn the home screen.
void BM_Launch(benchmark::State& state, int profiles) {
  SeededDevice device(profiles);
  double firstFrameMs = 0, firstFrameCpuMs = 0, peakKilobytes = 0, residentKilobytes = 0;
  double load = 0;
  for (auto _ : state) {
    std::mutex mutex;
    std::condition_variable arrived;
    int frames = 0;
    murvi::device::AppProcess app(std::string(MURVI_BIN_DIR) + "/murvi",
                                  foundation::DeviceDirectory::current(), "/dev/null");
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point first;
    double cpuAtFirst = -1;
    app.start(
        [&](HostMessage m) {
          if (m.type != protocol::Frame::type) return;
          std::lock_guard lock(mutex);
          if (frames++ == 0) {
            first = std::chrono::steady_clock::now();
            cpuAtFirst = processCpuMilliseconds(app.pid());
          }
          arrived.notify_all();
        },
        [&] { arrived.notify_all(); });
    app.send(HostMessage::from(protocol::Launch{}));
    app.send(HostMessage::from(protocol::Appearance{"light"}));
    app.send(HostMessage::from(protocol::ScenePhase{"active"}));
    std::unique_lock lock(mutex);
    if (!arrived.wait_for(lock, std::chrono::seconds(60), [&] { return frames > 0; })) {
      state.SkipWithError("no frame from murvi");
      return;
    }
    // The launch's frames are in once none came for half a second.
    for (int seen = -1; seen != frames;) {
      seen = frames;
      arrived.wait_for(lock, std::chrono::milliseconds(500), [&] { return frames != seen; });
    }
    lock.unlock();
    const double ms = std::chrono::duration<double, std::milli>(first - start).count();
    state.SetIterationTime(ms / 1e3);
    firstFrameMs += ms;
    firstFrameCpuMs += cpuAtFirst;
    load += loadAverage();
    peakKilobytes = std::max(peakKilobytes, statusKilobytes(app.pid(), "VmHWM:"));
    residentKilobytes = std::max(residentKilobytes, statusKilobytes(app.pid(), "VmRSS:"));
    app.stop();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["first_frame_ms"] = firstFrameMs / runs;
  state.counters["first_frame_cpu_ms"] = firstFrameCpuMs / runs;
  state.counters["load1"] = load / runs;
  state.counters["peak_rss_kb"] = peakKilobytes;
  state.counters["rss_kb"] = residentKilobytes;
}
BENCHMARK_CAPTURE(BM_Launch, 10, 10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Launch, 1000, 1000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return murvi::bench::runWithGoals(argc, argv, [](const murvi::bench::GoalReporter& report) {
    using murvi::bench::printLimitGoal;
    using murvi::bench::printRatioGoal;
    const auto frame = [&](int profiles) {
      return report.counter("BM_HomeFrame/" + std::to_string(profiles), "frame_ms");
    };
    for (int profiles : {10, 100, 1000})
      printLimitGoal("home frame at " + std::to_string(profiles) + " profiles (app CPU)",
                     frame(profiles), "", std::nullopt, "ms", kFrameGoalMs);
    printRatioGoal("home frame at 1,000 profiles", frame(1000), "10 profiles", frame(10), "ms",
                   1.5);
    printRatioGoal("home frame at 10 profiles with 10 years of daily sessions",
                   report.counter("BM_HomeFrame/10_with_10_years", "frame_ms"), "no history",
                   frame(10), "ms", 1.5);
    // The goal is the wall time from launch to the first frame; beside it, the CPU the program
    // spent until then and the load, which tell a slow program from a busy machine.
    for (int profiles : {10, 1000}) {
      const std::string name = "BM_Launch/" + std::to_string(profiles);
      const auto wall = report.counter(name, "first_frame_ms");
      const auto cpu = report.counter(name, "first_frame_cpu_ms");
      const auto load = report.counter(name, "load1");
      if (!wall) continue;
      std::printf(
          "%s first frame at %s profiles: %.0f ms of wall time (murvi's CPU to it %s ms, "
          "load %.1f)",
          profiles == 1000 ? "GOAL" : "FIGURE", profiles == 1000 ? "1,000" : "10", *wall,
          cpu ? std::to_string(static_cast<int>(*cpu + 0.5)).c_str() : "unknown",
          load.value_or(-1));
      if (profiles == 1000)
        std::printf("; goal < %.0f ms: %s", kFirstFrameGoalMs,
                    *wall < kFirstFrameGoalMs ? "met" : "NOT MET");
      std::printf("\n");
    }
    printRatioGoal("murvi peak RSS at 1,000 profiles",
                   report.counter("BM_Launch/1000", "peak_rss_kb"), "10 profiles",
                   report.counter("BM_Launch/10", "peak_rss_kb"), "kB", 2.0);
  });
}
