/*
 * Draws a cluster of stickers above a title, a short text and two buttons. The sole state is
 * showStrategies: it starts false, which renders the stickers small, transparent and turned back,
 * and is set true on appearing, which sends them to their places one after another. The cluster
 * pairs two static tables by index and fits the positions to the width on offer. The buttons just
 * run the callbacks they were given.
 */
#include "app/home/welcome.h"

#include <algorithm>

#include "app/ui/shimmer_launcher_button.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

const std::vector<std::string>& Welcome::featuredStrategyLogos() {
  static const std::vector<std::string> logos{"NFCStickerLogo", "QRStickerLogo",
                                              "ManualLogoSticker", "TimerSticker"};
  return logos;
}

// Entry i belongs to logo i, and stickerCluster indexes this by the logo count, so a logo added
// above needs a placement here. At the full width of 320 the first centre lies at x = 0.14 * 320 =
// 44.8 and y = 0.72 * 170 = 122.4. The middle two sit higher and larger, and the outer two lean
// outwards.
const std::vector<Welcome::Placement>& Welcome::logoPlacements() {
  static const std::vector<Placement> placements{
      {0.14, 0.72, 0.9, -14}, {0.34, 0.28, 1.08, -5}, {0.66, 0.28, 1.08, 6}, {0.86, 0.72, 0.9, 14}};
  return placements;
}

namespace {

constexpr double kClusterMaxWidth = 320;
constexpr double kClusterHeight = 170;
constexpr double kLogoSide = 86;

View stickerCluster(bool showStrategies, double width) {
  std::vector<View> stickers;
  const auto& logos = Welcome::featuredStrategyLogos();
  const auto& placements = Welcome::logoPlacements();
  for (std::size_t i = 0; i < logos.size(); ++i) {
    const auto& p = placements[i];
    // Before showing, a sticker is 18 degrees short of its final angle, so the first turns from
    // -32 to -14. The delay grows by 0.09 s per sticker, so the fourth starts 0.27 s after the
    // first. The spring's 0.462 is 2 * pi / sqrt(185), the undamped period.
    stickers.push_back(
        AssetImage(logos[i])
            .resizable()
            .scaledToFit()
            .frame(kLogoSide, kLogoSide)
            .scaleEffect(showStrategies ? p.scale : 0.18)
            .opacity(showStrategies ? 1 : 0)
            .rotationEffect(showStrategies ? p.rotation : p.rotation - 18)
            .position(p.x * width, p.y * kClusterHeight)
            // An interpolating spring of mass 1, stiffness 185 and damping 11.
            .animation(Animation::spring(0.462, 0.405, 0).delay(0.09 * double(i)), showStrategies)
            .id(int(i)));
  }
  return ZStack(stickers).frame(width, kClusterHeight);
}

}  // namespace

View Welcome::body(Context& ctx) const {
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  auto showStrategies = ctx.state<bool>("showStrategies", false);
  // Caps the width and guards against a negative proposal: 390 gives 320, while 280 stays 280.
  // Positions close up with the width, but the sticker side stays 86.
  const double width = std::min(kClusterMaxWidth, std::max(0.0, ctx.proposedSize().width));
  auto advanced = onAdvancedTap;
  return VStack(
             {stickerCluster(showStrategies.get(), width)
                  .frame(Frame{.maxWidth = kClusterMaxWidth,
                               .minHeight = kClusterHeight,
                               .maxHeight = kClusterHeight})
                  .accessibilityElement("ignore")
                  .accessibilityLabel("Blocking strategy options")
                  .identifier("welcomeStickers"),
              VStack(
                  {Text("Getting Started").font(Font::title()).bold().foreground(Color::primary()),
                   Text("Let's get you started by creating your first profile. You can customize "
                        "it as much "
                        "or as little as you'd like.")
                       .font(Font::subheadline())
                       .foreground(Color::secondary())
                       .multilineTextAlignment(TextAlignment::center)
                       .padding(Edge::horizontal, 8),
                   ShimmerLauncherButton{.title = "Create Profile",
                                         .iconName = "brain.head.profile",
                                         .imageName = std::nullopt,
                                         .height = 56,
                                         .isEnabled = true,
                                         .accessibilityLabel = "Start guided profile setup",
                                         .action = onGuidedTap}
                       .view()
                       .identifier("welcomeCreateProfile")
                       .padding(Edge::top, 6),
                   Button(Text("Use the full profile editor")
                              .font(Font::subheadline())
                              .fontWeight(Weight::semibold)
                              .foreground(theme),
                          [advanced] {
                            if (advanced) advanced();
                          })
                       .buttonStyle("plain")
                       .identifier("welcomeFullEditor")},
                  HorizontalAlignment::center, 14)},
             HorizontalAlignment::center, 38)
      .frame(Frame{.maxWidth = infinity})
      .padding(Edge::vertical, 22)
      .onAppear([showStrategies] { showStrategies.set(true); })
      .identifier("welcome");
}

}  // namespace murvi
