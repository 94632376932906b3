// Evaluating and rendering to HTML a screen with a list of 50 rows of mixed content (symbols,
// styled texts, a timer text, a progress ring, a toggle and swipe actions per row). A frame of
// it should take no more than 2 ms. "frame_ms" is the frame's thread CPU time (other work on a
// shared machine counts less in it), printed beside the goal and beside a reference run in the
// same process: the same rows written as one JSON document and dumped, a workload our code does
// not change, so "x_reference" compares runs made under different loads.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/goal_report.h"
#include "bench/machine_clock.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/ui.h"

namespace {

using murvi::bench::threadCpuMilliseconds;

using namespace platform::ui;
using platform::foundation::Date;

constexpr double kGoalMs = 2.0;
using murvi::bench::kRepetitions;
double referenceMs = 0;  // set by BM_ReferenceJsonOfFiftyRows once it has run

void reportFrameTime(benchmark::State& state, double cpuMilliseconds) {
  const double ms = cpuMilliseconds / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["goal_ms"] = kGoalMs;
  state.counters["x_goal"] = ms / kGoalMs;
  if (referenceMs > 0) {
    state.counters["reference_ms"] = referenceMs;
    state.counters["x_reference"] = ms / referenceMs;
  }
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
        .identifier("row." + std::to_string(index));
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

// The same list built lazily, as the product's long lists are: only the rows the window shows
// and a margin are evaluated and drawn.
struct LazyScreen {
  View body(Context&) const {
    return NavigationStack(List({LazyForEach(50, [](std::size_t i) {
                             return embed(Row{static_cast<int>(i)}).id(Json(i));
                           })}).navigationTitle("Profiles"));
  }
};

// The reference: what a row shows, as JSON values, fifty times, dumped.
void BM_ReferenceJsonOfFiftyRows(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    Json rows = Json::array();
    for (int i = 0; i < 50; ++i)
      rows.push_back(
          Json{{"id", "row-" + std::to_string(i)},
               {"symbol", i % 3 ? "lock.fill" : "hourglass"},
               {"title", "Profile " + std::to_string(i)},
               {"detail", {"Blocks 12 apps · ", "Details", "https://example.org"}},
               {"font", {{"style", "headline"}}},
               {"start", 700000000 - i * 60},
               {"padding", {{"edges", {"top", "leading", "bottom", "trailing"}}, {"length", 12}}},
               {"on", i % 2 == 0}});
    std::string text = rows.dump();
    benchmark::DoNotOptimize(text);
    cpu += threadCpuMilliseconds() - start;
  }
  referenceMs = cpu / static_cast<double>(state.iterations());
  state.counters["reference_ms"] = referenceMs;
}
BENCHMARK(BM_ReferenceJsonOfFiftyRows)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_EvaluateAndRenderFiftyRows(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  Runtime runtime(embed(Screen{}));
  HtmlRenderer renderer;
  std::size_t bytes = 0;
  double evaluateMilliseconds = 0, renderMilliseconds = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    runtime.update();
    const double evaluated = threadCpuMilliseconds();
    std::string html = renderer.render(runtime.tree());
    bytes = html.size();
    benchmark::DoNotOptimize(html);
    renderMilliseconds += threadCpuMilliseconds() - evaluated;
    evaluateMilliseconds += evaluated - start;
  }
  reportFrameTime(state, evaluateMilliseconds + renderMilliseconds);
  // The two halves apart, to show where a frame's time goes.
  const double iterations = static_cast<double>(state.iterations());
  state.counters["evaluate_ms"] = evaluateMilliseconds / iterations;
  state.counters["render_ms"] = renderMilliseconds / iterations;
  state.counters["html_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EvaluateAndRenderFiftyRows)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_EvaluateAndRenderFiftyLazyRows(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  Runtime runtime(embed(LazyScreen{}));
  HtmlRenderer renderer;
  double cpu = 0;
  std::size_t built = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    runtime.update();
    std::string html = renderer.render(runtime.tree());
    benchmark::DoNotOptimize(html);
    cpu += threadCpuMilliseconds() - start;
  }
  std::function<void(const Node&)> count = [&](const Node& n) {
    if (n.kind == "ForEach")
      for (const auto& c : n.children) built += c.kind != "LazyGap";
    for (const auto& c : n.children) count(c);
  };
  count(runtime.tree());
  reportFrameTime(state, cpu);
  state.counters["rows_built"] = static_cast<double>(built);
}
BENCHMARK(BM_EvaluateAndRenderFiftyLazyRows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

void BM_EvaluateOnlyFiftyRows(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  Runtime runtime(embed(Screen{}));
  double cpu = 0;
  for (auto _ : state) {
    const double start = threadCpuMilliseconds();
    runtime.update();
    benchmark::DoNotOptimize(runtime.tree());
    cpu += threadCpuMilliseconds() - start;
  }
  reportFrameTime(state, cpu);
}
BENCHMARK(BM_EvaluateOnlyFiftyRows)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  return murvi::bench::runWithGoals(argc, argv, [](const murvi::bench::GoalReporter& report) {
    const auto reference = report.counter("BM_ReferenceJsonOfFiftyRows", "reference_ms");
    for (const auto& [benchmark, what] :
         {std::pair{"BM_EvaluateAndRenderFiftyRows", "50 rows evaluated and rendered"},
          std::pair{"BM_EvaluateAndRenderFiftyLazyRows", "50 lazy rows evaluated and rendered"}}) {
      murvi::bench::printLimitGoal(std::string("ui list, ") + what + " (thread CPU)",
                                   report.counter(benchmark, "frame_ms"),
                                   "the rows as one JSON document", reference, "ms", kGoalMs);
    }
  });
}
