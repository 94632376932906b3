// The insights of one profile with ten years of daily sessions (about 3,650): the week and
// month summaries the charts compute on every draw, the all-time metrics the screen computes
// once, and the CSV export of every session.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/insights/monthly_insights_util.h"
#include "app/insights/profile_insights_util.h"
#include "app/insights/session_csv_export.h"
#include "app/insights/weekly_insights_util.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/time_zone.h"

namespace {

using platform::foundation::Date;

constexpr int kDays = 3650;

// A device whose store holds one profile with one 90-minute session a day for ten years,
// every fifth with a break; "now" is the day after the last session.
struct TenYears {
  platform::foundation::ScopedDeviceDirectory directory;
  platform::foundation::ScopedTimeZone zone{"America/New_York"};
  platform::foundation::ScopedFrozenClock clock{Date(800000000)};
  std::unique_ptr<platform::data::ModelContainer> container = murvi::openModelContainer();
  murvi::BlockedProfiles::Ptr profile;

  TenYears() {
    murvi::BlockedProfiles::Parameters in;
    in.name = "Deep Work";
    profile = murvi::BlockedProfiles::create(in);
    container->mainContext().insert(profile);
    for (int day = kDays; day >= 1; --day) {
      auto session = murvi::BlockedProfileSession::create("tag", profile, false);
      const Date start =
          platform::foundation::Clock::now().addingTimeInterval(-86400.0 * day + 3600 * 9);
      session->setStartTime(start);
      session->setEndTime(start.addingTimeInterval(5400));
      if (day % 5 == 0) session->setUsedBreakDurationInSeconds(600);
    }
    container->mainContext().save();
  }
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

}  // namespace

BENCHMARK_MAIN();
