// The main program left alone with a running session on its home screen, as a phone in a
// pocket: a whole `murvi` process served by a stand-in host that sends the host's tick every
// second and reads every frame. Measured over a few seconds once the launch has settled: the
// program's CPU time per second (user and system) and the bytes it sends the host per second,
// on a frozen device clock and on a running one, at 10 and 1,000 profiles.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/home_screen_device.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_message.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/user_defaults.h"

namespace {

namespace protocol = platform::app::protocol;
using platform::app::HostMessage;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::DeviceDirectory;

// The launch has settled once the program was calm for this many seconds in a row, or after
// the longest wait.
constexpr int kCalmSeconds = 3;
constexpr double kLongestSettleSeconds = 120;
constexpr double kMeasureSeconds = 8;

// CPU seconds (user and system) a process has used so far.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One `murvi` on the current device, its standard input and output on pipes.
struct Program {
  pid_t pid = 0;
  int toProgram = -1;
  int fromProgram = -1;
  std::atomic<long long> bytes{0};
  std::atomic<long long> frames{0};
  std::thread reader;

  bool start() {
    const auto child = murvi::bench::spawnPiped(
        {std::string(MURVI_BIN_DIR) + "/murvi", "--device", DeviceDirectory::current().string()},
        true);
    if (child.pid < 0) return false;
    pid = child.pid;
    toProgram = child.toChild;
    fromProgram = child.fromChild;
    // The host reads every frame as it comes, counting bytes and lines.
    reader = std::thread([this] {
      char buffer[1 << 16];
      for (ssize_t n; (n = ::read(fromProgram, buffer, sizeof buffer)) > 0;) {
        bytes += n;
        for (ssize_t i = 0; i < n; ++i)
          if (buffer[i] == '\n') ++frames;
      }
    });
    return true;
  }

  void send(const HostMessage& message) {
    std::string line = message.toLine() + "\n";
    // Ignored: a program that ended is seen when it is waited for.
    [[maybe_unused]] auto n = ::write(toProgram, line.data(), line.size());
  }

  // Ticks every second, as the host does, for `seconds`.
  void tickFor(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      send(HostMessage::from(protocol::Tick{Clock::now()}));
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }

  // Ticks until the launch is over: the first frames have come and for a few seconds in a
  // row the program used less than a fifth of a core (an evaluation of a long list takes
  // seconds, so a pause between frames alone does not tell).
  void settle() {
    const auto start = std::chrono::steady_clock::now();
    int calm = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
           kLongestSettleSeconds) {
      const double before = cpuSeconds(pid);
      tickFor(1);
      calm = frames > 0 && cpuSeconds(pid) - before < 0.2 ? calm + 1 : 0;
      if (calm >= kCalmSeconds) return;
    }
  }

  ~Program() {
    if (toProgram >= 0) ::close(toProgram);  // the host lets go: the program ends
    if (pid > 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    if (reader.joinable()) reader.join();
    if (fromProgram >= 0) ::close(fromProgram);
  }
};

std::string benchmarkName(bool frozen, int profiles) {
  return std::string("BM_MurviRunningSession") + (frozen ? "FrozenClock" : "RunningClock") +
         std::to_string(profiles);
}

void measure(benchmark::State& state, bool frozen, int profiles) {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedFrozenClock clock{Date(757850400)};  // Monday 2025-01-06 10:00 UTC
  if (!frozen) Clock::useReal();
  if (!murvi::bench::prepareHomeScreenDevice(profiles, true))
    return state.SkipWithError("the device could not be prepared");
  double cpu = 0, bytes = 0, frames = 0;
  for (auto _ : state) {
    Program program;
    if (!program.start()) return state.SkipWithError("murvi did not start");
    program.send(HostMessage::from(protocol::Launch{}));
    program.send(HostMessage::from(protocol::Appearance{"light"}));
    program.send(HostMessage::from(protocol::ScenePhase{"active"}));
    program.settle();
    const double cpuBefore = cpuSeconds(program.pid);
    const long long bytesBefore = program.bytes, framesBefore = program.frames;
    const auto start = std::chrono::steady_clock::now();
    program.tickFor(kMeasureSeconds);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = (cpuSeconds(program.pid) - cpuBefore) / elapsed;
    bytes = static_cast<double>(program.bytes - bytesBefore) / elapsed;
    frames = static_cast<double>(program.frames - framesBefore) / elapsed;
    if (framesBefore == 0) return state.SkipWithError("murvi drew no frame");
  }
  state.counters["cpu_percent"] = cpu * 100;
  state.counters["bytes_per_second"] = bytes;
  state.counters["lines_per_second"] = frames;
}

// Named apart, since the goals find a benchmark's figures by its name.
const bool registered = [] {
  for (const bool frozen : {true, false})
    for (const int profiles : {10, 1000})
      benchmark::RegisterBenchmark(
          benchmarkName(frozen, profiles).c_str(),
          [frozen, profiles](benchmark::State& state) { measure(state, frozen, profiles); })
          ->Iterations(1)
          ->Unit(benchmark::kSecond)
          ->UseRealTime();
  return true;
}();

void printGoals(const murvi::bench::GoalReporter& report) {
  for (const bool frozen : {true, false}) {
    for (const int profiles : {10, 1000}) {
      const std::string name = benchmarkName(frozen, profiles);
      const std::string what = std::string("murvi, running session, ") +
                               (frozen ? "frozen" : "running") + " clock, " +
                               std::to_string(profiles) + " profiles";
      auto cpu = report.counter(name, "cpu_percent");
      if (!cpu) continue;
      const double limit = frozen ? 2 : 10;
      std::printf("GOAL %s: CPU %.2f %% of a core; goal <= %g %%: %s\n", what.c_str(), *cpu, limit,
                  *cpu <= limit ? "met" : "NOT MET");
      std::printf("FIGURE %s: bytes to the host %.0f B/s (%.2f lines/s)\n", what.c_str(),
                  report.counter(name, "bytes_per_second").value_or(0),
                  report.counter(name, "lines_per_second").value_or(0));
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return murvi::bench::runWithGoals(argc, argv, printGoals); }
