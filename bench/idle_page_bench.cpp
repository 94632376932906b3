// The phone left alone with its page open: a whole `murvi-device run` serving the real program
// (past its introduction, ten profiles on its home screen) and its extensions, with a headless
// Chromium showing the page and nobody touching it. Measured once the start has settled: the
// CPU the host uses per second (murvi-device and the extensions it ran and reaped), and the
// program's own beside it. The baseline is the same host with no page open: what the phone
// costs anyway. Each benchmark runs three times, alternated with its baseline, with the
// machine's load beside each figure. The browser's CPU with a session running is set against
// the same page without one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/goal_report.h"
#include "bench/home_screen_device.h"
#include "bench/machine_clock.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/user_defaults.h"

extern char** environ;

namespace {

using murvi::bench::loadAverage;

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::DeviceDirectory;

// The start has settled once the host used less than this share of a core for a few seconds
// in a row (the page loading, its panels' first answers, the program's first frames), or after
// the longest wait: a page that keeps the host busier never settles, and is measured as it is.
constexpr double kCalmShare = 0.015;
constexpr int kCalmSeconds = 5;
constexpr double kLongestSettleSeconds = 90;
constexpr double kMeasureSeconds = 10;
constexpr double kBrowserStartSeconds = 20;
constexpr const char* kChromium = "/usr/bin/chromium";

// The fields of /proc/PID/stat after the command's name; empty when the process is gone.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 2));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// CPU seconds (user and system) of a process, with those of its children it has reaped when
// `withReaped` (the host's one-shot extensions).
double cpuSeconds(pid_t pid, bool withReaped) {
  auto f = statFields(pid);
  if (f.size() < 15) return 0;
  // Fields 14 to 17 of the file (utime, stime, cutime, cstime), from the third on here.
  double ticks = std::stod(f[11]) + std::stod(f[12]);
  if (withReaped) ticks += std::stod(f[13]) + std::stod(f[14]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds of every process in the process group `group` (a browser and its renderers,
// GPU and utility processes, which all stay in the group it was started in).
double groupCpuSeconds(pid_t group) {
  double seconds = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    auto f = statFields(pid);
    if (f.size() > 2 && std::stoi(f[2]) == group) seconds += cpuSeconds(pid, true);
  }
  return seconds;
}

// The host's running main program: its child named murvi.
pid_t appOf(pid_t host) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    auto f = statFields(pid);
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    if (f.size() > 1 && std::stoi(f[1]) == host && command == "murvi") return pid;
  }
  return 0;
}

// A child process in a group of its own (so that all of a browser's processes end with it),
// its standard output on a pipe when asked.
struct Child {
  pid_t pid = 0;
  int output = -1;

  bool start(std::vector<std::string> args, bool readOutput) {
    int pipeEnds[2] = {-1, -1};
    if (readOutput && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput) {
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
      ::close(pipeEnds[1]);
      output = pipeEnds[0];
    }
    return rc == 0;
  }

  // The first line of its output holding `text`.
  std::string lineWith(const std::string& text) {
    std::string seen;
    char c;
    while (::read(output, &c, 1) == 1) {
      if (c != '\n') {
        seen += c;
        continue;
      }
      if (seen.find(text) != std::string::npos) return seen;
      seen.clear();
    }
    return {};
  }

