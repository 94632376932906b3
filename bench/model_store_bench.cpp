// The model store with years of history: the running-session lookup, the profile list, and
// opening the store (schema check and legacy migration) as every launch does.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/strategies/shared_model_container.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace {

using namespace murvi;
namespace foundation = platform::foundation;

// Sessions are dealt out to the profiles in turn, so 10,000 ended sessions give each profile 50
// and 100,000 give each 500.
constexpr int kProfiles = 200;

// The filled devices, removed when the benchmark ends.
struct Devices : std::map<int, std::filesystem::path> {
  // Runs at normal process exit, as the one instance is a static inside deviceWith; a killed run
  // leaves its directories behind.
  ~Devices() {
    for (auto& [size, dir] : *this) std::filesystem::remove_all(dir);
  }
};

// One device per history size, filled once: `endedSessions` ended sessions spread over the
// profiles and one running session.
const std::filesystem::path& deviceWith(int endedSessions) {
  // Static, so a benchmark function the library calls several times, or another one asking for the
  // same size, finds the device already filled.
  static Devices devices;
  auto it = devices.find(endedSessions);
  // A hit leaves the current device directory alone, which is why each benchmark passes the
  // returned path to DeviceDirectory::use itself.
  if (it != devices.end()) return it->second;
  auto dir =
      std::filesystem::temp_directory_path() /
      ("murvi-model-bench-" + std::to_string(::getpid()) + "-" + std::to_string(endedSessions));
  // A directory left by an earlier process with the same pid would otherwise add its sessions to
  // this history.
  std::filesystem::remove_all(dir);
  foundation::DeviceDirectory::use(dir);
  foundation::Clock::freeze(foundation::Date(757850400));
  auto container = openModelContainer();
  auto& context = container->mainContext();
  std::vector<BlockedProfiles::Ptr> profiles;
  for (int i = 0; i < kProfiles; ++i) {
    BlockedProfiles::Parameters in;
    in.name = "Profile " + std::to_string(i);
    in.blockingStrategyId = "ManualBlockingStrategy";
    // Only seven values for 200 profiles, so 28 or 29 profiles share each order and the list has
    // many ties.
    in.order = i % 7;
    in.domains = std::vector<std::string>{"news.example", "video.example"};
    profiles.push_back(BlockedProfiles::create(in));
    context.insert(profiles.back());
  }
  // Four years of 365 days hold 105,120 steps of 1,200 seconds, so even the last of 100,000
  // sessions ends about 71 days before the frozen now. A larger history would run past it.
  const double start = 757850400 - 4.0 * 365 * 86400;
  for (int i = 0; i < endedSessions; ++i) {
    auto s =
        BlockedProfileSession::create("ManualBlockingStrategy", profiles[i % kProfiles], false);
    // A session lasts 900 of its 1,200 seconds, so no two ended sessions overlap.
    s->setStartTime(foundation::Date(start + i * 1200.0));
    s->setEndTime(foundation::Date(start + i * 1200.0 + 900));
  }
  // Gets no end time, which keeps it running: BM_MostRecentActiveSession reports an error if it
  // finds none.
  BlockedProfileSession::create("ManualBlockingStrategy", profiles[3], false);
  context.save();
  // The reference stays valid when other sizes are added later, since a std::map does not move its
  // elements.
  return devices.emplace(endedSessions, dir).first->second;
}

void BM_MostRecentActiveSession(benchmark::State& state) {
  foundation::DeviceDirectory::use(deviceWith(static_cast<int>(state.range(0))));
  // Opened before the loop, so the figure holds the lookup alone and not the opening of the store.
  auto container = openModelContainer();
  for (auto _ : state) {
    auto running = BlockedProfileSession::mostRecentActiveSession(container->mainContext());
    if (!running) state.SkipWithError("no running session");
    benchmark::DoNotOptimize(running);
  }
}
BENCHMARK(BM_MostRecentActiveSession)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_ProfileList(benchmark::State& state) {
  foundation::DeviceDirectory::use(deviceWith(static_cast<int>(state.range(0))));
  auto container = openModelContainer();
  for (auto _ : state) {
    auto list = BlockedProfiles::fetchProfiles(container->mainContext());
    if (list.size() != kProfiles) state.SkipWithError("wrong profile count");
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ProfileList)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A fresh process's first use: open, check the schema, run the legacy migration.
void BM_OpenStoreWithMigration(benchmark::State& state) {
  foundation::DeviceDirectory::use(deviceWith(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // The container goes out of scope within the iteration, so letting go of it is timed along
    // with the opening.
    auto container = SharedModelContainer::make();
    benchmark::DoNotOptimize(container);
  }
}
BENCHMARK(BM_OpenStoreWithMigration)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
