/*
 * Draws one tile per icon option and hands a tapped choice to the system. The selection in view
 * state is a copy of the system's icon name: it is refreshed when the picker appears and again
 * when a change completes, and is not set from the tapped option itself. Four bindings, bundled in
 * one struct, carry the selection, the busy flag and the error alert from body through the tiles
 * to the completion callback.
 */
#include "app/settings/app_icon_picker.h"

#include "app/ui/theme_manager.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/alternate_icons.h"
#include "platform/ui/haptics.h"

namespace murvi {

using namespace platform::ui;
using platform::app::AlternateIcons;

namespace {

constexpr const char* kUnsupportedMessage = "Alternate app icons are not available on this device.";

// Copied by value into the button actions and the completion callback, so those can write the
// picker's state after the body call that made them has returned.
struct PickerState {
  Binding<std::optional<std::string>> selectedIconName;
  Binding<bool> isChangingIcon;
  Binding<bool> showError;
  Binding<std::string> errorMessage;
};

// Ends in one of three ways: unsupported devices get the alert at once, a failed change gets the
// system's message in the same alert, and a successful one refreshes the Live Activity and plays a
// haptic.
void setIcon(AppIconOption option, const PickerState& s) {
  if (!AlternateIcons::supportsAlternateIcons()) {
    s.errorMessage.set(kUnsupportedMessage);
    s.showError.set(true);
    return;
  }
  // Disables all the tiles until the callback clears it, so a second change can't be started from
  // here while one is pending.
  s.isChangingIcon.set(true);
  AlternateIcons::setAlternateIconName(iconName(option), [s](std::optional<std::string> error) {
    s.isChangingIcon.set(false);
    // Read back from the system either way, so the tiles show the icon really in use.
    s.selectedIconName.set(AlternateIcons::alternateIconName());
    if (error) {
      // The message is set before the flag that presents the alert, so the alert has its text when
      // it opens.
      s.errorMessage.set(*error);
      s.showError.set(true);
      return;
    }
    auto& strategy = StrategyManager::shared();
    // Reached only after a successful change. Without an active session, or without a Live
    // Activity manager, there is nothing to refresh and only the haptic follows.
    if (auto session = strategy.activeSession.get()) {
      if (auto* liveActivity = strategy.liveActivityManager())
        liveActivity->updateActivity(session);
    }
    Haptics::play(HapticFeedback::impactMedium);
  });
}

View tile(AppIconOption option, bool selected, bool changing, const Color& theme,
          const PickerState& s) {
  View image =
      AssetImage(previewImageName(option))
          .resizable()
          .scaledToFit()
          .frame(44, 44)
          .clipShape(RoundedRectangle(10, true))
          .overlay(RoundedRectangle(10, true).stroke(selected ? theme : Color::clear(), 2));
  if (selected) {
    // A white check on a disc of the theme colour. The symbol's check is cut out of its disc,
    // so the white is what shows through the cut, in either appearance.
    image = image.overlay(SystemImage("checkmark.circle.fill")
                              .symbolRenderingMode("palette")
                              .foreground(theme)
                              .background(Circle().fill(Color::white()).padding(2))
                              .background(Circle().fill(Color::systemBackground()))
                              .offset(6, -6),
                          Alignment::topTrailing);
  }
  View label =
      VStack({image,
              Text(title(option)).font(Font::caption()).foreground(Color::primary()).lineLimit(1)},
             HorizontalAlignment::center, 6)
          .frame(Frame{.maxWidth = infinity})
          .contentShape(Rectangle());
  View button = Button(label, [option, s] { setIcon(option, s); })
                    .buttonStyle("plain")
                    .disabled(changing)
                    .accessibilityLabel("Use the " + title(option) + " app icon")
                    .identifier("appIcon." + rawValue(option));
  // The icon in use takes no taps but is drawn at full strength: dimmed, it would read as
  // unavailable rather than chosen.
  if (selected) button = button.allowsHitTesting(false).accessibilityAddTraits("isSelected");
  return button;
}

}  // namespace

// An absent name stands for the primary icon. So no name selects only the default tile,
// "murvi-icon-cat" selects only the cat tile, and a name that is not in the option table selects
// none.
bool AppIconPicker::isSelected(AppIconOption option,
                               const std::optional<std::string>& selectedIconName) {
  if (option == AppIconOption::defaultIcon) return !selectedIconName.has_value();
  return selectedIconName == iconName(option);
}

View AppIconPicker::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  PickerState s{ctx.state<std::optional<std::string>>("selectedIconName",
                                                      AlternateIcons::alternateIconName()),
                ctx.state<bool>("isChangingIcon", false), ctx.state<bool>("showError", false),
                ctx.state<std::string>("errorMessage", "")};
  Color color = theme.themeColor();
  std::vector<View> tiles;
  for (auto option : allAppIconOptions()) {
    tiles.push_back(tile(option, isSelected(option, s.selectedIconName.get()),
                         s.isChangingIcon.get(), color, s));
  }
  std::vector<View> rows{HStack(tiles, VerticalAlignment::center, 6).padding(Edge::vertical, 4)};
  // The tiles stay in place on such a device; a tap on one that is not selected shows this same
  // message as an alert.
  if (!AlternateIcons::supportsAlternateIcons()) {
    rows.push_back(Text(kUnsupportedMessage).font(Font::caption()).foreground(Color::secondary()));
  }
  auto selected = s.selectedIconName;
  // Read again on appearance, because the state may still hold a name from an earlier showing.
  return VStack(rows, HorizontalAlignment::leading, 8)
      .onAppear([selected] { selected.set(AlternateIcons::alternateIconName()); })
      .alert("Unable to Change App Icon", s.showError,
             {Button("OK", [] {}).identifier("appIconErrorOk")}, s.errorMessage.get());
}

}  // namespace murvi
