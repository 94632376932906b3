/*
 * Assembles the settings form from sections for theme, app icon, help, app information and tag
 * shops. The section builders hold no state: body takes the theme and strategy managers from the
 * environment, owns the two flags that present the reset alert and the debug sheet, and passes
 * bindings to the rows that set them. A theme choice goes directly to the theme manager, while
 * repairing stuck blocking takes two steps, a row that only opens the alert and a confirmation
 * that does the work.
 */
#include "app/settings/settings_view.h"

#include "app/diagnostics/debug_view.h"
#include "app/settings/app_icon_picker.h"
#include "app/settings/support_links.h"
#include "app/ui/theme_manager.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/ui/haptics.h"

namespace murvi {

using namespace platform::ui;
using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;

namespace {

// The spacer pushes the arrow to the trailing edge, which marks rows that leave the app. Tapping
// is handled by the Link that the callers wrap around it.
View externalLinkRow(View label) {
  return HStack({std::move(label), Spacer(),
                 SystemImage("arrow.up.right.square").foreground(Color::secondary())});
}

// Colours are chosen by name, so the names in the list of available colours need to be distinct
// for the picker to tell them apart.
View themeSection(ThemeManager& theme, const Color& color) {
  std::vector<PickerOption<std::string>> options;
  for (const auto& entry : ThemeManager::availableColors())
    options.push_back({entry.name, entry.name, std::nullopt, entry.color});
  auto* manager = &theme;
  // Reads and writes go straight to the theme manager, with no copy in this view that could fall
  // out of step. The closures hold a plain pointer, so the manager must outlive the form.
  Binding<std::string> selection(
      [manager] { return manager->selectedColorName(); },
      [manager](const std::string& name) { manager->setSelectedColorName(name); });
  return Section({HStack({SystemImage("paintpalette.fill").font(Font::title3()).foreground(color),
                          VStack({Text("Appearance").font(Font::headline()),
                                  Text("Customize the look of your app")
                                      .font(Font::caption())
                                      .foreground(Color::secondary())},
                                 HorizontalAlignment::leading, 2)})
                      .padding(Edge::vertical, 8),
                  Picker("Theme Color", selection, options).identifier("themeColorPicker")},
                 std::string("Theme"));
}

// Takes bindings instead of acting itself: the rows only raise a flag, and body attaches the sheet
// and the alert that respond to it.
View helpSection(bool blocking, const Color& color, const Binding<bool>& showDebug,
                 const Binding<bool>& showReset) {
  std::vector<View> rows{
      Link(externalLinkRow(VStack({Text("Help Center").foreground(Color::primary()),
                                   Text("Setup guides and common questions")
                                       .font(Font::caption())
                                       .foreground(Color::secondary())},
                                  HorizontalAlignment::leading, 2)),
           helpPageURL("support.html"))
          .identifier("settingsHelpCenter"),
      Link(externalLinkRow(Text("Block Safari & Settings").foreground(Color::primary())),
           helpPageURL("blocking-native-apps.html"))
          .identifier("settingsBlockNativeApps"),
      HStack({Text("Debug Mode").foreground(Color::primary()), Spacer(),
              SystemImage("chevron.right").font(Font::caption()).foreground(Color::secondary())})
          .onTapGesture([showDebug] { showDebug.set(true); })
          .identifier("settingsDebugMode"),
  };
  // Repairing while a session runs would lift its restrictions: the row is not offered then.
  if (!blocking) {
    // Only opens the confirmation; no restriction is touched until the user confirms there.
    rows.push_back(Button(Text("Fix Stuck Blocking").foreground(color), [showReset] {
                     showReset.set(true);
                   }).identifier("settingsFixBlocking"));
  }
  return Section(rows, std::string("Help & Troubleshooting"));
}

// The status is read each time the section is built. Anything other than approved, including
// access that has not been asked for yet, shows the red dot and "Not Authorized".
View aboutSection() {
  bool authorized =
      AuthorizationCenter::shared().authorizationStatus() == AuthorizationStatus::approved;
  return Section(
      {HStack({Text("Version").foreground(Color::primary()), Spacer(),
               Text("v" + SettingsView::appVersion())
                   .foreground(Color::secondary())
                   .identifier("settingsVersion")}),
       HStack({Text("Screen Time Access").foreground(Color::primary()), Spacer(),
               HStack({Circle().fill(authorized ? Color::green() : Color::red()).frame(8, 8),
                       Text(authorized ? "Authorized" : "Not Authorized")
                           .font(Font::subheadline())
                           .foreground(Color::secondary())
                           .identifier("settingsScreenTimeStatus")},
                      VerticalAlignment::center, 8)}),
       HStack({Text("Made in").foreground(Color::primary()), Spacer(),
               Text("Our own little workshop").foreground(Color::secondary())})},
      std::string("About"));
}

// One row per entry of the shop list, in its order; adding a shop there is enough to show it here.
View shopsSection() {
  std::vector<View> rows;
  for (const auto& shop : kNFCTagShops) {
    rows.push_back(Link(externalLinkRow(Text(shop.name).foreground(Color::primary())), shop.url));
  }
  return Section(rows, std::string("Buy NFC Tags"));
}

}  // namespace

// Falls back to "1.0" when the bundle gives no version, so the row reads "v1.0" and not a bare
// "v".
std::string SettingsView::appVersion() {
  auto version = platform::app::Application::bundleShortVersion();
  return version.empty() ? "1.0" : version;
}

View SettingsView::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto& strategy = ctx.environment<StrategyManager>();
  auto showResetBlockingAlert = ctx.state<bool>("showResetBlockingAlert", false);
  auto showDebugView = ctx.state<bool>("showDebugView", false);
  Color color = theme.themeColor();
  auto dismiss = ctx.dismiss();
  // Copied to a local so that the alert's action captures the pointer itself and not this view
  // value, which may be gone by the time the user taps. What it points to must still live as long
  // as the form can be used.
  auto* context = this->context;
  auto* controller = &strategy;

