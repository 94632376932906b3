// What the host does with an app frame that changes one row of a 50-row list. The page receives
// a patch, not the whole screen: it should stay under 5% of the frame's bytes. The host takes the
// frame of nodes into its table and draws the screen: before, the whole tree written out, drawn
// again and diffed as HTML; now only the changed nodes and those above them drawn, the rest
// copied from the last drawing. GOAL: a one-row frame costs the host at most a quarter of the
// whole-screen way, both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

#include "device/frame_patch.h"
#include "platform/app/frame_encoder.h"
#include "platform/app/frame_table.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform::ui;
using platform::foundation::Date;

struct ProfileList {
  std::shared_ptr<int> changedRow;
  View body(Context&) const {
    std::vector<View> rows;
    for (int i = 0; i < 50; ++i) {
      std::string status = i == *changedRow ? "Active since 09:41" : "Blocks 12 apps";
      rows.push_back(
          HStack({SystemImage(i % 3 ? "lock.fill" : "hourglass").foreground(Color::purple()),
                  VStack({Text("Profile " + std::to_string(i)).font(Font::headline()),
                          Text(status).font(Font::caption()).foreground(Color::secondary())},
                         HorizontalAlignment::leading, 2),
                  Spacer(),
                  Toggle("Active", Binding<bool>::constant(i == *changedRow)).labelsHidden()})
              .padding(12)
              .identifier("row." + std::to_string(i)));
    }
    return NavigationStack(List(std::move(rows)).navigationTitle("Profiles"));
  }
};

std::string render(int changedRow) {
  Runtime runtime(embed(ProfileList{std::make_shared<int>(changedRow)}));
  runtime.update();
  return HtmlRenderer().render(runtime.tree());
}

void BM_OneRowChangePatch(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  std::string before = render(-1);
  std::string after = render(17);
  std::size_t patchBytes = 0;
  for (auto _ : state) {
    auto patch = murvi::device::framePatch(before, after);
    patchBytes = patch.dump().size();
    benchmark::DoNotOptimize(patch);
  }
  state.counters["frame_bytes"] = static_cast<double>(after.size());
  state.counters["patch_bytes"] = static_cast<double>(patchBytes);
  state.counters["patch_percent"] = 100.0 * static_cast<double>(patchBytes) / after.size();
  state.counters["goal_percent"] = 5.0;
}
BENCHMARK(BM_OneRowChangePatch)->Unit(benchmark::kMicrosecond);

// The frames the app sends as row 17 turns on and off: the first whole, then one each way.
struct Frames {
  platform::app::protocol::Frame first, on, off;
};

Frames oneRowFrames() {
  auto row = std::make_shared<int>(-1);
  Runtime runtime(embed(ProfileList{row}));
  platform::app::FrameEncoder encoder;
  auto next = [&](int changed) {
    *row = changed;
    runtime.invalidate();
    runtime.update();
    return encoder.encode(runtime.tree());
  };
  Frames f;
  f.first = next(-1);
  f.on = next(17);
  f.off = next(-1);
  return f;
}

// The host's side of the page for one way of drawing: each step takes the next frame, draws
// the screen and finds the page's patch.
class HostScreen {
 public:
  HostScreen(const Frames& frames, bool changedOnly) : frames_(frames), changedOnly_(changedOnly) {
    if (changedOnly_) table_.trackChanges();
    shown_ = draw(frames_.first);
  }

  void step() {
    on_ = !on_;
    std::string html = draw(on_ ? frames_.on : frames_.off);
    auto patch = murvi::device::framePatch(shown_, html);
    benchmark::DoNotOptimize(patch);
    shown_ = std::move(html);
  }
  std::size_t bytes() const { return shown_.size(); }
  std::size_t nodesDrawn() const { return cache_.drawnNodes(); }

 private:
  std::string draw(const platform::app::protocol::Frame& frame) {
    table_.apply(frame);
    // Before, the host also wrote the whole tree out for each frame; now only for a reader.
    if (!changedOnly_) {
      benchmark::DoNotOptimize(table_.tree());
      return renderer_.render(table_.node());
    }
    std::vector<std::string> redrawn;
    Node root = table_.node(redrawn);
    for (const auto& id : redrawn) cache_.forget(id);
    return renderer_.render(root, cache_);
  }

  const Frames& frames_;
  const bool changedOnly_;
  platform::app::FrameTable table_;
  HtmlRenderCache cache_;
  const HtmlRenderer renderer_;
  std::string shown_;
  bool on_ = false;
};

void BM_HostFrame(benchmark::State& state) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  const Frames frames = oneRowFrames();
  HostScreen screen(frames, state.range(0) == 1);
  for (auto _ : state) screen.step();
  state.counters["frame_bytes"] = static_cast<double>(screen.bytes());
  state.counters["nodes_drawn"] = static_cast<double>(screen.nodesDrawn());
}
BENCHMARK(BM_HostFrame)
    ->ArgName("changed_nodes_only")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

double threadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The host's CPU for an app frame that changes one row, beside the whole-screen way in the
// same run, the two taking turns a batch of frames at a time so that load falls on both alike.
void printGoal() {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  const Frames frames = oneRowFrames();
  HostScreen whole(frames, false), changed(frames, true);
  constexpr int kRounds = 20, kFrames = 50;
  double wholeCpu = 0, changedCpu = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (auto [screen, total] : {std::pair{&whole, &wholeCpu}, std::pair{&changed, &changedCpu}}) {
      const double start = threadCpuMicroseconds();
      for (int i = 0; i < kFrames; ++i) screen->step();
      *total += threadCpuMicroseconds() - start;
    }
  }
  const double perWhole = wholeCpu / (kRounds * kFrames);
  const double perChanged = changedCpu / (kRounds * kFrames);
  const double percent = 100.0 * perChanged / perWhole;
  constexpr double kGoalPercent = 25;
  std::printf(
      "GOAL host CPU per app frame changing one row of 50 (%zu B screen): %.0f us, the whole "
      "screen drawn again %.0f us (%.1f %%); goal <= %.0f %%: %s\n",
      changed.bytes(), perChanged, perWhole, percent, kGoalPercent,
      percent <= kGoalPercent ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printGoal();
  return 0;
}
