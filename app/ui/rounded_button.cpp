/*
 * Draws the button in two stages: the parts that are present go into one padded label, and the
 * label then gets its glass and a thin light border. The same corner radius is used for the touch
 * area, the glass and the border, so the three outlines coincide.
 */
#include "app/ui/rounded_button.h"

#include "app/ui/glass_availability.h"

namespace murvi {

using namespace platform::ui;

namespace {
constexpr double kRoundedCornerRadius = 16;
}

View glassBackground(const View& content, double cornerRadius, const Context& ctx) {
  if (ctx.env(env::glassEffectsAvailable))
    return content.glassEffect(RoundedRectangle(cornerRadius, true));
  return content.background(Material::ultraThin, RoundedRectangle(cornerRadius, true));
}

View RoundedButton::body(Context& ctx) const {
  std::vector<View> parts;
  if (iconName) parts.push_back(SystemImage(*iconName).font(font).fontWeight(fontWeight));
  if (imageName)
    parts.push_back(AssetImage(*imageName).resizable().renderingMode("original").frame(18, 18));
  if (!text.empty()) parts.push_back(Text(text).font(font).fontWeight(fontWeight).lineLimit(1));

  View label = HStack(std::move(parts), VerticalAlignment::center, 6)
                   .foreground(textColor)
                   .padding(Edge::horizontal, 12)
                   .padding(Edge::vertical, 8)
                   .contentShape(RoundedRectangle(kRoundedCornerRadius, true));
  // The border is overlaid after the glass, so it lies on top of it.
  label = glassBackground(label, kRoundedCornerRadius, ctx)
              .overlay(RoundedRectangle(kRoundedCornerRadius, true)
                           .strokeBorder(Color::white().opacity(0.15), 1));

  // Copied so that the tap closure owns the action and does not depend on this struct, which may
  // be a temporary.
  auto tapped = action;
  return Button(label,
                [tapped] {
                  Haptics::play(HapticFeedback::impactLight);
                  if (tapped) tapped();
                })
      .buttonStyle("plain");
}

}  // namespace murvi
