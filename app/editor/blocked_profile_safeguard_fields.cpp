/*
 * Builds the form rows for breaks, app deletion and install protection, stop options and hard
 * mode, all over one shared draft. Each body observes the draft it reads, so a write through a
 * toggle or slider leads to a new set of rows, and a dependent slider comes and goes with its
 * switch. Both sliders come from one helper that is told which minutes field to edit through a
 * member pointer. The session group embeds the hard-mode rows and sends its emergency switch
 * through a warning before it can go off.
 */
#include "app/editor/blocked_profile_safeguard_fields.h"

#include "app/editor/profile_field_rows.h"
#include "app/editor/profile_form_texts.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// A titled slider over whole minutes: the value is shown formatted, and the end labels are
// fixed texts.
View durationBlock(const std::string& title, const BlockedProfileDraftPtr& draft,
                   Published<std::int64_t> BlockedProfileDraft::*field, double minimum,
                   double maximum, double step, const std::string& low, const std::string& high,
                   const Color& theme, bool disabled, const std::string& identifier,
                   std::optional<std::string> accessibilityLabel) {
  // This reference serves only while the block is being built. The binding below captures copies
  // of the draft pointer and the member pointer instead and looks the field up again on each read
  // and write, so it does not depend on anything local to this call.
  auto& minutes = (*draft).*field;
  auto text = formatDurationMinutes(minutes.get());
  // Written back truncated toward zero, as a whole number of minutes.
  Binding<double> value(
      [draft, field] { return static_cast<double>(((*draft).*field).get()); },
      [draft, field](const double& v) { (*draft).*field = static_cast<std::int64_t>(v); });
  // The formatted text doubles as the accessibility value, so a screen reader speaks the same
  // duration that the row shows instead of the slider's bare number.
  View slider = Slider(value, minimum, maximum, step)
                    .tint(theme)
                    .accessibilityValue(text)
                    .identifier(identifier);
  // Optional because the callers differ: hard mode passes a wording fuller than its title, breaks
  // pass nothing.
  if (accessibilityLabel) slider = slider.accessibilityLabel(*accessibilityLabel);
  // `low` and `high` are not computed from `minimum` and `maximum`, so a caller that changes its
  // range must change the two labels with it. The shown value gets its own identifier, for example
  // "breakDuration.value" beside the slider's "breakDuration". Disabling the outer stack covers
  // the slider and its texts together.
  return VStack({HStack({Text(title), Spacer(),
                         Text(text)
                             .fontWeight(Weight::semibold)
                             .foreground(Color::secondary())
                             .contentTransition(Transition::numericText())
                             .animation(Animation::defaultAnimation(), Json(minutes.get()))
                             .identifier(identifier + ".value")}),
                 slider,
                 HStack({Text(low).font(Font::caption2()).foreground(Color::secondary()), Spacer(),
                         Text(high).font(Font::caption2()).foreground(Color::secondary())})},
                HorizontalAlignment::leading, 6)
      .disabled(disabled);
}

}  // namespace

View BlockedProfileBreaksFields::body(Context& ctx) const {
  ctx.observe(*draft);
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // The strategy decides before any switch is looked at: without break support, a notice replaces
  // all the rows. Nothing is written to the draft here, so the stored break settings are kept
  // while the notice is shown.
  if (!draft->supportsBreaks()) {
    return ProfileFieldNotice{
        "Breaks are off for Temporary Access",
        "This strategy already gives short opens for blocked apps and categories, so timed "
        "breaks are not needed for this profile."}
        .view();
  }
  std::vector<View> rows{
      profileToggle("Allow Timed Breaks",
                    "Take a break during your session. The break will automatically end after the "
                    "selected duration.",
                    draft->enableBreaks.binding(), disabled)
          .identifier("breaksToggle")};
  // Duration and multiple breaks only mean something while breaks are on, so their rows exist only
  // then. Hiding them resets neither value; switching breaks on again brings back whatever the
  // draft still holds.
  if (draft->enableBreaks.get()) {
    rows.push_back(ProfileFieldDivider{showsSeparators}.view());
    // With the default bounds of 5 and 60 and a step of 5, the slider has 12 positions: 5, 10 and
    // so on up to 60. The end labels "5m" and "1h" are written for exactly these bounds, so
    // passing other ones means changing the labels here too.
    rows.push_back(durationBlock("Break Duration", draft, &BlockedProfileDraft::breakTimeInMinutes,
                                 static_cast<double>(minimumBreakDurationInMinutes),
                                 static_cast<double>(maximumBreakDurationInMinutes), 5, "5m", "1h",
                                 theme, disabled, "breakDuration", std::nullopt));
    rows.push_back(ProfileFieldDivider{showsSeparators}.view());
    rows.push_back(profileToggle("Allow Multiple Breaks",
                                 "Take multiple breaks until your total break duration is used.",
                                 draft->allowMultipleBreaks.binding(), disabled)
                       .identifier("multipleBreaksToggle"));
  }
  return VStack(std::move(rows), HorizontalAlignment::leading, 8);
}

