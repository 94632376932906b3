#include "platform/ui/query.h"

#include "platform/data/model_container.h"
#include "platform/data/model_error.h"
#include "platform/foundation/log.h"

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
  // SQLite's data version moves only for commits of other connections: other processes.
  auto stmt = context.container().database().cached("PRAGMA data_version");
  stmt->step();
  return (static_cast<std::uint64_t>(stmt->int64(0)) << 32) + saves;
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
