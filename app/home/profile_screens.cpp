#include "app/home/profile_screens.h"

#include "app/insights/hosted_session_charts.h"
#include "app/insights/profile_insights_content.h"
#include "app/insights/profile_insights_sheet.h"
#include "app/settings/settings_view.h"
#include "app/settings/support_view.h"

namespace murvi {

using namespace platform::ui;

View UnavailableScreen::body(Context& ctx) const {
  auto dismiss = ctx.dismiss();
  return NavigationStack(
             VStack({Spacer(),
                     SystemImage(systemImage).font(Font::system(44)).foreground(Color::secondary()),
                     Text(message)
                         .font(Font::body())
                         .foreground(Color::secondary())
                         .multilineTextAlignment(TextAlignment::center)
                         .fixedSize(false, true)
                         .padding(Edge::horizontal, 32),
                     Spacer()},
                    HorizontalAlignment::center, 16)
                 .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                 .navigationTitle(title)
                 .navigationBarTitleDisplayMode("inline")
                 .toolbar({ToolbarItem("topBarLeading",
                                       Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                           .accessibilityLabel("Close")
                                           .identifier("unavailable-close"))}))
      .identifier("unavailable-screen");
}

View ProfileScreens::profileList() {
  return UnavailableScreen{"Profiles", "person.2",
                           "Managing profiles is not available in this version yet."}
      .view();
}

View ProfileScreens::profileEditor(const BlockedProfiles::Ptr& profile) {
  return UnavailableScreen{profile ? profile->name() : "New Profile", "pencil",
                           "The profile editor is not available in this version yet."}
      .view();
}

View ProfileScreens::guidedCreation() {
  return UnavailableScreen{"Create Profile", "brain.head.profile",
                           "Guided profile setup is not available in this version yet."}
      .view();
}

View ProfileScreens::insights(const BlockedProfiles::Ptr& profile,
                              std::optional<InsightsViewMode> initialViewMode,
                              std::optional<Date> initialSelectedDate) {
  return embed(ProfileInsightsSheet{profile, initialViewMode, initialSelectedDate});
}

View ProfileScreens::insightsContent(const BlockedProfiles::Ptr& profile) {
  // A new screen for each profile shown.
  return embed(ProfileInsightsContent{profile, std::nullopt, std::nullopt, profile->modelContext()})
      .id(Json(profile->id().uuidString()));
}

View ProfileScreens::settings(platform::data::ModelContext* context) {
  return embed(SettingsView{context});
}

View ProfileScreens::support() { return embed(SupportView{}); }

namespace {

// The charts own their computation over the profiles they were made with; a changed list of
// profiles makes a new chart.
Json profilesKey(const std::vector<BlockedProfiles::Ptr>& profiles) {
  std::string key;
  for (const auto& p : profiles)
    if (p) key += p->id().uuidString();
  return Json(key);
}

}  // namespace

View ProfileScreens::weeklyChart(const std::vector<BlockedProfiles::Ptr>& profiles,
                                 OnChartDate onDateSelected) {
  return embed(HostedWeeklySessionChart{profiles, std::move(onDateSelected)})
      .id(profilesKey(profiles))
      .identifier("weekly-chart");
}

View ProfileScreens::monthlyChart(const std::vector<BlockedProfiles::Ptr>& profiles,
                                  OnChartDate onDateSelected) {
  return embed(HostedMonthlySessionChart{profiles, std::move(onDateSelected)})
      .id(profilesKey(profiles))
      .identifier("monthly-chart");
}

}  // namespace murvi
