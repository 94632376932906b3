// Evaluating and rendering to HTML a screen with a list of 50 rows of mixed content (symbols,
// styled texts, a timer text, a progress ring, a toggle and swipe actions per row). A frame of
// it should take no more than 2 ms; the counters give each run's time per frame beside that
// goal and beside the time before node properties and modifiers were shared.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform::ui;
using platform::foundation::Date;

constexpr double kGoalMs = 2.0;
// Evaluating and rendering one frame before properties and modifiers were shared (median of
// five runs on the eight-core development machine under the usual shared load).
constexpr double kBaselineMs = 9.1;

// Time per frame, against the goal and against the baseline.
void reportFrameTime(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count() /
                    static_cast<double>(state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["goal_ms"] = kGoalMs;
  state.counters["x_goal"] = ms / kGoalMs;
  state.counters["baseline_ms"] = kBaselineMs;
  state.counters["x_baseline"] = ms / kBaselineMs;
}

struct Row {
  int index = 0;
  View body(Context& ctx) const {
    auto on = ctx.state<bool>("on", index % 2 == 0);
    Date start(700000000 - index * 60);
    return HStack({
                      SystemImage(index % 3 ? "lock.fill" : "hourglass")
                          .font(Font::title3())
                          .foreground(Color::purple()),
                      VStack({Text("Profile " + std::to_string(index)).font(Font::headline()),
                              Text({TextRun::plain("Blocks 12 apps · "),
                                    TextRun::linked("Details", "https://example.org")})
                                  .font(Font::caption())
                                  .foreground(Color::secondary())},
                             HorizontalAlignment::leading, 2),
                      Spacer(),
                      TimerText(start, start.addingTimeInterval(3600)).monospacedDigit(),
                      TimerProgressView(start, start.addingTimeInterval(3600))
                          .progressViewStyle("circular")
                          .frame(24, 24),
                      Toggle("Active", on).labelsHidden(),
                  })
        .padding(12)
        .background(Material::ultraThin, RoundedRectangle(16, true))
        .swipeActions({Button(
            "Delete", [] {}, ButtonRole::destructive)})
        .identifier("row-" + std::to_string(index));
  }
};

struct Screen {
  View body(Context&) const {
    std::vector<int> rows(50);
    for (int i = 0; i < 50; ++i) rows[i] = i;
    return NavigationStack(
        List({ForEach(
                 rows, [](int i) { return i; }, [](int i) { return embed(Row{i}); })})
            .navigationTitle("Profiles"));
  }
};

void BM_EvaluateAndRenderFiftyRows(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  Runtime runtime(embed(Screen{}));
  HtmlRenderer renderer;
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    runtime.update();
    std::string html = renderer.render(runtime.tree());
    bytes = html.size();
    benchmark::DoNotOptimize(html);
  }
  reportFrameTime(state, std::chrono::steady_clock::now() - start);
  state.counters["html_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EvaluateAndRenderFiftyRows)->Unit(benchmark::kMillisecond);

void BM_EvaluateOnlyFiftyRows(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  Runtime runtime(embed(Screen{}));
  for (auto _ : state) {
    runtime.update();
    benchmark::DoNotOptimize(runtime.tree());
  }
}
BENCHMARK(BM_EvaluateOnlyFiftyRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
