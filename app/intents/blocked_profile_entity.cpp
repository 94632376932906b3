#include "app/intents/blocked_profile_entity.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/foundation/json_coding.h"
#include "platform/intents/string_comparator.h"

namespace murvi {

namespace coding = platform::foundation::coding;
using platform::data::Predicate;
using platform::data::StoredValue;
using platform::foundation::Json;

std::unique_ptr<platform::intents::EntityQuery<BlockedProfileEntity>>
BlockedProfileEntity::defaultQuery() {
  return std::make_unique<BlockedProfilesQuery>();
}

void to_json(Json& j, const BlockedProfileEntity& e) {
  j = Json::object();
  coding::put(j, "id", e.id);
  coding::put(j, "name", e.name);
}

std::vector<BlockedProfileEntity> BlockedProfilesQuery::entitiesFor(
    const std::vector<ID>& identifiers) {
  std::vector<StoredValue> ids;
  for (const auto& id : identifiers) ids.emplace_back(id.uuidString());
  auto& context = modelContainer->mainContext();
  std::vector<BlockedProfileEntity> entities;
  for (const auto& profile :
       context.fetch<BlockedProfiles>({Predicate::in(BlockedProfiles::kId, ids), {}, {}})) {
    entities.push_back(BlockedProfileEntity::from(*profile));
  }
  return entities;
}

std::vector<BlockedProfileEntity> BlockedProfilesQuery::entitiesMatching(const std::string& text) {
  return platform::intents::matchEntitiesByName<BlockedProfileEntity>(
      text, [this] { return allInNameOrder(); },
      [](const BlockedProfileEntity& e) -> const std::string& { return e.name; });
}

std::vector<BlockedProfileEntity> BlockedProfilesQuery::suggestedEntities() {
  return allInNameOrder();
}

std::vector<BlockedProfileEntity> BlockedProfilesQuery::allInNameOrder() {
  auto& context = modelContainer->mainContext();
  // In the store's order, which the sort below keeps among equal names. A clean context's
  // profiles are the list the screens share, fetched once per version of the store; unsaved
  // inserts, which have no place in the store yet, come with a fetch of their own.
  const bool clean = !context.hasChanges();
  auto profiles =
      clean ? BlockedProfiles::fetchProfiles(context) : context.fetch<BlockedProfiles>();
  if (clean) {
    std::sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) {
      return a->persistentIdentifier() < b->persistentIdentifier();
    });
  }
  // The store sorts text by bytes; the localized standard order is the user's, so the sort
  // happens here, on keys made once per name.
  const platform::intents::StringComparator comparator;
  std::vector<std::pair<std::string, BlockedProfileEntity>> keyed;
  keyed.reserve(profiles.size());
  for (const auto& profile : profiles) {
    auto entity = BlockedProfileEntity::from(*profile);
    keyed.emplace_back(comparator.localizedStandardSortKey(entity.name), std::move(entity));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<BlockedProfileEntity> entities;
  entities.reserve(keyed.size());
  for (auto& entry : keyed) entities.push_back(std::move(entry.second));
  return entities;
}

}  // namespace murvi
