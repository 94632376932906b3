// The home screen with 10, 100 and 1,000 profiles. A frame is the app's CPU time to evaluate the
// window and write the frame the host gets (after the first, only what changed); it should stay
// under 16.7 ms and cost at 1,000 profiles at most 1.5 times what it costs at 10. The sizes are
// compared by turns, each drawn by a process of its own, so that the machine's load falls on
// both alike. A launch is the real `murvi` started on the device: its first frame should come
// within 300 ms at 1,000 profiles, and its resident memory at 1,000 profiles stay within twice
// that at 10. All are measured in the same run.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/murvi_app.h"
#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/machine_clock.h"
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

using murvi::bench::loadAverage;
using murvi::bench::threadCpuMilliseconds;

namespace foundation = platform::foundation;
namespace protocol = platform::app::protocol;
using platform::app::HostMessage;

constexpr double kFrameGoalMs = 16.7;
constexpr double kFirstFrameGoalMs = 300;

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

// The app opened on the seeded device, settled on its home screen (when it shows it), and its
// frames as the app draws them: the window evaluated and the frame written for the host.
class HomeScreenApp {
 public:
  HomeScreenApp()
      : container_(murvi::openModelContainer()),
        app_(std::make_unique<murvi::MurviApp>(container_->mainContext())) {
    platform::ui::Inspector ui(app_->runtime());
    ui.settle();
    showsHome_ = ui.hasIdentifier("homeDashboard");
    if (showsHome_) firstFrameBytes_ = frames_.encodeText(app_->runtime().tree()).toLine().size();
  }
  // The app goes before the store it draws.
  ~HomeScreenApp() {
    app_.reset();
    container_.reset();
  }
  HomeScreenApp(const HomeScreenApp&) = delete;
  HomeScreenApp& operator=(const HomeScreenApp&) = delete;

  bool showsHome() const { return showsHome_; }
  std::size_t firstFrameBytes() const { return firstFrameBytes_; }

  // A frame; its line's size.
  std::size_t drawFrame() {
    app_->runtime().update();
    std::string line = frames_.encodeText(app_->runtime().tree()).toLine();
    benchmark::DoNotOptimize(line);
    return line.size();
  }

 private:
  std::unique_ptr<platform::data::ModelContainer> container_;
  std::unique_ptr<murvi::MurviApp> app_;
  platform::app::FrameEncoder frames_;
  bool showsHome_ = false;
  std::size_t firstFrameBytes_ = 0;
};

void BM_HomeFrame(benchmark::State& state, int profiles) {
  SeededDevice device(profiles);
  HomeScreenApp app;
  if (!app.showsHome()) return state.SkipWithError("the program does not show the home screen");
  double cpu = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    bytes = app.drawFrame();
    cpu += threadCpuMilliseconds() - start;
  }
  state.counters["frame_ms"] = cpu / static_cast<double>(state.iterations());
  state.counters["goal_ms"] = kFrameGoalMs;
  state.counters["first_frame_bytes"] = static_cast<double>(app.firstFrameBytes());
  state.counters["frame_bytes"] = static_cast<double>(bytes);
}
// Named apart (not by argument) so that the goals find each size's figures.
using murvi::bench::kRepetitions;
BENCHMARK_CAPTURE(BM_HomeFrame, 10, 10)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_HomeFrame, 100, 100)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_HomeFrame, 1000, 1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

// The worker's side of BM_HomeFrameByTurns (this program started with "--draw-home-frames
// <profiles> <years>"): it seeds a device, opens the app on it and says "ready", then answers
// each count of frames on its input with the thread CPU they took, in milliseconds.
int drawHomeFramesOnRequest(int profiles, int yearsOfHistory) {
  // The answers keep the standard output to themselves; what the app logs goes to its error.
  FILE* answers = fdopen(dup(STDOUT_FILENO), "w");
  if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
  SeededDevice device(profiles, yearsOfHistory);
  HomeScreenApp app;
  if (!app.showsHome()) {
    std::fprintf(answers, "the program does not show the home screen\n");
    return 1;
  }
  // A new app's first frames cost more (its launch's state settles): none of them is timed.
  for (int i = 0; i < 3; ++i) app.drawFrame();
  std::fprintf(answers, "ready\n");
  std::fflush(answers);
  for (std::string line; std::getline(std::cin, line);) {
    const int count = std::max(1, std::atoi(line.c_str()));
    const double start = threadCpuMilliseconds();
    for (int i = 0; i < count; ++i) app.drawFrame();
    std::fprintf(answers, "%.6f\n", threadCpuMilliseconds() - start);
    std::fflush(answers);
  }
  return 0;
}

struct HomeScreenSize {
  int profiles = 0;
  int yearsOfHistory = 0;
};

// A turn's frames. The shorter the turns, the less the machine changes between a turn of one size
// and the next of the other: on a shared machine whose cores ran the same loop 2x faster or
// slower from one second to the next, turns of ten frames read 1.32x-1.53x in four runs, turns
// of two 1.24x-1.28x.
constexpr int kFramesPerTurn = 2;
// Turns of each size; each figure is the median of its turns.
constexpr int kTurns = 201;

