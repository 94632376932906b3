// The write of one profile's snapshot that every profile save and session start does: the
// profile's key of the app group replaced (with its two control reloads), on a device with 50
// profiles. Beside it, the least such a write can cost: the same snapshot serialised and
// upserted as one entry into the same kind of store, and the two reloads recorded as two rows,
// in bare SQLite. The run ends with the ratio of the two, and the write against the upsert
// alone as a figure.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/goal_report.h"
#include "bench/wake_support.h"
#include "core/model/murvi_control_kinds.h"
#include "core/model/shared_data.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"

namespace {
namespace foundation = platform::foundation;
using murvi::SharedData;

constexpr const char* kWrite = "BM_ProfileSnapshotWrite";
constexpr const char* kBaseline = "BM_RawOneEntryUpsertAndReloads";
constexpr const char* kUpsertAlone = "BM_RawOneEntryUpsert";
constexpr double kGoalRatio = 2.0;

// The weighted profile, with several breaks allowed.
SharedData::ProfileSnapshot profile(int index) {
  auto p = murvi::bench::weightedProfile(index);
  p.allowMultipleBreaks = true;
  p.enableMacSync = false;
  return p;
}

SharedData::ProfileSnapshotMap profiles(std::int64_t count) {
  SharedData::ProfileSnapshotMap map;
  for (int i = 0; i < count; ++i) {
    auto p = profile(i);
    map.emplace(p.id.uuidString(), p);
  }
  return map;
}

void BM_ProfileSnapshotWrite(benchmark::State& state) {
  foundation::ScopedDeviceDirectory device;
  auto map = profiles(state.range(0));
  std::vector<std::string> ids;
  for (const auto& [id, p] : map) ids.push_back(id);
  SharedData::setProfileSnapshots(map);

  std::size_t round = 0;
  for (auto _ : state) {
    auto& entry = map.at(ids[round++ % ids.size()]);
    entry.updatedAt = entry.updatedAt.addingTimeInterval(1);
    SharedData::setProfileSnapshot(entry.id.uuidString(), entry);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations()) *
      static_cast<std::int64_t>(foundation::encodeToData(map.begin()->second).size()));
  if (SharedData::profileSnapshots() != map) state.SkipWithError("profiles lost or stale");
}
BENCHMARK(BM_ProfileSnapshotWrite)->Arg(50)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same change when another program wrote the map since this one last did: the map is read
// and decoded again, and every entry encoded (the other program's write is not timed).
void BM_ProfileSnapshotsReadModifyWriteAfterAnotherWriter(benchmark::State& state) {
  foundation::ScopedDeviceDirectory device;
  auto map = profiles(state.range(0));
  SharedData::setProfileSnapshots(map);
  foundation::UserDefaults otherProgram(foundation::UserDefaults::group().file());
  auto bytes = foundation::encodeToData(map);
  auto& entry = map.begin()->second;
  for (auto _ : state) {
    state.PauseTiming();
    otherProgram.set(SharedData::kProfileSnapshotsKey, bytes);
    state.ResumeTiming();
    SharedData::setProfileSnapshot(entry.id.uuidString(), entry);
  }
}
BENCHMARK(BM_ProfileSnapshotsReadModifyWriteAfterAnotherWriter)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);

// The same change written the plainest way, each statement prepared once: the changed profile's
// snapshot serialised and upserted under its key into a table of the defaults' shape, and the
// two control reloads recorded as two rows of the reload log's shape in one transaction, each
// database opened with the platform's settings (WAL, normal sync). Each round changes one
// profile's stamp, as each write does: SQLite writes no page whose bytes are unchanged.
struct RawStores {
  foundation::SqliteDatabase defaults;
  foundation::SqliteDatabase widgets;
  foundation::SqliteStatement upsert;
  foundation::SqliteStatement reload;

