#pragma once
// A blocking profile as Shortcuts and Siri see it: its identifier and its name when the entity
// was built. The user picks it as the parameter of the profile intents; the system finds it
// through BlockedProfilesQuery, which reads the store and never writes.

#include <memory>
#include <string>
#include <vector>

#include "app/intents/model_container_dependency.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/json_fwd.h"
#include "platform/foundation/uuid.h"
#include "platform/intents/entity_query.h"

namespace murvi {

struct BlockedProfileEntity {
  using ID = platform::foundation::UUID;

  ID id;
  std::string name;

  static BlockedProfileEntity from(const BlockedProfiles& profile) {
    return {profile.id(), profile.name()};
  }

  platform::intents::DisplayRepresentation displayRepresentation() const { return {name, {}}; }
  static platform::intents::TypeDisplayRepresentation typeDisplayRepresentation() {
    return {"Profile"};
  }
  // Keyed as the entity's JSON form writes them.
  static std::vector<platform::intents::EntityPropertyDescription> properties() {
    return {{"name", "Name"}};
  }
  static std::unique_ptr<platform::intents::EntityQuery<BlockedProfileEntity>> defaultQuery();

  bool operator==(const BlockedProfileEntity&) const = default;
};

void to_json(platform::foundation::Json& j, const BlockedProfileEntity& e);

class BlockedProfilesQuery : public platform::intents::EntityStringQuery<BlockedProfileEntity> {
 public:
  ModelContainerDependency modelContainer;

  // In the store's order (no sort asked for). Throws the store's error.
  std::vector<BlockedProfileEntity> entitiesFor(const std::vector<ID>& identifiers) override;
  // Exact names first (ignoring case and diacritics), else names containing the text; both in
  // name order. Throws the store's error.
  std::vector<BlockedProfileEntity> entitiesMatching(const std::string& text) override;
  // Every profile in name order, whatever order the user gave them. Throws the store's error.
  std::vector<BlockedProfileEntity> suggestedEntities() override;

 private:
  std::vector<BlockedProfileEntity> allInNameOrder();
};

}  // namespace murvi
