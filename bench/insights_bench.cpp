// The insights of one profile with ten years of daily sessions (about 3,650): the week and
// month summaries the charts compute on every draw, the all-time metrics the screen computes
// once, and the CSV export of every session. Then the insights sheet as the user gets it, on a
// device of 100 profiles each with ten years of weekly sessions beside the shown profile's
// daily ones: the whole program's window (the home screen beneath the sheet included), its
// thread CPU time from the input to the frames written for the host, for opening the sheet
// from the home screen and for a frame of the open sheet (another week chosen). The goal of
// each is one frame of a 60 Hz display.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/insights/monthly_insights_util.h"
#include "app/insights/profile_insights_content.h"
#include "app/insights/profile_insights_util.h"
#include "app/insights/session_csv_export.h"
#include "app/insights/weekly_insights_util.h"
#include "app/shell/murvi_app.h"
#include "app/ui/theme_manager.h"
#include "bench/goal_report.h"
#include "bench/machine_clock.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/app/frame_encoder.h"
#include "platform/app/host_message.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "platform/ui/runtime.h"

namespace {

using murvi::bench::threadCpuMilliseconds;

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
using murvi::bench::kRepetitions;

// Ten years at 100 profiles: the shown profile's daily sessions and 99 others' weekly ones
// (some 55,000 sessions in the store). The shown profile comes first on the home screen.
struct HundredProfiles : TenYearDevice {
  murvi::BlockedProfiles::Ptr shown;

  HundredProfiles() {
    for (int p = 0; p < 100; ++p) {
      auto profile = addProfile("Profile " + std::to_string(p), p == 0 ? 1 : 7, 60 * p, 0);
      profile->setOrder(p);
      if (p == 0) shown = profile;
    }
    container->mainContext().save();
  }
};

// The program's window on that device, on its home screen, as the host runs it: every update
// writes the frame the host gets (after the first, only what changed).
struct InsightsProgram {
  // Made before the device and the program, and gone after them: a reset after the program is
  // made would drop what it has already posted to the run loop, and a runtime that posted an
  // update waits for it to run, so its later changes would only be evaluated at the next tap.
  struct MainThread {
    MainThread() {
      platform::foundation::RunLoop::main().reset();
      platform::app::Application::shared().reset();
      platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
    }
    ~MainThread() {
      platform::app::Application::shared().reset();
      platform::foundation::RunLoop::main().reset();
    }
  } mainThread;
  HundredProfiles device;
  std::unique_ptr<murvi::MurviApp> app =
      std::make_unique<murvi::MurviApp>(device.container->mainContext());
  platform::app::FrameEncoder frames;
  std::size_t framesWritten = 0;
  std::size_t bytesWritten = 0;

  bool showsHome() {
    platform::ui::Inspector ui(app->runtime());
    ui.settle();
    app->runtime().onUpdate([this](const platform::ui::Node& tree) {
      bytesWritten += frames.encodeText(tree).toLine().size();
      ++framesWritten;
    });
    frames.encodeText(app->runtime().tree());
    return ui.hasIdentifier("homeDashboard");
  }

  // An input as the host delivers it, and what the run loop does after it: the thread CPU
  // milliseconds until the program is idle again.
  double input(const std::string& node, const std::string& action = "tap") {
    const double start = threadCpuMilliseconds();
    app->runtime().dispatch(platform::ui::InputMessage{node, action, {}});
    platform::foundation::RunLoop::main().runUntilIdle();
    return threadCpuMilliseconds() - start;
  }

  std::string idOf(const std::string& identifier) {
    platform::ui::Inspector ui(app->runtime());
    auto ref = ui.findIdentifier(identifier);
    return ref.exists() ? ref.id() : std::string();
  }
};

void reportFrames(benchmark::State& state, double milliseconds, const InsightsProgram& program) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = milliseconds / iterations;
  state.counters["frames"] = static_cast<double>(program.framesWritten) / iterations;
  state.counters["frame_bytes"] = static_cast<double>(program.bytesWritten) / iterations;
}

