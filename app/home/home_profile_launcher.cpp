/*
 * Builds the launcher in one of two forms, chosen by whether activeProfile is set. Without a
 * profile it is a shimmering start button; with one it is that profile's summary row over a blob
 * card, carrying the clock or a state sticker as its accessory. The drawn state and the spoken
 * label test pause before break, so the two agree when both flags are set. A tap in either form
 * plays a light haptic, then calls the copied callback. The card's width is worked out from the
 * margins added at the very end.
 */
#include "app/home/home_profile_launcher.h"

#include <algorithm>

#include "app/ui/card_background.h"
#include "app/ui/duration_text.h"
#include "app/ui/profile_summary_row.h"
#include "app/ui/shimmer_launcher_button.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// The title keeps to one line and may shrink to 72 percent of its size before it is cut, because
// the card around it has a fixed height.
View sticker(const std::string& title, const std::string& imageName) {
  return HStack({AssetImage(imageName).resizable().scaledToFit().frame(24, 24),
                 Text(title)
                     .font(Font::headline())
                     .fontWeight(Weight::semibold)
                     .lineLimit(1)
                     .minimumScaleFactor(0.72)},
                VerticalAlignment::center, 6);
}

}  // namespace

// Pause outranks break: with both flags set and a profile named Work, this gives "Paused Profile
// Work". A missing profile yields an empty name instead of a null dereference.
std::string HomeProfileLauncher::activeAccessibilityLabel() const {
  const std::string name = activeProfile ? activeProfile->name() : "";
  if (isPauseActive) return "Paused Profile " + name;
  if (isBreakActive) return "On Break Profile " + name;
  return "Active Profile " + name;
}

View HomeProfileLauncher::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  View content;
  if (!activeProfile) {
    // The button's action holds its own copy of the callback, so a later tap doesn't depend on
    // this struct still existing.
    auto onStart = onStartTapped;
    content = ShimmerLauncherButton{.title = "Start",
                                    .iconName = "play.fill",
                                    .imageName = std::string("PlayStickerIcon"),
                                    .height = inactiveButtonHeight,
                                    .isEnabled = true,
                                    .accessibilityLabel = "Start Profile",
                                    .action =
                                        [onStart] {
                                          Haptics::play(HapticFeedback::impactLight);
                                          // Calling an empty std::function throws, so an unset
                                          // callback leaves a tap with just its haptic.
                                          if (onStart) onStart();
                                        }}
                  .view()
                  .identifier("homeLauncherStart");
  } else {
    const Color themeColor = theme.themeColor();
    const bool dark = ctx.colorScheme() == ColorScheme::dark;
    // Same order as activeAccessibilityLabel(); change both together. The homeLauncherTime
    // identifier exists only while the clock is drawn, not during a pause or break. The animation
    // is tied to displayTime, so the digits animate when that value changes.
    View accessory = isPauseActive   ? sticker("Paused", "PauseStickerIcon")
                     : isBreakActive ? sticker("On Break", "CoffeeStickerIcon")
                                     : Text(formatClockTime(displayTime))
                                           .font(Font::system(20, Weight::bold, Design::monospaced))
                                           .lineLimit(1)
                                           .minimumScaleFactor(0.72)
                                           .contentTransition(Transition::numericText(false))
                                           .animation(Animation::defaultAnimation(), displayTime)
                                           .identifier("homeLauncherTime");
    // The 32 is twice the 16-point side padding added at the end of body(): a proposed width of
    // 390 gives 358. The clamp keeps a proposal under 32 from producing a negative width. Clipping
    // comes before the shadows, which would otherwise be cut off at the card's edge.
    View background =
        CardBackground(true, dark ? Color::black().opacity(0.56) : Color::white().opacity(0.72),
                       themeColor, activeButtonCornerRadius, activeButtonBlobScale,
                       activeButtonBlobCount, {0.18, 0.34}, {1.45, 2.65}, {0.65, 1.15})
            .view()
            // As wide as the card between the launcher's margins.
            .frame(std::max(0.0, ctx.proposedSize().width - 32), activeButtonHeight)
            .clipShape(RoundedRectangle(activeButtonCornerRadius, true))
            .shadow(themeColor.opacity(0.18), 12, 0, 6)
            .shadow(Color::black().opacity(0.14), 6, 0, 3);
    // Equal minimum and maximum heights pin the row to the background's height. The content shape
    // makes the whole rounded card take taps, including the gaps between its texts.
    View row = ProfileSummaryRow{.profile = activeProfile,
                                 .isActive = true,
                                 .metadata = ProfileSummaryMetadata::appsAndDomains(),
                                 .showsStatusLine = true,
                                 .layout = ProfileSummaryLayout::compact,
                                 .statusMode = ProfileSummaryStatusMode::scheduleOrIndicators,
                                 .accessory = [accessory] { return accessory; }}
                   .view()
                   .padding(Edge::horizontal, 20)
                   .frame(Frame{.maxWidth = infinity,
                                .minHeight = activeButtonHeight,
                                .maxHeight = activeButtonHeight})
                   .background(background)
                   .contentShape(RoundedRectangle(activeButtonCornerRadius, true));
    auto onActive = onActiveTapped;
    content = LauncherButtonStyle::apply(Button(row,
                                                [onActive] {
                                                  Haptics::play(HapticFeedback::impactLight);
                                                  if (onActive) onActive();
                                                }))
                  .foreground(Color::primary())
                  .accessibilityLabel(activeAccessibilityLabel())
                  .identifier("homeLauncherActive");
  }
  // Applied to both forms, so they share the same margins. Changing the horizontal 16 means
  // changing the 32 subtracted for the card's background too.
  return Group({content}).padding(Edge::horizontal, 16).padding(Edge::top, 8);
}

}  // namespace murvi
