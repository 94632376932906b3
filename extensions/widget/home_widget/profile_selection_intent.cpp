/*
 * Connects the widget's settings to the store and to their stored text form. The query functions
 * all read the profiles through ProfileControlProvider::fetchProfileEntities, which opens the
 * store anew on each call and returns them sorted by name. The bindings made by parameters write
 * text values into the intent's own fields, which the provider later reads.
 */
#include "extensions/widget/home_widget/profile_selection_intent.h"

#include "extensions/widget/home_widget/profile_control_provider.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

namespace intents = platform::intents;

void to_json(platform::foundation::Json& j, const WidgetProfileEntity& e) {
  j = {{"id", e.id}, {"name", e.name}};
}

std::unique_ptr<intents::EntityQuery<WidgetProfileEntity>> WidgetProfileEntity::defaultQuery() {
  return std::make_unique<WidgetProfileQuery>();
}

std::vector<WidgetProfileEntity> WidgetProfileQuery::entitiesFor(
    const std::vector<ID>& identifiers) {
  // One fetch serves all identifiers; the outer loop runs over them, which gives the result the
  // order asked for and not the order by name.
  auto all = ProfileControlProvider::fetchProfileEntities();
  std::vector<WidgetProfileEntity> found;
  for (const auto& id : identifiers) {
    for (const auto& entity : all) {
      if (entity.id == id) {
        found.push_back(entity);
        break;
      }
    }
  }
  return found;
}

std::vector<WidgetProfileEntity> WidgetProfileQuery::suggestedEntities() {
  return ProfileControlProvider::fetchProfileEntities();
}

std::optional<WidgetProfileEntity> WidgetProfileQuery::defaultResult() {
  try {
    auto all = ProfileControlProvider::fetchProfileEntities();
    if (all.empty()) return std::nullopt;
    return all.front();
  } catch (const std::exception&) {
    // Ignored: the editor then offers no default, as it does without profiles.
    return std::nullopt;
  }
}

std::vector<ProfileSelectionIntent::ParameterInfo> ProfileSelectionIntent::parameterInfo() {
  return {{"activityPeriod", "Activity view", std::nullopt},
          {"profile", "Profile", "The profile to monitor in the widget"},
          {"useProfileURL", "Quick Launch",
           "Launch the profile directly without navigating to the app"}};
}

// The bindings capture this and write straight into the intent, so they must not be used after it
// is destroyed, and they do not follow a copy of it.
std::vector<intents::ParameterBinding> ProfileSelectionIntent::parameters() {
  intents::ParameterBinding period;
  period.key = "activityPeriod";
  period.title = "Activity view";
  period.isRequired = true;
  // The period is a plain field that starts as week, so it has a value from the beginning.
  period.hasValue = [] { return true; };
  period.assign = [this](const std::string& text) {
    auto value = widgetActivityPeriodFromRawValue(text);
    if (!value) {
      // Thrown before the assignment, so a bad text leaves the earlier period in place.
      throw intents::ParameterError("\"" + text + "\" is not a valid value for \"Activity view\".");
    }
    activityPeriod = *value;
  };

  intents::ParameterBinding chosen;
  chosen.key = "profile";
  chosen.title = "Profile";
  chosen.isRequired = false;
  chosen.hasValue = [this] { return profile.has_value(); };
  chosen.assign = [this](const std::string& text) {
    // Empty text clears the choice, which lets the provider pick a profile itself; it is not
    // treated as an identifier.
    if (text.empty()) {
      profile.reset();
      return;
    }
    // The stored value is the entity's identifier; the provider looks the profile up itself
    // (and shows none once it is gone), so the name is not needed here.
    profile = WidgetProfileEntity{text, ""};
  };
  chosen.suggestedValues = [] { return intents::suggestedTitles<WidgetProfileEntity>(); };

  intents::ParameterBinding quickLaunch;
  quickLaunch.key = "useProfileURL";
  quickLaunch.title = "Quick Launch";
  quickLaunch.isRequired = false;
  quickLaunch.hasValue = [this] { return useProfileURL.has_value(); };
  quickLaunch.assign = [this](const std::string& text) {
    useProfileURL = intents::parseParameterValue<std::optional<bool>>(text, "Quick Launch");
  };
  return {period, chosen, quickLaunch};
}

}  // namespace murvi