// The two switches depend neither on each other nor on the strategy, so both rows are built
// unconditionally and only `disabled` locks them.
View BlockedProfileStrictSafeguardsFields::body(Context& ctx) const {
  ctx.observe(*draft);
  return VStack({profileToggle("Prevent App Deletion",
                               "Stop apps from being deleted during sessions, including Murvi.",
                               draft->enableStrictMode.binding(), disabled)
                     .identifier("strictModeToggle"),
                 ProfileFieldDivider{showsSeparators}.view(),
                 profileToggle("Prevent New App Installs",
                               "Stop new apps from being installed during sessions.",
                               draft->enableBlockAppInstallation.binding(), disabled)
                     .identifier("blockInstallToggle")},
                HorizontalAlignment::leading, 8);
}

View BlockedProfileSessionSafeguardsFields::body(Context& ctx) const {
  ctx.observe(*draft);
  // Kept by the context under this key, not in the struct, because the struct is only a
  // description of the rows. The same handle is raised by the binding below and handed to the
  // alert, which is how a refused switch-off opens the warning.
  auto warning = ctx.state<bool>("showingEmergencyUnblockWarning", false);
  auto d = draft;
  // Stands between the toggle and the draft. Reading goes straight to the field, so while the
  // warning is open the switch still reports on: the draft has not changed yet.
  Binding<bool> guarded([d] { return d->enableEmergencyUnblock.get(); },
                        [d, warning](const bool& on) {
                          // Only a real change from on to off is held back: the flag goes up, and
                          // the early return leaves the field true.
                          if (!on && d->enableEmergencyUnblock.get()) {
                            warning.set(true);
                            return;
                          }
                          // Reached when switching on, or when false is written over a field that
                          // is already false. Neither takes away a way out, so neither asks.
                          d->enableEmergencyUnblock = on;
                        });
  // Cancel needs no code because the draft was never changed. The destructive button writes the
  // field directly and must not go through `guarded`, which would see another change from on to
  // off and raise the warning again instead of storing it. The hard-mode rows are a component of
  // their own and observe the same draft.
  return VStack({BlockedProfileHardModeFields{draft, disabled}.view(),
                 ProfileFieldDivider{showsSeparators}.view(),
                 profileToggle("Require Murvi to Stop",
                               "Prevent this profile from being stopped by Control Center, "
                               "Shortcuts, NFC links, or QR "
                               "links outside the app.",
                               draft->disableBackgroundStops.binding(), disabled)
                     .identifier("backgroundStopsToggle"),
                 ProfileFieldDivider{showsSeparators}.view(),
                 profileToggle("Emergency Unblock",
                               "Allow limited emergency unblocks during active sessions.", guarded,
                               disabled)
                     .identifier("emergencyUnblockToggle")},
                HorizontalAlignment::leading, 8)
      .alert("You Could Lock Yourself Out", warning,
             {Button(
                  "Cancel", [] {}, ButtonRole::cancel),
              Button(
                  "I Understand the Risks", [d] { d->enableEmergencyUnblock = false; },
                  ButtonRole::destructive)},
             std::string(
                 "Turning off Emergency Unblock removes your backup way to end an active session. "
                 "If a "
                 "required NFC tag, QR code, or barcode is lost, damaged, or unavailable, you may "
                 "be unable to "
                 "stop the session and could be locked out of apps and features on this phone."));
}

View BlockedProfileHardModeFields::body(Context& ctx) const {
  ctx.observe(*draft);
  Color theme = ctx.environment<ThemeManager>().themeColor();
  bool supported = draft->supportsHardMode();
  // An unsupported strategy leaves the row in place but locks it and swaps the subtitle, so the
  // user reads why it cannot be used instead of finding it gone.
  std::vector<View> rows{
      profileToggle("Hard Mode",
                    supported ? "Hide the Stop button for a set time."
                              : "Unavailable for timers. Hide the Stop button instead.",
                    draft->enableHardMode.binding(), disabled || !supported)
          .identifier("hardModeToggle")};
  // Both tests are needed. The draft's flag is not cleared here when the strategy lacks support,
  // so checking the flag alone could offer a lock duration for a mode that is unavailable.
  if (supported && draft->enableHardMode.get()) {
    // Half-hour steps from 30 to 720 minutes give 24 positions, and 720 / 60 = 12 matches the
    // "12h" label. The bounds are literals here, unlike those of the break slider, which the
    // caller can set.
    rows.push_back(durationBlock(
        "Lock Duration", draft, &BlockedProfileDraft::hardModeDurationInMinutes, 30, 720, 30, "30m",
        "12h", theme, disabled, "hardModeDuration", "Hard Mode lock duration"));
  }
  return VStack(std::move(rows), HorizontalAlignment::leading, 8);
}

}  // namespace murvi
