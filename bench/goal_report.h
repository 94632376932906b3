#pragma once
// A benchmark program's goals printed under its table: each goal's figure beside its baseline,
// both measured in the same run of the program (so a loaded machine slows both alike), with the
// ratio and whether the goal is met.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace murvi::bench {

// The repetitions of a figure a goal reads, which takes their median. runWithGoals runs them in
// random order among the other benchmarks', so a slow spell of a shared machine falls on one
// repetition of a figure and of its baseline alike rather than on a whole figure of one of them.
inline constexpr int kRepetitions = 5;

// The console table, keeping each benchmark's figures: the real time of one run in
// milliseconds and its counters, from the median of its repetitions where it has several.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) {
        failures_.push_back(run.benchmark_name() + ": " + run.error_message);
        continue;
      }
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // "BM_Name", or "BM_Name/10" for a benchmark run with an argument.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      // A median replaces whatever single repetition was kept before it.
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      if (!median && figures_.count(name) && figures_[name].fromMedian) continue;
      Figures& f = figures_[name];
      f.fromMedian = median;
      f.milliseconds = run.GetAdjustedRealTime() * toMilliseconds(run.time_unit);
      for (const auto& [key, counter] : run.counters) f.counters[key] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::optional<double> milliseconds(const std::string& benchmark) const {
    auto it = figures_.find(benchmark);
    if (it == figures_.end()) return std::nullopt;
    return it->second.milliseconds;
  }

  // A counter's value; none when the benchmark did not run or the value is unknown (negative).
  std::optional<double> counter(const std::string& benchmark, const std::string& name) const {
    auto it = figures_.find(benchmark);
    if (it == figures_.end()) return std::nullopt;
    auto c = it->second.counters.find(name);
    if (c == it->second.counters.end() || c->second < 0) return std::nullopt;
    return c->second;
  }

  // "BM_Name/repeats:5: the monitor started no session", one for each run that failed.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  struct Figures {
    bool fromMedian = false;
    double milliseconds = 0;
    std::map<std::string, double> counters;
  };

  static double toMilliseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1;
      case benchmark::kSecond:
        return 1e3;
    }
    return 1;
  }

  std::map<std::string, Figures> figures_;
  std::vector<std::string> failures_;
};

// "<what>: 3.10 ms, 1.52x /bin/true (2.04 ms); goal <= 2x: met"
inline void printRatioGoal(const std::string& what, std::optional<double> figure,
                           const std::string& baselineName, std::optional<double> baseline,
                           const std::string& unit, double maximumRatio) {
  if (!figure || !baseline || *baseline <= 0) return;
  const double ratio = *figure / *baseline;
  std::printf("GOAL %s: %.3g %s, %.2fx %s (%.3g %s); goal <= %gx: %s\n", what.c_str(), *figure,
              unit.c_str(), ratio, baselineName.c_str(), *baseline, unit.c_str(), maximumRatio,
              ratio <= maximumRatio ? "met" : "NOT MET");
}

// "FIGURE <what>: 3.10 ms, 1.52x /bin/true (2.04 ms)": a ratio worth knowing that no goal holds
// (a baseline that does less than the figure's work).
inline void printRatioFigure(const std::string& what, std::optional<double> figure,
                             const std::string& baselineName, std::optional<double> baseline,
                             const std::string& unit) {
  if (!figure || !baseline || *baseline <= 0) return;
  std::printf("FIGURE %s: %.3g %s, %.2fx %s (%.3g %s)\n", what.c_str(), *figure, unit.c_str(),
              *figure / *baseline, baselineName.c_str(), *baseline, unit.c_str());
}

// "<what>: 5800 kB (/bin/true 1072 kB, 5.41x); goal < 6144 kB: met"
inline void printLimitGoal(const std::string& what, std::optional<double> figure,
                           const std::string& baselineName, std::optional<double> baseline,
                           const std::string& unit, double limit) {
  if (!figure) return;
  // Whole numbers for large figures (kilobytes), three digits for small ones (milliseconds), so
  // that 16.7 ms is not printed as 17.
  const auto text = [](double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, value < 100 ? "%.3g" : "%.0f", value);
    return std::string(buffer);
  };
  std::printf("GOAL %s: %s %s", what.c_str(), text(*figure).c_str(), unit.c_str());
  if (baseline && *baseline > 0) {
    std::printf(" (%s %s %s, %.2fx)", baselineName.c_str(), text(*baseline).c_str(), unit.c_str(),
                *figure / *baseline);
  }
  std::printf("; goal < %s %s: %s\n", text(limit).c_str(), unit.c_str(),
              *figure < limit ? "met" : "NOT MET");
}

// The benchmark program's main: runs the benchmarks the command line selects, then prints the
// goals from their figures. The repetitions of a goal and its baseline are interleaved unless
// the command line says otherwise, so that a change of load on the machine falls on both.
inline int runWithGoals(int argc, char** argv,
                        const std::function<void(const GoalReporter&)>& goals) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  goals(reporter);
  // A goal whose benchmark failed has no figure, so its GOAL line is missing: say so, and fail,
  // rather than let a shorter list of goals read as all of them met.
  for (const auto& failure : reporter.failures()) std::printf("NOT MEASURED %s\n", failure.c_str());
  std::fflush(stdout);
  benchmark::Shutdown();
  return reporter.failures().empty() ? 0 : 1;
}

}  // namespace murvi::bench