// While it stands, this process runs on the one core it was on, and so does every process it
// starts (a process takes its parent's cores): two workers started under it share that core,
// and whatever else the machine runs there slows both alike.
class ScopedOneCore {
 public:
  ScopedOneCore() {
    if (sched_getaffinity(0, sizeof previous_, &previous_) != 0) return;
    const int core = sched_getcpu();
    if (core < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~ScopedOneCore() {
    if (pinned_) sched_setaffinity(0, sizeof previous_, &previous_);
  }
  ScopedOneCore(const ScopedOneCore&) = delete;
  ScopedOneCore& operator=(const ScopedOneCore&) = delete;

 private:
  cpu_set_t previous_{};
  bool pinned_ = false;
};

// A home frame of one size beside one of another, by turns: each drawn by a worker process of its
// own (a device is a process's), both on one core, a turn of frames of each per iteration, the
// first of the two alternating, so that a change of load on the machine falls on both alike where
// repetitions timed one after the other each read the load of their own moment. A turn's frames
// begin where the other worker's left the core's caches, as an app's frame begins after the
// phone ran something else: they take longer than frames drawn back to back. The time (manual) is a
// frame of `figure`'s, per turn; the counters "frame_ms" and "baseline_frame_ms" are the medians of
// the two sizes' turns.
void BM_HomeFrameByTurns(benchmark::State& state, HomeScreenSize figure, HomeScreenSize baseline) {
  const auto start = [](HomeScreenSize size) {
    return std::make_unique<murvi::bench::WorkerProcess>(std::vector<std::string>{
        "--draw-home-frames", std::to_string(size.profiles), std::to_string(size.yearsOfHistory)});
  };
  std::unique_ptr<murvi::bench::WorkerProcess> figureWorker, baselineWorker;
  {
    ScopedOneCore oneCore;
    figureWorker = start(figure);
    baselineWorker = start(baseline);
  }
  for (auto* worker : {figureWorker.get(), baselineWorker.get()}) {
    const auto ready = worker->readLine();
    if (ready != "ready") {
      state.SkipWithError(("a worker did not start: " + ready.value_or("it ended")).c_str());
      return;
    }
  }
  std::vector<double> figureTurns, baselineTurns;
  // A frame's CPU time, in milliseconds, from a turn of the worker; -1 when it failed.
  const auto turn = [](murvi::bench::WorkerProcess& worker) {
    const auto answer = worker.ask(std::to_string(kFramesPerTurn));
    return answer ? std::atof(answer->c_str()) / kFramesPerTurn : -1.0;
  };
  bool figureFirst = true;
  for (auto _ : state) {
    double figureMs = 0, baselineMs = 0;
    if (figureFirst) {
      figureMs = turn(*figureWorker);
      baselineMs = turn(*baselineWorker);
    } else {
      baselineMs = turn(*baselineWorker);
      figureMs = turn(*figureWorker);
    }
    figureFirst = !figureFirst;
    if (figureMs <= 0 || baselineMs <= 0) {
      state.SkipWithError("a worker stopped answering");
      return;
    }
    state.SetIterationTime(figureMs / 1e3);
    figureTurns.push_back(figureMs);
    baselineTurns.push_back(baselineMs);
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.counters["frame_ms"] = median(figureTurns);
  state.counters["baseline_frame_ms"] = median(baselineTurns);
  state.counters["load1"] = loadAverage();
}
BENCHMARK_CAPTURE(BM_HomeFrameByTurns, 1000_beside_10, HomeScreenSize{1000}, HomeScreenSize{10})
    ->Iterations(kTurns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HomeFrameByTurns, 10_with_10_years_beside_10, HomeScreenSize{10, 10},
                  HomeScreenSize{10})
    ->Iterations(kTurns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
  if (argc == 4 && std::string(argv[1]) == "--draw-home-frames")
    return drawHomeFramesOnRequest(std::atoi(argv[2]), std::atoi(argv[3]));
  return murvi::bench::runWithGoals(argc, argv, [](const murvi::bench::GoalReporter& report) {
    using murvi::bench::printLimitGoal;
    using murvi::bench::printRatioGoal;
    const auto frame = [&](int profiles) {
      return report.counter("BM_HomeFrame/" + std::to_string(profiles), "frame_ms");
    };
    for (int profiles : {10, 100, 1000})
      printLimitGoal("home frame at " + std::to_string(profiles) + " profiles (app CPU)",
                     frame(profiles), "", std::nullopt, "ms", kFrameGoalMs);
    // The sizes' ratios from their frames drawn by turns, with the load of the moment.
    const auto byTurns = [&](const std::string& name, const std::string& what,
                             const std::string& baseline) {
      const std::string benchmark = "BM_HomeFrameByTurns/" + name;
      char load[32];
      std::snprintf(load, sizeof load, " (by turns, load %.1f)",
                    report.counter(benchmark, "load1").value_or(-1));
      printRatioGoal(what + load, report.counter(benchmark, "frame_ms"), baseline,
                     report.counter(benchmark, "baseline_frame_ms"), "ms", 1.5);
    };
    byTurns("1000_beside_10", "home frame at 1,000 profiles", "10 profiles");
    byTurns("10_with_10_years_beside_10",
            "home frame at 10 profiles with 10 years of daily sessions", "no history");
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
