#pragma once
// A store query a screen declares: the models of one type that match a predicate, in a sort
// order. It fetches on the screen's first evaluation and then only again when a model context
// of this process saved, another process changed the store, or the query's `inputs` changed
// (the values its predicate is built from, such as a search text); redraws in between reuse
// the rows. A save redraws the screens whose queries it changes.
//
//   auto profiles = query<BlockedProfiles>(ctx, modelContext,
//                                          {.sortBy = {{BlockedProfiles::orderProperty}}});

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/model_context.h"
#include "platform/foundation/json_coding.h"
#include "platform/ui/context.h"

namespace platform::ui {

// A number that moves with every save of this process and every change written by another.
std::uint64_t storeVersion(platform::data::ModelContext& context);
std::string storeSourceKey(platform::data::ModelContext& context);

struct QueryRows {
  std::uint64_t version = 0;
  Json inputs;
  bool fetched = false;
  std::vector<std::shared_ptr<platform::data::PersistentModel>> rows;
};
// Fetches, or keeps the last rows when the store cannot be read (the screen shows what it had
// rather than failing to draw).
void refetch(QueryRows& cache, platform::data::ModelContext& context, const std::string& entity,
             const std::optional<platform::data::Predicate>& predicate,
             const std::vector<platform::data::SortDescriptor>& sortBy,
             std::optional<std::size_t> fetchLimit);

// `name` tells two queries of one model in one screen apart.
template <class Model>
std::vector<std::shared_ptr<Model>> query(
    Context& ctx, platform::data::ModelContext& context,
    const platform::data::FetchDescriptor<Model>& descriptor = {}, const Json& inputs = Json(),
    const std::string& name = "") {
  const std::string& entity = Model::entityDescription().name;
  auto cache = ctx.storage<QueryRows>("query:" + entity + ":" + name, QueryRows{});
  const std::uint64_t version = storeVersion(context);
  ctx.watch(
      storeSourceKey(context), [&context] { return storeVersion(context); }, version);
  QueryRows& q = cache->value;
  if (!q.fetched || q.version != version || q.inputs != inputs) {
    q.version = version;
    q.inputs = inputs;
    refetch(q, context, entity, descriptor.predicate, descriptor.sortBy, descriptor.fetchLimit);
  }
  std::vector<std::shared_ptr<Model>> rows;
  rows.reserve(q.rows.size());
  for (const auto& m : q.rows) rows.push_back(std::static_pointer_cast<Model>(m));
  return rows;
}

}  // namespace platform::ui
