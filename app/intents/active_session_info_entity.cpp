/*
 * Copies a stored session into a plain value for Shortcuts, writes that value as JSON, and finds
 * sessions again by their ids. The query reads through the container's main context and converts
 * each result with the same factory, so an entity holds the session's state at the time of the
 * fetch.
 */
#include "app/intents/active_session_info_entity.h"

#include "platform/foundation/json_coding.h"

namespace murvi {

namespace coding = platform::foundation::coding;
using platform::data::Predicate;
using platform::data::StoredValue;
using platform::foundation::Json;

ActiveSessionInfoEntity ActiveSessionInfoEntity::from(const BlockedProfileSession& session) {
  // A session without a profile still gives an entity, with an empty name.
  auto profile = session.blockedProfile();
  auto end = session.endTime();
  return {session.id(), profile ? profile->name() : std::string(), session.startTime(),
          end ? end : session.expectedEndDate()};
}

std::unique_ptr<platform::intents::EntityQuery<ActiveSessionInfoEntity>>
ActiveSessionInfoEntity::defaultQuery() {
  return std::make_unique<ActiveSessionInfoQuery>();
}

void to_json(Json& j, const ActiveSessionInfoEntity& e) {
  j = Json::object();
  coding::put(j, "id", e.id);
  coding::put(j, "profileName", e.profileName);
  coding::put(j, "startedAt", e.startedAt);
  coding::putIfPresent(j, "endsAt", e.endsAt);
}

std::vector<ActiveSessionInfoEntity> ActiveSessionInfoQuery::entitiesFor(
    const std::vector<ID>& identifiers) {
  std::vector<StoredValue> ids(identifiers.begin(), identifiers.end());
  auto& context = modelContainer->mainContext();
  std::vector<ActiveSessionInfoEntity> entities;
  // An id with no stored session yields no entity, so the result can be shorter than the request;
  // match by id, not by position.
  for (const auto& session : context.fetch<BlockedProfileSession>(
           {Predicate::in(BlockedProfileSession::kId, ids), {}, {}})) {
    entities.push_back(ActiveSessionInfoEntity::from(*session));
  }
  return entities;
}

}  // namespace murvi
