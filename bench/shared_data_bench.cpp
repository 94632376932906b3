// The read-modify-write of the profile snapshot map that every profile save and session start
// does: read the whole map, replace one profile's entry, write the whole map back (with its two
// control reloads), on a device with 50 profiles.

#include <benchmark/benchmark.h>

#include "core/model/shared_data.h"
#include "platform/foundation/device_directory.h"

namespace {
namespace foundation = platform::foundation;
using murvi::SharedData;

SharedData::ProfileSnapshot profile(int index) {
  SharedData::ProfileSnapshot p;
  p.name = "Profile " + std::to_string(index);
  p.order = index;
  p.blockingStrategyId = "NFCTimerBlockingStrategy";
  p.strategyData = foundation::dataFromString(R"({"durationInMinutes":60,"hideStopButton":false})");
  p.enableBreaks = true;
  p.breakTimeInMinutes = 15;
  p.allowMultipleBreaks = true;
  p.enableMacSync = false;
  p.domains = std::vector<std::string>{"news.example.com", "video.example.com"};
  for (int i = 0; i < 10; ++i) {
    p.selectedActivity.applicationTokens.insert(
        platform::screentime::ApplicationToken::forIdentifier("com.example.app" +
                                                              std::to_string(i)));
  }
  p.physicalUnblockItems = std::vector<murvi::PhysicalUnblockItem>{
      {foundation::UUID(), "Desk", murvi::PhysicalUnblockItem::PhysicalUnblockType::nfc, "04:AA"}};
  p.schedule = murvi::BlockedProfileSchedule{
      {murvi::Weekday::monday, murvi::Weekday::friday}, 9, 0, 17, 0, foundation::Date(790000000)};
  return p;
}

void BM_ProfileSnapshotsReadModifyWrite(benchmark::State& state) {
  foundation::ScopedDeviceDirectory device;
  SharedData::ProfileSnapshotMap map;
  std::vector<std::string> ids;
  for (int i = 0; i < state.range(0); ++i) {
    auto p = profile(i);
    ids.push_back(p.id.uuidString());
    map.emplace(ids.back(), p);
  }
  SharedData::setProfileSnapshots(map);

  std::size_t round = 0;
  for (auto _ : state) {
    auto snapshots = SharedData::profileSnapshots();
    auto& entry = snapshots.at(ids[round++ % ids.size()]);
    entry.updatedAt = entry.updatedAt.addingTimeInterval(1);
    SharedData::setProfileSnapshots(snapshots);
  }
  if (SharedData::profileSnapshots().size() != map.size()) state.SkipWithError("profiles lost");
}
BENCHMARK(BM_ProfileSnapshotsReadModifyWrite)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
