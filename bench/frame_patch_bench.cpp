// What the phone page receives when one row of a 50-row list changes: the whole screen's HTML
// against the patch the host sends instead, and the time the host takes to find it. The patch
// should stay under 5% of the frame's bytes.
#include <benchmark/benchmark.h>

#include "device/frame_patch.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform::ui;
using platform::foundation::Date;

struct ProfileList {
  int changedRow = -1;
  View body(Context&) const {
    std::vector<View> rows;
    for (int i = 0; i < 50; ++i) {
      std::string status = i == changedRow ? "Active since 09:41" : "Blocks 12 apps";
      rows.push_back(
          HStack({SystemImage(i % 3 ? "lock.fill" : "hourglass").foreground(Color::purple()),
                  VStack({Text("Profile " + std::to_string(i)).font(Font::headline()),
                          Text(status).font(Font::caption()).foreground(Color::secondary())},
                         HorizontalAlignment::leading, 2),
                  Spacer(),
                  Toggle("Active", Binding<bool>::constant(i == changedRow)).labelsHidden()})
              .padding(12)
              .identifier("row." + std::to_string(i)));
    }
    return NavigationStack(List(std::move(rows)).navigationTitle("Profiles"));
  }
};

std::string render(int changedRow) {
  Runtime runtime(embed(ProfileList{changedRow}));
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

}  // namespace

BENCHMARK_MAIN();
