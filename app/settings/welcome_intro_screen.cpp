/*
 * Builds the screen from four state values that hold the entrance's starting pose. The body passes
 * them to helpers that keep no state and only turn their arguments into views. When the screen
 * appears, each value is set to its end under its own animation, so the parts share one start but
 * run on separate timings.
 */
#include "app/settings/welcome_intro_screen.h"

#include <array>

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

struct OrbitSticker {
  const char* image;
  double phase;  // degrees clockwise from the right of the logo
};

// The phases are spaced 360 / 4 = 90 degrees apart; another sticker needs all of them spaced again
// to keep the ring even.
constexpr std::array<OrbitSticker, 4> kStickers = {{
    {"NFCStickerLogo", 0},
    {"QRStickerLogo", 90},
    {"BarcodeSticker", 180},
    {"TimerSticker", 270},
}};

// Hidden lines stay in the layout at zero opacity, so nothing below shifts when they appear.
View welcomeHeader(bool shown) {
  auto line = [shown](View text) { return text.opacity(shown ? 1 : 0).offset(0, shown ? 0 : -20); };
  return VStack({line(Text("Welcome to Murvi")
                          .font(Font::system(34, Weight::bold))
                          .foreground(Color::primary())),
                 line(Text("Live your best life with focus and intention.")
                          .font(Font::system(16))
                          .foreground(Color::secondary()))},
                HorizontalAlignment::center, 8);
}

// Angles are in degrees: at rotation 90, the sticker with phase 90 stands at 180, left of the
// logo. The radius of 154 leaves 154 - 26 - 105 = 23 between sticker and logo frames, and 154 + 26
// = 180 is half the stage's height.
View orbitStage(const Color& theme, double logoScale, bool showContent, bool showIcons,
                double rotation) {
  std::vector<View> layers;
  for (const auto& s : kStickers) {
    // Offset first, then turned about the stage centre: the sticker rides the ring and turns
    // with its place on it.
    layers.push_back(AssetImage(s.image)
                         .resizable()
                         .scaledToFit()
                         .frame(52, 52)
                         .shadow(theme.opacity(0.18), 8, 0, 4)
                         .offset(154, 0)
                         .rotationEffect(rotation + s.phase)
                         .opacity(showIcons ? 1 : 0));
  }
  // Added last so that the logo lies in front of the stickers.
  layers.push_back(AssetImage("MurviStickerLogo")
                       .resizable()
                       .scaledToFit()
                       .frame(210, 210)
                       .scaleEffect(logoScale)
                       .shadow(theme.opacity(0.22), 18, 0, 10)
                       .opacity(showContent ? 1 : 0)
                       .identifier("welcomeLogo"));
  return ZStack(layers).frame(std::nullopt, 360);
}

// Rises into place from 20 below, while the header comes down from 20 above.
View tagline(bool shown) {
  return VStack({Text("Your attention belongs to you. Block apps and find focus.")
                     .font(Font::system(18, Weight::medium))
                     .foreground(Color::secondary())
                     .multilineTextAlignment(TextAlignment::center)
                     .modifier("lineSpacing", args::Number{4})},
                HorizontalAlignment::center, 12)
      .padding(Edge::horizontal, 15)
      .opacity(shown ? 1 : 0)
      .offset(0, shown ? 0 : 20);
}

}  // namespace

View WelcomeIntroScreen::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto logoScale = ctx.state<double>("logoScale", 0.5);
  auto showContent = ctx.state<bool>("showContent", false);
  auto showIcons = ctx.state<bool>("showIcons", false);
  auto orbitRotation = ctx.state<double>("orbitRotation", 0);
  return VStack({welcomeHeader(showContent.get()), Spacer(24),
                 orbitStage(theme.themeColor(), logoScale.get(), showContent.get(), showIcons.get(),
                            orbitRotation.get()),
                 Spacer(24), tagline(showContent.get())},
                HorizontalAlignment::center, 0)
      .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
      .onAppear([logoScale, showContent, showIcons, orbitRotation] {
        withAnimation(Animation::spring(0.8, 0.6, 0).delay(0.2), [&] { logoScale.set(1.0); });
        // Ends at 0.3 + 0.6 = 0.9 s, just before the stickers begin to fade in at 1.0 s.
        withAnimation(Animation::easeOut(0.6).delay(0.3), [&] { showContent.set(true); });
        // The orbit has no delay, so it is already 36 degrees round (a tenth of its 10 s turn)
        // when the stickers start to show.
        withAnimation(Animation::easeIn(0.2).delay(1.0), [&] { showIcons.set(true); });
        // 0 and 360 degrees coincide, so the endless turn has no seam.
        withAnimation(Animation::linear(10).repeatForever(false), [&] { orbitRotation.set(360); });
      });
}

}  // namespace murvi
