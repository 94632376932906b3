// The read-modify-write of the profile snapshot map that every profile save and session start
// does: replace one profile's entry of the stored map and write the whole map back (with its
// two control reloads), on a device with 50 profiles. Beside it, the least any such write can cost:
// one SQLite upsert of the same bytes into the same kind of store, plus one serialisation of
// the same JSON value. The run ends with the ratio of the two.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/wake_support.h"
#include "core/model/shared_data.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"

namespace {
namespace foundation = platform::foundation;
using murvi::SharedData;

constexpr const char* kReadModifyWrite = "BM_ProfileSnapshotsReadModifyWrite";
constexpr const char* kBaseline = "BM_RawUpsertPlusDump";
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

void BM_ProfileSnapshotsReadModifyWrite(benchmark::State& state) {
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(foundation::encodeToData(map).size()));
  if (SharedData::profileSnapshots() != map) state.SkipWithError("profiles lost or stale");
}
BENCHMARK(BM_ProfileSnapshotsReadModifyWrite)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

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

// The same bytes written the plainest way: a statement prepared once, into a table of the
// defaults' shape, on a database opened with the platform's settings (WAL, normal sync).
// Each round changes one profile's stamp in the JSON value, as each read-modify-write does.
void BM_RawUpsertPlusDump(benchmark::State& state) {
  foundation::ScopedDeviceDirectory device;
  foundation::SqliteDatabase db(device.path() / "raw.sqlite");
  db.exec(
      "CREATE TABLE defaults ("
      " key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)");
  auto json = foundation::coding::encodeValue(profiles(state.range(0)));
  std::vector<std::string> ids;
  for (const auto& [id, entry] : json.items()) ids.push_back(id);
  auto upsert = db.prepare(
      "INSERT INTO defaults(key, type, value) VALUES(?, ?, ?) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  std::size_t size = 0;
  std::size_t round = 0;
  for (auto _ : state) {
    // The same change as the read-modify-write's: SQLite writes no page whose bytes are
    // unchanged, so upserting one value again and again would measure no write at all.
    auto& updatedAt = json[ids[round++ % ids.size()]]["updatedAt"];
    updatedAt = updatedAt.get<double>() + 1;
    std::string text = json.dump();
    size = text.size();
    upsert.reset();
    upsert.bind(1, "profileSnapshots").bind(2, "data").bindBlob(3, text.data(), text.size());
    upsert.run();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}
BENCHMARK(BM_RawUpsertPlusDump)->Arg(50)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Prints every run as usual and keeps the time per iteration of each benchmark: the median of
// its repetitions where it has several (the machine is shared; one slow repetition is noise).
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && !times.count(run.run_name.function_name)) {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // Both runs free a block of some 64 KB per round. By default glibc then gives the top of the
  // heap back to the system and takes it again in the next round; on a shared virtual machine
  // that costs more than the writes compared, and as much by chance as by work. Neither run
  // keeps it.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto goal = reporter.times.find(kReadModifyWrite);
  auto baseline = reporter.times.find(kBaseline);
  if (goal != reporter.times.end() && baseline != reporter.times.end() && baseline->second > 0) {
    double ratio = goal->second / baseline->second;
    std::printf(
        "profileSnapshots read-modify-write: %.1f us, %.2fx the raw upsert plus dump "
        "(%.1f us); goal <= %.0fx: %s\n",
        goal->second, ratio, baseline->second, kGoalRatio, ratio <= kGoalRatio ? "met" : "not met");
  }
  return 0;
}
