// Evaluating and rendering to HTML a screen that lists 50 profile summary rows, each beside
// its weekly chart, as the home dashboard's profile list does. The goal is one frame of a 60 Hz
// display: "frame_ms" is the frame's thread CPU time (other work on a shared machine does not
// count in it), printed beside the budget "goal_ms" as "goal_ratio"; at most 1 meets the goal.
#include <benchmark/benchmark.h>

#include "app/insights/profile_usage_mini_bar_chart.h"
#include "app/ui/profile_summary_row.h"
#include "app/ui/theme_manager.h"
#include "bench/machine_clock.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/ui.h"

namespace {

using murvi::bench::threadCpuMilliseconds;

using namespace platform::ui;
using murvi::BlockedProfiles;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

std::vector<BlockedProfiles::Ptr> makeProfiles(int count) {
  std::vector<BlockedProfiles::Ptr> profiles;
  const auto now = platform::foundation::Clock::now();
  for (int i = 0; i < count; ++i) {
    BlockedProfiles::Parameters p;
    p.name = "Profile " + std::to_string(i);
    p.blockingStrategyId = "NFCBlockingStrategy";
    p.selectedActivity.applicationTokens.insert(
        platform::screentime::ApplicationToken::forIdentifier("app" + std::to_string(i)));
    p.enableBreaks = i % 2 == 0;
    p.enableStrictMode = i % 3 == 0;
    if (i % 4 == 0)
      p.schedule = murvi::BlockedProfileSchedule{
          {murvi::kAllWeekdays.begin(), murvi::kAllWeekdays.end()}, 9, 0, 17, 0};
    auto profile = BlockedProfiles::create(p);
    for (int day = 1; day <= 5; ++day) {
      auto s = murvi::BlockedProfileSession::create("bench", profile, false);
      s->setStartTime(now.addingTimeInterval(-86400.0 * day));
      s->setEndTime(now.addingTimeInterval(-86400.0 * day + 900.0 * day));
    }
    profiles.push_back(profile);
  }
  return profiles;
}

struct ProfileList {
  std::vector<BlockedProfiles::Ptr> profiles;
  View body(Context&) const {
    return ScrollView(
        VStack({ForEach(
                   profiles, [](const BlockedProfiles::Ptr& p) { return p->id().uuidString(); },
                   [](const BlockedProfiles::Ptr& p) {
                     return HStack({murvi::ProfileSummaryContent{p}.view(),
                                    murvi::ProfileUsageMiniBarChart{p}.view().frame(90, 60)});
                   })},
               HorizontalAlignment::leading, 12));
  }
};

void BM_ProfileListEvaluateAndRender(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(platform::foundation::Date(794000000));
  platform::foundation::RunLoop::main().reset();
  Runtime runtime(embed(ProfileList{makeProfiles(50)}));
  runtime.environmentObject(murvi::ThemeManager::shared());
  HtmlRenderer renderer;
  std::size_t bytes = 0;
  double evaluateMilliseconds = 0, renderMilliseconds = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    runtime.invalidate();
    runtime.update();
    const double evaluated = threadCpuMilliseconds();
    std::string html = renderer.render(runtime.tree());
    bytes = html.size();
    benchmark::DoNotOptimize(html);
    renderMilliseconds += threadCpuMilliseconds() - evaluated;
    evaluateMilliseconds += evaluated - start;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double frame = (evaluateMilliseconds + renderMilliseconds) / iterations;
  // The two halves apart, to show where a frame's time goes.
  state.counters["evaluate_ms"] = evaluateMilliseconds / iterations;
  state.counters["render_ms"] = renderMilliseconds / iterations;
  state.counters["htmlBytes"] = static_cast<double>(bytes);
  state.counters["frame_ms"] = frame;
  state.counters["goal_ms"] = kFrameBudgetMs;
  state.counters["goal_ratio"] = frame / kFrameBudgetMs;
  platform::foundation::RunLoop::main().reset();
}
BENCHMARK(BM_ProfileListEvaluateAndRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