  explicit RawStores(const std::filesystem::path& folder)
      : defaults(folder / "raw-defaults.sqlite"),
        widgets(folder / "raw-widgets.sqlite"),
        upsert((defaults.exec("CREATE TABLE defaults ("
                              " key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                              " value TEXT NOT NULL)"),
                defaults.prepare("INSERT INTO defaults(key, type, value) VALUES(?, ?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                 "value = excluded.value"))),
        reload((widgets.exec("CREATE TABLE reload_requests ("
                             " id INTEGER PRIMARY KEY AUTOINCREMENT, target TEXT NOT NULL,"
                             " kind TEXT, requested_at REAL NOT NULL)"),
                widgets.prepare("INSERT INTO reload_requests(target, kind, requested_at) "
                                "VALUES(?, ?, ?)"))) {}

  void upsertEntry(const std::string& key, const std::string& text) {
    upsert.reset();
    upsert.bind(1, key).bind(2, "data").bindBlob(3, text.data(), text.size());
    upsert.run();
  }
  void recordReloads(double now) {
    widgets.exec("BEGIN");
    for (std::string_view kind :
         {murvi::kMurviProfileSessionControl, murvi::kMurviBreakSessionControl}) {
      reload.reset();
      reload.bind(1, "control").bind(2, kind).bind(3, now).run();
    }
    widgets.exec("COMMIT");
  }
};

// The one-entry upsert alone.
void BM_RawOneEntryUpsert(benchmark::State& state) {
  foundation::ScopedDeviceDirectory device;
  RawStores raw(device.path());
  auto json = foundation::coding::encodeValue(profiles(state.range(0)));
  std::vector<std::string> ids;
  for (const auto& [id, entry] : json.items()) ids.push_back(id);
  std::size_t size = 0;
  std::size_t round = 0;
  for (auto _ : state) {
    const std::string& id = ids[round++ % ids.size()];
    auto& entry = json[id];
    entry["updatedAt"] = entry["updatedAt"].get<double>() + 1;
    std::string text = entry.dump();
    size = text.size();
    raw.upsertEntry(SharedData::kProfileSnapshotKeyPrefix + id, text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}
BENCHMARK(BM_RawOneEntryUpsert)->Arg(50)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The one-entry upsert and the two reload rows: all the write does, the least it can cost.
void BM_RawOneEntryUpsertAndReloads(benchmark::State& state) {
  foundation::ScopedDeviceDirectory device;
  RawStores raw(device.path());
  auto json = foundation::coding::encodeValue(profiles(state.range(0)));
  std::vector<std::string> ids;
  for (const auto& [id, entry] : json.items()) ids.push_back(id);
  std::size_t round = 0;
  double now = 790000000;
  for (auto _ : state) {
    const std::string& id = ids[round++ % ids.size()];
    auto& entry = json[id];
    entry["updatedAt"] = entry["updatedAt"].get<double>() + 1;
    raw.upsertEntry(SharedData::kProfileSnapshotKeyPrefix + id, entry.dump());
    raw.recordReloads(now += 1);
  }
}
BENCHMARK(BM_RawOneEntryUpsertAndReloads)->Arg(50)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // The runs that decode or encode the whole map free a block of some 64 KB per round. By
  // default glibc then gives the top of the heap back to the system and takes it again in the
  // next round; on a shared virtual machine that costs more than the writes compared, and as
  // much by chance as by work. No run keeps it.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  using namespace murvi::bench;
  return runWithGoals(argc, argv, [](const GoalReporter& r) {
    const std::string write = std::string(kWrite) + "/50";
    printRatioGoal("one profile's snapshot written, 50 profiles", r.milliseconds(write),
                   "one upsert of its bytes and the two reload rows in bare SQLite",
                   r.milliseconds(std::string(kBaseline) + "/50"), "ms", kGoalRatio);
    printRatioFigure("one profile's snapshot written, 50 profiles", r.milliseconds(write),
                     "the one upsert alone", r.milliseconds(std::string(kUpsertAlone) + "/50"),
                     "ms");
  });
}
