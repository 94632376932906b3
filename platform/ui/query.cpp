#include "platform/ui/query.h"

#include "platform/data/model_container.h"
#include "platform/data/model_error.h"
#include "platform/foundation/log.h"
#include "platform/ui/evaluation_clock.h"

namespace platform::ui {

namespace {
std::uint64_t& savesInThisProcess() {
  static std::uint64_t saves = 0;
  // Connected on the first query, which is before any save a query must notice.
  static platform::data::Connection connection =
      platform::data::ModelContext::observeDidSave([](const platform::data::DidSaveNotification&) {
        ++saves;
        storesDidChange();
      });
  return saves;
}
}  // namespace

std::uint64_t storeVersion(platform::data::ModelContext& context) {
  std::uint64_t saves = savesInThisProcess();
  auto& database = context.container().database();
  // SQLite's data version moves only for commits of other connections: other processes. It is
  // read once an evaluation, as every query and row of a frame asks and each reading is a
  // statement under the store's lock: another process's commit is seen by the next frame (the
  // screens' watches read it afresh after each), this process's saves at once.
  struct Reading {
    std::uint64_t evaluation = 0;
    const void* database = nullptr;
    std::uint64_t dataVersion = 0;
  };
  thread_local Reading last;
  const std::uint64_t evaluation = evaluationSerial();
  if (evaluation == 0 || last.evaluation != evaluation || last.database != &database) {
    auto stmt = database.cached("PRAGMA data_version");
    stmt->step();
    last = {evaluation, &database, static_cast<std::uint64_t>(stmt->int64(0))};
  }
  return (last.dataVersion << 32) + saves;
}

std::string storeSourceKey(platform::data::ModelContext& context) {
  return "store:" + context.container().database().path().string();
}

void refetch(QueryRows& cache, platform::data::ModelContext& context, const std::string& entity,
             const std::optional<platform::data::Predicate>& predicate,
             const std::vector<platform::data::SortDescriptor>& sortBy,
             std::optional<std::size_t> fetchLimit) {
  try {
    cache.rows = context.fetch(entity, predicate, sortBy, fetchLimit);
    cache.fetched = true;
  } catch (const platform::data::ModelError& e) {
    // The rows stay as they were; the next change of the store tries again.
    platform::foundation::Logger("platform.ui", "query")
        .error("fetch of " + entity + " failed: " + e.what());
    cache.fetched = true;
  }
}

}  // namespace platform::ui
