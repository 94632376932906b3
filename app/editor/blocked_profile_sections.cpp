#include "app/editor/blocked_profile_sections.h"

#include "app/editor/profile_field_rows.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/strategy_start_settings_view.h"

namespace murvi {

using namespace platform::ui;

namespace {

View titled(const std::string& title, View content, const std::string& identifier) {
  return Section({std::move(content)}, title).identifier(identifier);
}

}  // namespace

View BlockedProfileNameSection::body(Context&) const {
  return titled("Name", BlockedProfileNameFields{draft, disabled, true}.view(), "nameSection");
}

View BlockedProfileStrategySection::body(Context& ctx) const {
  ctx.observe(*draft);
  Color theme = ctx.environment<ThemeManager>().themeColor();
  std::vector<View> rows{
      BlockedProfileStrategyFields{draft, showingStrategyPicker, disabled, false}.view()};
  auto kind = forStrategy(draft->selectedStrategy().get());
  if (showsStartSettings && kind) {
    auto action = onUpdateStartSettings;
    auto chosen = *kind;
    rows.push_back(Button(HStack({Text("Update Start Settings").foreground(theme), Spacer(),
                                  SystemImage("chevron.right").foreground(Color::secondary())})
                              .frame(Frame{.maxWidth = infinity})
                              .contentShape(Rectangle()),
                          [action, chosen] {
                            if (action) action(chosen);
                          })
                       .disabled(disabled)
                       .identifier("updateStartSettings"));
    rows.push_back(profileToggle("Ask Me Every Time",
                                 "Turn off to use the saved settings automatically.",
                                 draft->askForStartSettings.binding(), disabled)
                       .identifier("askForStartSettingsToggle"));
  }
  return Section(std::move(rows), std::string("Blocking Strategy")).identifier("strategySection");
}

View BlockedProfileAppsSection::body(Context& ctx) const {
  ctx.observe(*draft);
  return titled(std::string(draft->enableAllowMode.get() ? "Allowed" : "Blocked") + " Apps",
                BlockedProfileAppsFields{draft, showingActivityPicker, disabled, false}.view(),
                "appsSection");
}

View BlockedProfileDomainsSection::body(Context& ctx) const {
  ctx.observe(*draft);
  return titled(
      std::string(draft->enableAllowModeDomain.get() ? "Allowed" : "Blocked") + " Domains",
      BlockedProfileDomainsFields{draft, showingDomainPicker, disabled, false}.view(),
      "domainsSection");
}

View BlockedProfileStrictUnlocksSection::body(Context&) const {
  return titled("Physical Unlocks", BlockedProfileStrictUnlocksFields{draft, disabled}.view(),
                "unlocksSection");
}

View BlockedProfileScheduleSection::body(Context&) const {
  return titled("Schedule",
                BlockedProfileScheduleFields{draft, showingSchedulePicker, disabled}.view(),
                "scheduleSection");
}

View BlockedProfileBreaksSection::body(Context&) const {
  return titled("Breaks", BlockedProfileBreaksFields{draft, disabled, false, 5, 60}.view(),
                "breaksSection");
}

View BlockedProfileStrictSafeguardsSection::body(Context&) const {
  return titled("Session Protection",
                BlockedProfileStrictSafeguardsFields{draft, disabled, false}.view(),
                "sessionProtectionSection");
}

View BlockedProfileSessionSafeguardsSection::body(Context&) const {
  return titled("Stop Options",
                BlockedProfileSessionSafeguardsFields{draft, disabled, false}.view(),
                "stopOptionsSection");
}

View BlockedProfileNotificationsSection::body(Context&) const {
  return titled("Notifications",
                BlockedProfileNotificationsFields{draft, profile, disabled, false}.view(),
                "notificationsSection");
}

}  // namespace murvi
