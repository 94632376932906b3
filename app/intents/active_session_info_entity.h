#pragma once
// A focus session as Shortcuts sees it: which profile runs, since when and until when. "Get
// Active Session Info" returns it, so that later shortcut steps can use the session.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/intents/model_container_dependency.h"
#include "core/model/blocked_profile_session.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/intents/entity_query.h"

namespace murvi {

struct ActiveSessionInfoEntity {
  using ID = std::string;

  ID id;
  std::string profileName;
  platform::foundation::Date startedAt;
  // The session's end once it has one; before that its expected end (schedule window end or
  // timer end), or none.
  std::optional<platform::foundation::Date> endsAt;

  static ActiveSessionInfoEntity from(const BlockedProfileSession& session);

  platform::intents::DisplayRepresentation displayRepresentation() const {
    return {profileName, {}};
  }
  static platform::intents::TypeDisplayRepresentation typeDisplayRepresentation() {
    return {"Active Session Info"};
  }
  // Keyed as the entity's JSON form writes them.
  static std::vector<platform::intents::EntityPropertyDescription> properties() {
    return {{"profileName", "Profile Name"}, {"startedAt", "Started At"}, {"endsAt", "Ends At"}};
  }
  static std::unique_ptr<platform::intents::EntityQuery<ActiveSessionInfoEntity>> defaultQuery();

  bool operator==(const ActiveSessionInfoEntity&) const = default;
};

void to_json(platform::foundation::Json& j, const ActiveSessionInfoEntity& e);

class ActiveSessionInfoQuery : public platform::intents::EntityQuery<ActiveSessionInfoEntity> {
 public:
  ModelContainerDependency modelContainer;

  // Running or ended, in the store's order. Throws the store's error.
  std::vector<ActiveSessionInfoEntity> entitiesFor(const std::vector<ID>& identifiers) override;
};

}  // namespace murvi
