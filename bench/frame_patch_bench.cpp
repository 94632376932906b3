// What the host does with an app frame that changes one row of a 50-row list. The page receives
// a patch, not the whole screen: it should stay under 5% of the frame's bytes. The host takes the
// frame of nodes into its table and draws the screen: before, the whole tree drawn again and
// diffed as HTML; now only the changed nodes and those above them drawn, the rest copied from the
// last drawing. The goal: a one-row frame costs the host under a fifth of drawing the whole screen.
#include <benchmark/benchmark.h>

#include <memory>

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

// Both ways of drawing, step for step, each frame followed by the page's patch.
void BM_HostFrame(benchmark::State& state) {
  const bool changedOnly = state.range(0) == 1;
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(700000000));
  const Frames frames = oneRowFrames();
  platform::app::FrameTable table;
  if (changedOnly) table.trackChanges();
  HtmlRenderCache cache;
  const HtmlRenderer renderer;
  auto draw = [&](const platform::app::protocol::Frame& frame) {
    table.apply(frame);
    // Before, the host also wrote the whole tree out for each frame; now only for a reader.
    if (!changedOnly) {
      benchmark::DoNotOptimize(table.tree());
      return renderer.render(table.node());
    }
    std::vector<std::string> redrawn;
    Node root = table.node(redrawn);
    for (const auto& id : redrawn) cache.forget(id);
    return renderer.render(root, cache);
  };
  std::string shown = draw(frames.first);
  bool on = false;
  for (auto _ : state) {
    on = !on;
    std::string html = draw(on ? frames.on : frames.off);
    auto patch = murvi::device::framePatch(shown, html);
    benchmark::DoNotOptimize(patch);
    shown = std::move(html);
  }
  state.counters["frame_bytes"] = static_cast<double>(shown.size());
  state.counters["nodes_drawn"] = changedOnly ? static_cast<double>(cache.drawnNodes()) : -1;
}
BENCHMARK(BM_HostFrame)
    ->ArgName("changed_nodes_only")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
