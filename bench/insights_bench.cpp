// The insights of one profile with ten years of daily sessions (about 3,650): the week and
// month summaries the charts compute on every draw, the all-time metrics the screen computes
// once, and the CSV export of every session. Then the insights screen's frame, its thread CPU
// time, on a device of 100 profiles each with ten years of weekly sessions beside the shown
// profile's daily ones; its goal is one frame of a 60 Hz display.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "app/insights/monthly_insights_util.h"
#include "app/insights/profile_insights_content.h"
#include "app/insights/profile_insights_util.h"
#include "app/insights/session_csv_export.h"
#include "app/insights/weekly_insights_util.h"
#include "app/ui/theme_manager.h"
#include "bench/goal_report.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/runtime.h"

namespace {

using platform::foundation::Date;

constexpr int kDays = 3650;

// A device in New York whose "now" is the day after ten years of sessions.
struct TenYearDevice {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedTimeZone zone{"America/New_York"};
  platform::foundation::ScopedFrozenClock clock{Date(800000000)};
  std::unique_ptr<platform::data::ModelContainer> container = murvi::openModelContainer();

  // A profile with a 90-minute session every `every` days of the ten years, at 09:00 plus
  // `later` seconds; every `breakEvery`th day's with a 10-minute break (0: none). Not saved.
  murvi::BlockedProfiles::Ptr addProfile(const std::string& name, int every, double later,
                                         int breakEvery) {
    murvi::BlockedProfiles::Parameters in;
    in.name = name;
    auto profile = murvi::BlockedProfiles::create(in);
    container->mainContext().insert(profile);
    for (int day = kDays; day >= 1; day -= every) {
      auto session = murvi::BlockedProfileSession::create("tag", profile, false);
      const Date start =
          platform::foundation::Clock::now().addingTimeInterval(-86400.0 * day + 3600 * 9 + later);
      session->setStartTime(start);
      session->setEndTime(start.addingTimeInterval(5400));
      if (breakEvery > 0 && day % breakEvery == 0) session->setUsedBreakDurationInSeconds(600);
    }
    return profile;
  }
};

// One profile with one session a day, every fifth with a break.
struct TenYears : TenYearDevice {
  murvi::BlockedProfiles::Ptr profile = addProfile("Deep Work", 1, 0, 5);

  TenYears() { container->mainContext().save(); }
};

TenYears& device() {
  static TenYears shared;
  return shared;
}

void BM_WeeklySummary(benchmark::State& state) {
  murvi::WeeklyInsightsUtil util({device().profile});
  for (auto _ : state) benchmark::DoNotOptimize(util.computeWeeklySummary(util.selectedDate));
  state.counters["sessions"] = static_cast<double>(device().profile->sessions().size());
}
BENCHMARK(BM_WeeklySummary)->Unit(benchmark::kMicrosecond);

void BM_MonthlySummary(benchmark::State& state) {
  murvi::MonthlyInsightsUtil util({device().profile});
  for (auto _ : state) benchmark::DoNotOptimize(util.computeMonthlySummary(util.selectedDate));
}
BENCHMARK(BM_MonthlySummary)->Unit(benchmark::kMicrosecond);

void BM_ProfileMetrics(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        murvi::ProfileInsightsUtil::computeMetrics(*device().profile, std::nullopt, std::nullopt));
}
BENCHMARK(BM_ProfileMetrics)->Unit(benchmark::kMicrosecond);

void BM_ExportCSV(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(murvi::exportSessionsCSV(
        {device().profile->id()}, device().container->mainContext(),
        murvi::DataExportSortDirection::descending, murvi::DataExportTimeZone::local));
}
BENCHMARK(BM_ExportCSV)->Unit(benchmark::kMillisecond);

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Ten years at 100 profiles: the shown profile's daily sessions and 99 others' weekly ones
// (some 55,000 sessions in the store).
struct HundredProfiles : TenYearDevice {
  murvi::BlockedProfiles::Ptr shown;

  HundredProfiles() {
    for (int p = 0; p < 100; ++p) {
      auto profile = addProfile("Profile " + std::to_string(p), p == 0 ? 1 : 7, 60 * p, 0);
      if (p == 0) shown = profile;
    }
    container->mainContext().save();
  }
};

void BM_InsightsFrameTenYearsHundredProfiles(benchmark::State& state) {
  platform::foundation::RunLoop::main().reset();
  HundredProfiles device;
  platform::ui::Runtime runtime(platform::ui::embed(murvi::ProfileInsightsContent{
      device.shown, std::nullopt, std::nullopt, &device.container->mainContext()}));
  runtime.environmentObject(murvi::ThemeManager::shared());
  runtime.update();
  double milliseconds = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    runtime.invalidate();
    runtime.update();
    milliseconds += threadCpuMilliseconds() - start;
  }
  const double frame = milliseconds / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frame;
  state.counters["goal_ms"] = kFrameBudgetMs;
  state.counters["goal_ratio"] = frame / kFrameBudgetMs;
  platform::foundation::RunLoop::main().reset();
}
BENCHMARK(BM_InsightsFrameTenYearsHundredProfiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  murvi::bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (auto frame = reporter.counter("BM_InsightsFrameTenYearsHundredProfiles", "frame_ms")) {
    std::printf(
        "GOAL insights frame, 10 years at 100 profiles: %.3g ms of thread CPU; goal <= %.3g ms: "
        "%s\n",
        *frame, kFrameBudgetMs, *frame <= kFrameBudgetMs ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
