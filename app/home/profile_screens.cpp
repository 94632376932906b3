#include "app/home/profile_screens.h"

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

View ProfileScreens::insights(const BlockedProfiles::Ptr& profile, std::optional<InsightsViewMode>,
                              std::optional<Date>) {
  return UnavailableScreen{profile ? profile->name() : "Insights", "chart.line.uptrend.xyaxis",
                           "Insights are not available in this version yet."}
      .view();
}

View ProfileScreens::insightsContent(const BlockedProfiles::Ptr& profile) {
  return VStack({SystemImage("chart.line.uptrend.xyaxis")
                     .font(Font::system(44))
                     .foreground(Color::secondary()),
                 Text(profile->name()).font(Font::title2()).bold(),
                 Text("Insights are not available in this version yet.")
                     .foreground(Color::secondary())},
                HorizontalAlignment::center, 12)
      .frame(Frame{.maxWidth = infinity, .maxHeight = infinity});
}

View ProfileScreens::settings(platform::data::ModelContext* context) { return embed(SettingsView{context}); }

View ProfileScreens::support() { return embed(SupportView{}); }

View ProfileScreens::weeklyChart(const std::vector<BlockedProfiles::Ptr>&, OnChartDate) {
  return Text("The weekly chart is not available in this version yet.")
      .font(Font::subheadline())
      .foreground(Color::secondary())
      .frame(Frame{.maxWidth = infinity, .minHeight = 120})
      .identifier("weekly-chart");
}

View ProfileScreens::monthlyChart(const std::vector<BlockedProfiles::Ptr>&, OnChartDate) {
  return Text("The monthly chart is not available in this version yet.")
      .font(Font::subheadline())
      .foreground(Color::secondary())
      .frame(Frame{.maxWidth = infinity, .minHeight = 120})
      .identifier("monthly-chart");
}

}  // namespace murvi
