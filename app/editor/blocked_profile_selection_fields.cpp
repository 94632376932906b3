/*
 * Builds the form rows for the name, strategy, apps, domains, physical unlocks and schedule, all
 * over the shared draft. Where a picker is needed, a press only raises a flag bound by the caller,
 * who is left to present it. App, domain and schedule selectors receive current values, while the
 * physical unlocks get a binding and edit the draft's list directly. The app and domain groups
 * also watch their switches and reset settings that would contradict a new mode.
 */
#include "app/editor/blocked_profile_selection_fields.h"

#include "app/editor/blocked_profile_physical_unblock_selector.h"
#include "app/editor/blocked_profile_selectors.h"
#include "app/editor/profile_field_rows.h"
#include "app/editor/strategy_row.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/product_web_host.h"
#include "core/model/profile_name.h"

namespace murvi {

using namespace platform::ui;
using platform::screentime::FamilyActivitySelection;

View BlockedProfileNameFields::body(Context& ctx) const {
  ctx.observe(*draft);
  View field =
      TextField("Profile Name", draft->name.binding()).disabled(disabled).identifier("profileName");
  // `showsFieldLabels` adds a label for accessibility only; on screen the field looks the same
  // either way.
  if (showsFieldLabels) field = field.accessibilityLabel("Profile Name");
  // In a row of its own, so the field keeps a text field's height in any container.
  View row = HStack({field});
  // The bound is said where the name is typed, before a save refuses it.
  auto problem = ProfileName::problem(draft->name.get());
  // No problem means the row stands alone. Otherwise the message appears below it, but the typed
  // text is already in the draft and is neither changed nor rejected here.
  if (!problem) return row;
  return VStack({row, Text(*problem)
                          .font(Font::caption())
                          .foreground(Color::red())
                          .identifier("profileNameProblem")},
                HorizontalAlignment::leading, 6);
}

View BlockedProfileStrategyFields::body(Context& ctx) const {
  ctx.observe(*draft);
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // Copied so the button's callback can hold it by value and still raise the caller's flag after
  // this body has returned.
  auto flag = showingStrategyPicker;
  std::vector<View> rows{
      Button(HStack({Text("Choose Strategy").foreground(theme), Spacer(),
                     SystemImage("chevron.right").foreground(Color::gray())})
                 .frame(Frame{.maxWidth = infinity})
                 .contentShape(Rectangle()),
             [flag] { flag.set(true); })
          .disabled(disabled)
          .identifier("chooseStrategy"),
  };
  // Without a selected strategy only the button is shown. With one, its row serves as a plain
  // display: the action is empty, there is no accessory, and hit testing is off, so the choice is
  // changed through the button above.
  if (auto strategy = draft->selectedStrategy()) {
    rows.push_back(ProfileFieldDivider{showsSeparators}.view());
    rows.push_back(StrategyRow{strategy, false, [] {}, StrategyRow::AccessoryStyle::none}
                       .view()
                       .allowsHitTesting(false));
  }
  return VStack(std::move(rows), HorizontalAlignment::leading, 8);
}

View BlockedProfileAppsFields::body(Context& ctx) const {
  ctx.observe(*draft);
  auto flag = showingActivityPicker;
  auto d = draft;
  // When the strategy lacks allow-only mode, the toggle below is locked whatever `disabled` says,
  // and a reason is shown with it. The switch's stored value is not altered by this.
  bool allowModeSupported = draft->supportsAllowMode();
  // The selector gets the selection and the mode as they are now, so it cannot edit them; a new
  // selection reaches it when the observed draft causes a redraw. The change handler hangs on the
  // whole stack and captures a copy of the draft pointer because it runs later.
  return VStack(
             {BlockedProfileAppSelector{draft->selectedActivity.get(), [flag] { flag.set(true); },
                                        draft->enableAllowMode.get(), disabled, std::nullopt}
                  .view(),
              ProfileFieldDivider{showsSeparators}.view(),
              profileToggle(
                  "Allow Only Selected Apps",
                  "Only selected apps stay available during sessions. Turning this on clears your "
                  "blocked-app selection.",
                  draft->enableAllowMode.binding(), disabled || !allowModeSupported,
                  allowModeSupported
                      ? std::nullopt
                      : std::optional<std::string>(
                            "Allow-only mode isn't supported with Temporary Access."))
                  .identifier("allowModeToggle"),
              ProfileFieldDivider{showsSeparators}.view(),
              profileToggle(
                  "Block Websites in Safari",
                  "Also block selected websites in Safari. When off, Safari stays unrestricted.",
                  draft->enableSafariBlocking.binding(), disabled)
                  .identifier("safariToggle")},
             HorizontalAlignment::leading, 8)
      // A picked list means the opposite once the mode flips, so the user picks again.
      .onChange<bool>(draft->enableAllowMode.get(), [d](const bool&, const bool& now) {
        // Runs for a flip in either direction, so switching the mode off empties the selection
        // too. The category flag is set before the assignment, which lets the draft take the empty
        // selection and its matching flag in one write: true after switching on, false after
        // switching off.
        FamilyActivitySelection empty;
        empty.includeEntireCategory = now;
        d->selectedActivity = empty;
      });
}

View BlockedProfileDomainsFields::body(Context& ctx) const {
  ctx.observe(*draft);
  auto flag = showingDomainPicker;
  auto d = draft;
  // Read once and used three ways below: it locks the two switches that a Mac cannot honour,
  // supplies the reason shown with each, and is the value the first change handler watches.
  bool macSync = draft->enableMacSync.get();
  return VStack({BlockedProfileDomainSelector{draft->domains.get(), [flag] { flag.set(true); },
                                              draft->enableAllowModeDomain.get(), disabled,
                                              std::nullopt}
                     .view(),
                 ProfileFieldDivider{showsSeparators}.view(),
                 profileToggle(
                     "Sync to Mac",
                     "Block the same selected domains on your Mac with the Murvi for Mac app.",
                     draft->enableMacSync.binding(), disabled, std::nullopt,
                     "https://" + std::string(kProductWebHost) + "/mac.html")
                     .identifier("macSyncToggle"),
                 ProfileFieldDivider{showsSeparators}.view(),
                 profileToggle(
                     "Allow Only Selected Domains",
                     "Only selected domains stay available during sessions.",
                     draft->enableAllowModeDomain.binding(), disabled || macSync,
                     macSync ? std::optional<std::string>("Allow-only mode isn't supported on Mac.")
                             : std::nullopt)
                     .identifier("allowModeDomainToggle"),
                 ProfileFieldDivider{showsSeparators}.view(),
                 profileToggle("Block Adult Websites",
                               "Use Apple's adult-content filter during sessions. You can still "
                               "add extra domains to "
                               "block.",
                               draft->enableAdultContentBlocking.binding(), disabled || macSync,
                               macSync ? std::optional<std::string>(
                                             "Adult website blocking isn't supported on Mac.")
                                       : std::nullopt)
                     .identifier("adultContentToggle")},
                HorizontalAlignment::leading, 8)
      // The desktop companion honours neither an allow-only list nor the adult filter, and the
      // two exclude each other.
      .onChange<bool>(macSync,
                      [d](const bool&, const bool& now) {
                        // Switching the sync off restores nothing. The two switches become usable
                        // again but stay off until the user sets them.
                        if (!now) return;
                        // These writes may set off the two handlers below, but with `now` false,
                        // and those act only on true, so the chain ends there.
                        d->enableAllowModeDomain = false;
                        d->enableAdultContentBlocking = false;
                      })
      .onChange<bool>(draft->enableAllowModeDomain.get(),
                      [d](const bool&, const bool& now) {
                        // The switch turned on last wins. With the adult filter on, turning on
                        // allow-only clears the filter; the filter's own handler then sees false
                        // and does nothing, so the two cannot keep undoing each other.
                        if (now) d->enableAdultContentBlocking = false;
                      })
      .onChange<bool>(draft->enableAdultContentBlocking.get(), [d](const bool&, const bool& now) {
        // The mirror case: turning on the adult filter drops allow-only mode. The domain list
        // itself is left as it is.
        if (now) d->enableAllowModeDomain = false;
      });
}

View BlockedProfileStrictUnlocksFields::body(Context& ctx) const {
  ctx.observe(*draft);
  // Takes a binding, unlike the app, domain and schedule selectors: scanned items go into the
  // draft's list at once, with no picker flag in between.
  return BlockedProfilePhysicalUnblockSelector{draft->physicalUnblockItems.binding(), disabled,
                                               std::nullopt}
      .view();
}

View BlockedProfileScheduleFields::body(Context& ctx) const {
  ctx.observe(*draft);
  auto flag = showingSchedulePicker;
  // The selector shows the draft's current schedule, and a press only raises the flag; nothing
  // here writes the schedule.
  return BlockedProfileScheduleSelector{draft->schedule.get(), [flag] { flag.set(true); }, disabled,
                                        std::nullopt}
      .view();
}

}  // namespace murvi