  ~Child() {
    if (pid > 0) {
      ::kill(-pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    if (output >= 0) ::close(output);
  }
};

struct RunFigures {
  double host = 0;  // % of a core
  double app = 0;
  double browser = 0;  // all of the page's browser processes
  double load = 0;
};
std::map<std::string, std::vector<RunFigures>> runs;  // by benchmark name

std::string benchmarkName(bool page, bool frozen, bool session = false) {
  return std::string("BM_IdleHost") + (page ? "WithPage" : "WithoutPage") +
         (frozen ? "FrozenClock" : "RunningClock") + (session ? "RunningSession" : "");
}

void measure(benchmark::State& state, bool page, bool frozen, bool session) {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedFrozenClock clock{Date(757850400)};  // Monday 2025-01-06 10:00 UTC
  if (!frozen) Clock::useReal();
  if (!murvi::bench::prepareHomeScreenDevice(10, session))
    return state.SkipWithError("the device could not be prepared");
  RunFigures figures;
  for (auto _ : state) {
    Child host;
    if (!host.start({std::string(MURVI_BIN_DIR) + "/murvi-device", "--device",
                     DeviceDirectory::current().string(), "run", "--port", "0"},
                    true))
      return state.SkipWithError("murvi-device did not start");
    const std::string at = host.lineWith("The phone is at ");
    const auto address = at.find("http://");
    if (address == std::string::npos) return state.SkipWithError("murvi-device gave no address");
    const std::string url = at.substr(address, at.find(' ', address) - address);
    Child browser;
    if (page &&
        !browser.start({kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--remote-debugging-port=0", "--window-size=1400,960",
                        "--user-data-dir=" + (directory.path() / "browser").string(), url},
                       false))
      return state.SkipWithError("Chromium did not start");
    const auto start = std::chrono::steady_clock::now();
    // With a page, the host is calm before the browser has even asked for it (a loaded machine
    // may take many seconds to start one): the calm that counts comes once it had time to.
    const double earliest = page ? kBrowserStartSeconds : 0;
    auto waited = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int calm = 0; calm < kCalmSeconds && waited() < kLongestSettleSeconds;) {
      const double before = cpuSeconds(host.pid, true);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const bool quiet = cpuSeconds(host.pid, true) - before < kCalmShare;
      calm = quiet && waited() > earliest ? calm + 1 : 0;
    }
    const pid_t app = appOf(host.pid);
    if (app == 0) return state.SkipWithError("murvi-device runs no murvi");
    const double hostBefore = cpuSeconds(host.pid, true), appBefore = cpuSeconds(app, false);
    const double browserBefore = page ? groupCpuSeconds(browser.pid) : 0;
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    figures.host = (cpuSeconds(host.pid, true) - hostBefore) / elapsed * 100;
    figures.app = (cpuSeconds(app, false) - appBefore) / elapsed * 100;
    if (page) figures.browser = (groupCpuSeconds(browser.pid) - browserBefore) / elapsed * 100;
    figures.load = loadAverage();
  }
  runs[benchmarkName(page, frozen, session)].push_back(figures);
  state.counters["host_cpu_percent"] = figures.host;
  state.counters["app_cpu_percent"] = figures.app;
  if (page) state.counters["browser_cpu_percent"] = figures.browser;
  state.counters["load1"] = figures.load;
}

const bool registered = [] {
  // A running session is measured on the frozen clock only: there nothing changes but what the
  // page animates, which must cost the program nothing.
  for (const bool frozen : {true, false})
    for (const bool session : {false, true})
      for (const bool page : {false, true}) {
        if (session && !frozen) continue;
        benchmark::RegisterBenchmark(benchmarkName(page, frozen, session).c_str(),
                                     [page, frozen, session](benchmark::State& state) {
                                       measure(state, page, frozen, session);
                                     })
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
      }
  return true;
}();

std::string eachRun(const std::vector<RunFigures>& list) {
  std::string out;
  char buffer[96];
  for (const auto& r : list) {
    std::snprintf(buffer, sizeof buffer, "%s%.2f %% (load %.1f)", out.empty() ? "" : ", ", r.host,
                  r.load);
    out += buffer;
  }
  return out;
}

void printGoals(const murvi::bench::GoalReporter& report) {
  for (const bool frozen : {true, false}) {
    const std::string withPage = benchmarkName(true, frozen);
    const std::string without = benchmarkName(false, frozen);
    auto host = report.counter(withPage, "host_cpu_percent");
    auto floor = report.counter(without, "host_cpu_percent");
    if (!host || !floor) continue;
    const std::string clock = frozen ? "frozen" : "running";
    std::printf("runs, open page, %s clock: %s; no page: %s\n", clock.c_str(),
                eachRun(runs[withPage]).c_str(), eachRun(runs[without]).c_str());
    std::printf("the browser showing the page, %s clock: %.2f %% of a core\n", clock.c_str(),
                report.counter(withPage, "browser_cpu_percent").value_or(-1));
    std::printf("murvi beside it, %s clock: %.2f %% of a core with the page, %.2f %% without\n",
                clock.c_str(), report.counter(withPage, "app_cpu_percent").value_or(-1),
                report.counter(without, "app_cpu_percent").value_or(-1));
    // Only the frozen clock is a phone where nothing changes; a running one moves the page's
    // clock and the program's.
    if (!frozen) {
      std::printf("idle open page's host CPU, running clock: %.2f %% of a core (no page %.2f %%)\n",
                  *host, *floor);
      continue;
    }
    std::printf(
        "GOAL idle open page's host CPU, frozen clock: %.2f %% of a core (no page %.2f %%, "
        "%+.2f); goal <= 1 %%: %s\n",
        *host, *floor, *host - *floor, *host <= 1 ? "met" : "NOT MET");
  }
  // The same goal as the program's own benchmark with no page: the page's animations of the
  // running card and the Live Activity are played by the page and ask nothing of the program.
  const std::string withPage = benchmarkName(true, true, true);
  const std::string without = benchmarkName(false, true, true);
  // The browser's own share: the running card's aurora moves a layer drawn once, so the page
  // with a session costs the browser little more than the same page without one.
  auto browser = report.counter(withPage, "browser_cpu_percent");
  auto browserIdle = report.counter(benchmarkName(true, true), "browser_cpu_percent");
  if (browser && browserIdle) {
    const double ratio = *browserIdle > 0 ? *browser / *browserIdle : 0;
    std::printf(
        "GOAL the browser showing the page, frozen clock: %.2f %% of a core with a running "
        "session, %.2f %% without one (%.2fx); goal <= 1.5x: %s\n",
        *browser, *browserIdle, ratio, *browserIdle > 0 && ratio <= 1.5 ? "met" : "NOT MET");
  }
  auto app = report.counter(withPage, "app_cpu_percent");
  auto appAlone = report.counter(without, "app_cpu_percent");
  if (!app || !appAlone) return;
  std::printf("runs, running session, frozen clock, host: open page %s; no page %s\n",
              eachRun(runs[withPage]).c_str(), eachRun(runs[without]).c_str());
  std::printf(
      "GOAL murvi with a running session while its open page animates, frozen clock: %.2f %% of "
      "a core (no page %.2f %%); goal <= 2 %%: %s\n",
      *app, *appAlone, *app <= 2 ? "met" : "NOT MET");
  std::printf(
      "the browser showing the page with a running session, frozen clock: %.2f %% of a "
      "core\n",
      report.counter(withPage, "browser_cpu_percent").value_or(-1));
  std::printf("host beside it: %.2f %% of a core with the page, %.2f %% without\n",
              report.counter(withPage, "host_cpu_percent").value_or(-1),
              report.counter(without, "host_cpu_percent").value_or(-1));
}

}  // namespace

int main(int argc, char** argv) { return murvi::bench::runWithGoals(argc, argv, printGoals); }