  // The alert and the sheet are attached to the form as a whole, not to the rows that open them.
  // The repair row can disappear when a session starts, and the alert does not depend on it.
  View form =
      Form({themeSection(theme, color), Section({embed(AppIconPicker{})}, std::string("App Icon")),
            helpSection(strategy.isBlocking(), color, showDebugView, showResetBlockingAlert),
            aboutSection(), shopsSection()})
          .navigationTitle("Settings")
          .toolbar(
              {ToolbarItem("topBarLeading", Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                                .accessibilityLabel("Close")
                                                .identifier("settingsClose"))})
          .onChange<std::string>(theme.themeColorName(),
                                 [](const std::string&, const std::string&) {
                                   // Tied to the manager's colour name and not to the tap, so
                                   // choosing the colour already in use gives no haptic.
                                   Haptics::play(HapticFeedback::impactMedium);
                                 })
          .alert(
              "Fix Stuck Blocking?", showResetBlockingAlert,
              {Button(
                   "Cancel", [] {}, ButtonRole::cancel)
                   .identifier("settingsFixCancel"),
               Button(
                   "Fix Blocking",
                   [controller, context] {
                     // Runs only from the destructive button; Cancel has an empty action. Without
                     // a model context the confirmation closes the alert and changes nothing.
                     if (context) controller->resetBlockingState(*context);
                   },
                   ButtonRole::destructive)
                   .identifier("settingsFixConfirm")},
              std::string(
                  "Clear stuck restrictions on this iPhone and your synced Mac. Your profiles and "
                  "history will be kept."))
          .sheet(showDebugView, [context = context] { return embed(DebugView{context}); });
  // The stack supplies the navigation bar that shows the title and the close button set on the
  // form.
  return NavigationStack(form);
}

}  // namespace murvi
