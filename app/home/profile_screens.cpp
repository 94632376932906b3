/*
 * Builds screens from their view structs and returns them as plain Views, so a caller needs none
 * of the concrete types. The functions are static and keep nothing; what a screen needs comes in
 * as an argument. The profile list and the editor receive small functions through which they get
 * the welcome card or the insights screen, which ties the screens together here.
 */
#include "app/home/profile_screens.h"

#include "app/home/welcome.h"
#include "app/insights/profile_insights_content.h"
#include "app/insights/profile_insights_view.h"
#include "app/profiles/blocked_profile_list_view.h"
#include "app/profiles/blocked_profile_view.h"
#include "app/profiles/guided_blocked_profile_creation_view.h"
#include "app/settings/settings_view.h"
#include "app/settings/support_view.h"

namespace murvi {

using namespace platform::ui;

View ProfileScreens::profileList(platform::data::ModelContext* context) {
  return BlockedProfileListView{
      context,
      [](std::function<void()> onGuidedTap, std::function<void()> onAdvancedTap) {
        return Welcome{std::move(onGuidedTap), std::move(onAdvancedTap)}.view();
      },
      [](const BlockedProfiles::Ptr& profile) {
        // No mode or day is passed, so the choice of both is left to the insights screen.
        return insights(profile, std::nullopt, std::nullopt);
      }}
      .view();
}

View ProfileScreens::profileEditor(platform::data::ModelContext* context,
                                   const BlockedProfiles::Ptr& profile) {
  return BlockedProfileView{
      context, profile,
      [](const BlockedProfiles::Ptr& p) { return insights(p, std::nullopt, std::nullopt); }}
      .view();
}

View ProfileScreens::guidedCreation(platform::data::ModelContext* context) {
  return GuidedBlockedProfileCreationView{context, nullptr}.view();
}

View ProfileScreens::insights(const BlockedProfiles::Ptr& profile,
                              std::optional<InsightsViewMode> initialViewMode,
                              std::optional<Date> initialSelectedDate) {
  return embed(ProfileInsightsView{profile, initialViewMode, initialSelectedDate});
}

// Unlike insights(), which just hands the pointer on, this reads the profile's id and model
// context at once, so the profile must not be null.
View ProfileScreens::insightsContent(const BlockedProfiles::Ptr& profile) {
  // A new screen for each profile shown.
  return embed(ProfileInsightsContent{profile, std::nullopt, std::nullopt, profile->modelContext()})
      .id(Json(profile->id().uuidString()));
}

View ProfileScreens::settings(platform::data::ModelContext* context) {
  return embed(SettingsView{context});
}

View ProfileScreens::support() { return embed(SupportView{}); }

}  // namespace murvi
