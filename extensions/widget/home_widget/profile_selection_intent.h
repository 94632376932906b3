#pragma once
// The home-screen widget's settings: which profile it follows, whether a tap starts that
// profile directly ("Quick Launch"), and whether it draws the week's bars or the month's grid.
// Profiles are offered as WidgetProfileEntity values, listed and resolved by WidgetProfileQuery
// over the store (the profile control of Control Center uses the same two).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/widget_activity_period.h"
#include "platform/foundation/json_fwd.h"
#include "platform/intents/entity_query.h"
#include "platform/widgets/widget_configuration_intent.h"

namespace murvi {

struct WidgetProfileEntity {
  using ID = std::string;

  ID id;  // the profile's upper-case UUID text
  std::string name;

  platform::intents::DisplayRepresentation displayRepresentation() const { return {name, {}}; }
  static platform::intents::TypeDisplayRepresentation typeDisplayRepresentation() {
    return {"Profile"};
  }
  static std::unique_ptr<platform::intents::EntityQuery<WidgetProfileEntity>> defaultQuery();

  bool operator==(const WidgetProfileEntity&) const = default;
};

void to_json(platform::foundation::Json& j, const WidgetProfileEntity& e);

class WidgetProfileQuery : public platform::intents::EntityQuery<WidgetProfileEntity> {
 public:
  // In the order asked; unknown identifiers (compared as exact text) are left out, repeated
  // ones repeated. Throws the store's error.
  std::vector<WidgetProfileEntity> entitiesFor(const std::vector<ID>& identifiers) override;
  // Every profile by name. Throws the store's error.
  std::vector<WidgetProfileEntity> suggestedEntities() override;
  std::vector<WidgetProfileEntity> results() { return suggestedEntities(); }
  // The first profile by name; none without profiles or when the store cannot be read.
  std::optional<WidgetProfileEntity> defaultResult();
};

class ProfileSelectionIntent : public platform::widgets::WidgetConfigurationIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "ProfileSelectionIntent",
            .title = "Select Profile",
            .openAppWhenRun = false,
            .isDiscoverable = true};
  }

  WidgetActivityPeriod activityPeriod = WidgetActivityPeriod::week;  // "Activity view"
  std::optional<WidgetProfileEntity> profile;                        // "Profile"
  std::optional<bool> useProfileURL = false;                         // "Quick Launch"

  // The settings as the widget editor lists them: key, title, description.
  struct ParameterInfo {
    std::string key;
    std::string title;
    std::optional<std::string> description;
  };
  static std::vector<ParameterInfo> parameterInfo();

  // Fills in the parameters from stored text values: "week"/"month", a profile identifier,
  // "true"/"false". Throws platform::intents::ParameterError for a value that does not read.
  std::vector<platform::intents::ParameterBinding> parameters() override;
};

}  // namespace murvi