// A tap on the shown profile's chart on the home screen, until the sheet's frame is written; the
// sheet is closed again, untimed, so that every tap opens it anew. With `afterASession`, a session
// of the shown profile ends between two openings, untimed, as when the user opens the sheet after
// a session: the store has moved, so nothing read for the sheet before may be taken as it was.
// Without it the store stays as it was, as when the sheet is opened again and again.
void openInsightsSheet(benchmark::State& state, bool afterASession) {
  InsightsProgram program;
  if (!program.showsHome()) return state.SkipWithError("the program does not show its home");
  const auto& shown = program.device.shown;
  const std::string chart = program.idOf("profileChart." + shown->id().uuidString());
  if (chart.empty()) return state.SkipWithError("the profile's chart is not on the home screen");
  auto& context = program.device.container->mainContext();
  double milliseconds = 0;
  std::size_t framesBefore = 0, bytesBefore = 0;
  std::shared_ptr<murvi::BlockedProfileSession> ended;
  int round = 0;
  for (auto _ : state) {
    if (afterASession) {
      state.PauseTiming();
      // A short session earlier today, in place of the one the round before added, so that the
      // sheet shows as much each time: the store moves, what it shows stays the same size.
      if (ended) context.deleteModel(ended);
      ended = murvi::BlockedProfileSession::create("tag", shown, false);
      const Date start = platform::foundation::Clock::now().addingTimeInterval(-7200.0 - round++);
      ended->setStartTime(start);
      ended->setEndTime(start.addingTimeInterval(600));
      context.save();
      // The host's next tick: the home screen shows the store's change before the tap.
      program.app->runtime().checkForChanges();
      platform::foundation::RunLoop::main().runUntilIdle();
      state.ResumeTiming();
    }
    program.framesWritten = framesBefore;
    program.bytesWritten = bytesBefore;
    milliseconds += program.input(chart);
    framesBefore = program.framesWritten;
    bytesBefore = program.bytesWritten;
    state.PauseTiming();
    const std::string close = program.idOf("insightsClose");
    if (close.empty()) return state.SkipWithError("the insights sheet did not open");
    program.input(close);
    state.ResumeTiming();
  }
  reportFrames(state, milliseconds, program);
}

void BM_InsightsSheetOpenAfterASessionTenYearsHundredProfiles(benchmark::State& state) {
  openInsightsSheet(state, true);
}
BENCHMARK(BM_InsightsSheetOpenAfterASessionTenYearsHundredProfiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

void BM_InsightsSheetOpenAgainTenYearsHundredProfiles(benchmark::State& state) {
  openInsightsSheet(state, false);
}
BENCHMARK(BM_InsightsSheetOpenAgainTenYearsHundredProfiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

// With the sheet open, another week chosen in its filter: last week, then this week again.
void BM_InsightsSheetFrameTenYearsHundredProfiles(benchmark::State& state) {
  InsightsProgram program;
  if (!program.showsHome()) return state.SkipWithError("the program does not show its home");
  const std::string chart = program.idOf("profileChart." + program.device.shown->id().uuidString());
  if (chart.empty()) return state.SkipWithError("the profile's chart is not on the home screen");
  program.input(chart);
  const std::string weeks[] = {program.idOf("filter.Last Week"), program.idOf("filter.This Week")};
  if (weeks[0].empty() || weeks[1].empty())
    return state.SkipWithError("the insights sheet shows no week filter");
  program.framesWritten = program.bytesWritten = 0;
  double milliseconds = 0;
  std::size_t round = 0;
  for (auto _ : state) milliseconds += program.input(weeks[round++ % 2]);
  reportFrames(state, milliseconds, program);
}
BENCHMARK(BM_InsightsSheetFrameTenYearsHundredProfiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  return murvi::bench::runWithGoals(argc, argv, [](const murvi::bench::GoalReporter& report) {
    murvi::bench::printLimitGoal(
        "insights sheet opened from the home screen after a session ended, 10 years at 100 "
        "profiles (app thread CPU from the tap to the frame written for the host)",
        report.counter("BM_InsightsSheetOpenAfterASessionTenYearsHundredProfiles", "frame_ms"), "",
        std::nullopt, "ms", kFrameBudgetMs);
    // What was read for the sheet may be taken again here, so this is no goal's measure.
    if (auto again = report.counter("BM_InsightsSheetOpenAgainTenYearsHundredProfiles", "frame_ms"))
      std::printf(
          "FIGURE insights sheet opened again from the home screen, the store unchanged, 10 years "
          "at 100 profiles (app thread CPU from the tap to the frame written for the host): "
          "%.3g ms\n",
          *again);
    murvi::bench::printLimitGoal(
        "insights sheet frame over the home screen, 10 years at 100 profiles (app thread CPU "
        "from the input to the frame written for the host)",
        report.counter("BM_InsightsSheetFrameTenYearsHundredProfiles", "frame_ms"), "",
        std::nullopt, "ms", kFrameBudgetMs);
  });
}
