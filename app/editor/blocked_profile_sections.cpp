/*
 * Wraps the editor's field groups in titled form sections, each with an identifier. The section
 * views have no context and read no draft values themselves; whatever must follow the draft sits
 * in an embedded component that observes it. That is why apps and domains embed their title, while
 * sections with a fixed title mostly go through one small helper.
 */
#include "app/editor/blocked_profile_sections.h"

#include "app/editor/profile_field_rows.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/strategy_start_settings_view.h"

namespace murvi {

using namespace platform::ui;

namespace {

// A section title that follows an allow-only switch of the draft: "Allowed Apps" or
// "Blocked Apps", worked out on every redraw.
struct AllowModeSectionTitle {
  BlockedProfileDraftPtr draft;
  // Selects the switch to follow: true for the domain one, false for the app one. The noun plays
  // no part in that choice, so a caller must pass a matching pair.
  bool domains = false;
  std::string noun;

  View body(Context& ctx) const {
    ctx.observe(*draft);
    // For example, `domains` true with the domain switch on and the noun "Domains" gives "Allowed
    // Domains"; with the switch off it gives "Blocked Domains".
    bool allowed = domains ? draft->enableAllowModeDomain.get() : draft->enableAllowMode.get();
    return Text(std::string(allowed ? "Allowed" : "Blocked") + " " + noun)
        .identifier("sectionTitle");
  }
};

// The strategy fields, then the strategy's start-settings rows, shown only for a strategy that
// has start settings.
struct StrategySectionContent {
  BlockedProfileDraftPtr draft;
  Binding<bool> showingStrategyPicker;
  bool disabled = false;
  bool showsStartSettings = false;
  std::function<void(StrategyStartSettingsKind)> onUpdateStartSettings;

  View body(Context& ctx) const {
    ctx.observe(*draft);
    Color theme = ctx.environment<ThemeManager>().themeColor();
    View fields =
        BlockedProfileStrategyFields{draft, showingStrategyPicker, disabled, false}.view();
    auto kind = forStrategy(draft->selectedStrategy().get());
    // Two conditions must hold: the caller wants the rows, and the strategy has a kind of start
    // settings. If either fails, the fields go back alone, without a divider. Past this line
    // `kind` is known to hold a value, which the dereference below relies on.
    if (!showsStartSettings || !kind) return fields;
    // The button's callback runs after this body has returned, so it captures copies of the
    // callback and the kind, not `this`.
    auto action = onUpdateStartSettings;
    auto chosen = *kind;
    return VStack(
        {fields, Divider(),
         Button(HStack({Text("Update Start Settings").foreground(theme), Spacer(),
                        SystemImage("chevron.right").foreground(Color::secondary())})
                    .frame(Frame{.maxWidth = infinity})
                    .contentShape(Rectangle()),
                [action, chosen] {
                  // The callback is optional, and calling an empty std::function throws, so
                  // without one a press does nothing.
                  if (action) action(chosen);
                })
             .disabled(disabled)
             .identifier("updateStartSettings"),
         profileToggle("Ask Me Every Time", "Turn off to use the saved settings automatically.",
                       draft->askForStartSettings.binding(), disabled)},
        HorizontalAlignment::leading, 8);
  }
};

// For titles that are plain fixed text. A title that changes with the draft needs a view as its
// header, so those sections call Section directly.
View titled(const std::string& title, View content, const std::string& identifier) {
  return Section({std::move(content)}, title).identifier(identifier);
}

}  // namespace

View BlockedProfileNameSection::view() const {
  return titled("Name", BlockedProfileNameFields{draft, disabled, true}.view(), "nameSection");
}

// The content is embedded as a component so that picking another strategy can add or remove the
// start-settings rows inside a section that itself stays the same.
View BlockedProfileStrategySection::view() const {
  return Section({embed(StrategySectionContent{draft, showingStrategyPicker, disabled,
                                               showsStartSettings, onUpdateStartSettings})},
                 std::string("Blocking Strategy"))
      .identifier("strategySection");
}

// `false` goes with "Apps" here: the title follows `enableAllowMode`, the same switch the rows
// below it edit.
View BlockedProfileAppsSection::view() const {
  return Section({BlockedProfileAppsFields{draft, showingActivityPicker, disabled, false}.view()},
                 embed(AllowModeSectionTitle{draft, false, "Apps"}))
      .identifier("appsSection");
}

// `true` makes the title follow `enableAllowModeDomain`, so the app and domain titles can differ
// at the same moment.
View BlockedProfileDomainsSection::view() const {
  return Section({BlockedProfileDomainsFields{draft, showingDomainPicker, disabled, false}.view()},
                 embed(AllowModeSectionTitle{draft, true, "Domains"}))
      .identifier("domainsSection");
}

View BlockedProfileStrictUnlocksSection::view() const {
  return titled("Physical Unlocks", BlockedProfileStrictUnlocksFields{draft, disabled}.view(),
                "unlocksSection");
}

View BlockedProfileScheduleSection::view() const {
  return titled("Schedule",
                BlockedProfileScheduleFields{draft, showingSchedulePicker, disabled}.view(),
                "scheduleSection");
}

// 5 and 60 repeat the field group's defaults. The slider's fixed "5m" and "1h" labels rely on
// them.
View BlockedProfileBreaksSection::view() const {
  return titled("Breaks", BlockedProfileBreaksFields{draft, disabled, false, 5, 60}.view(),
                "breaksSection");
}

View BlockedProfileStrictSafeguardsSection::view() const {
  return titled("Session Protection",
                BlockedProfileStrictSafeguardsFields{draft, disabled, false}.view(),
                "sessionProtectionSection");
}

View BlockedProfileSessionSafeguardsSection::view() const {
  return titled("Stop Options",
                BlockedProfileSessionSafeguardsFields{draft, disabled, false}.view(),
                "stopOptionsSection");
}

// The one section here that hands on the profile as well as the draft.
View BlockedProfileNotificationsSection::view() const {
  return titled("Notifications",
                BlockedProfileNotificationsFields{draft, profile, disabled, false}.view(),
                "notificationsSection");
}

}  // namespace murvi
