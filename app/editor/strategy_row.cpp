/*
 * Draws one blocking strategy as a tappable row: sticker, name and optional end mark on the first
 * line, the description below, then a line of tag capsules if the strategy has tags. The body
 * picks the end mark from the accessory style and the selection flag, takes each tag's look from a
 * lookup function, and wraps the stacked lines in a plain button. The row keeps no state: a tap
 * goes to the caller, and the mark changes when the caller builds the row again with another flag.
 */
#include "app/editor/strategy_row.h"

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

View BlockingStrategyIconImage(const BlockingStrategy* strategy) {
  // Without a strategy the product's own sticker stands in, not any one strategy's.
  return AssetImage(strategy ? strategy->stickerImageName() : std::string("MurviStickerLogo"))
      .resizable()
      .scaledToFit();
}

namespace {

// The look of one tag capsule. The colour serves twice, at full strength for the text and at the
// opacity in fill for the capsule behind it, so Beta is orange text on a 0.16 orange background.
struct TagLabel {
  const char* text;
  Weight weight;
  Color color;
  double fill;
};

// There is no default case, so a compiler that checks switches over enums can point out a tag
// added without a label here.
TagLabel label(BlockingStrategyTag tag) {
  switch (tag) {
    case BlockingStrategyTag::nfc:
      return {"NFC", Weight::medium, Color::secondary(), 0.14};
    case BlockingStrategyTag::qr:
      return {"QR", Weight::medium, Color::secondary(), 0.14};
    case BlockingStrategyTag::timer:
      return {"Timer", Weight::medium, Color::secondary(), 0.14};
    case BlockingStrategyTag::pause:
      return {"Pause", Weight::medium, Color::secondary(), 0.14};
    case BlockingStrategyTag::manualStart:
      return {"Manual Start", Weight::medium, Color::secondary(), 0.14};
    case BlockingStrategyTag::beta:
      return {"Beta", Weight::semibold, Color::orange(), 0.16};
  }
  // Reached only by a value outside the cases above. It gives an empty text on a fully transparent
  // capsule, which still takes up its padding in the line.
  return {"", Weight::regular, Color::secondary(), 0};
}

}  // namespace

View StrategyRow::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // Everything below dereferences the strategy, so a row without one ends here and draws nothing.
  if (!strategy) return EmptyView();

  View accessory = EmptyView();
  switch (accessoryStyle) {
    case AccessoryStyle::selection:
      accessory =
          isSelected ? SystemImage("checkmark.circle.fill").font(Font::system(20)).foreground(theme)
                     : SystemImage("circle").font(Font::system(20)).foreground(Color::secondary());
      break;
    case AccessoryStyle::chevron:
      accessory = SystemImage("chevron.right")
                      .font(Font::system(14, Weight::semibold))
                      .foreground(Color::secondary());
      break;
    case AccessoryStyle::none:
      break;
  }
  // The name takes the theme colour only together with the checkmark. With the chevron style or
  // none, isSelected has no effect on the row.
  bool tinted = accessoryStyle == AccessoryStyle::selection && isSelected;

  std::vector<View> rows{
      HStack({BlockingStrategyIconImage(strategy.get())
                  .font(Font::subheadline())
                  .foreground(Color::secondary())
                  .frame(34, 34),
              Text(strategy->name())
                  .font(Font::headline())
                  .foreground(tinted ? theme : Color::primary()),
              Spacer(), accessory},
             VerticalAlignment::center, 12),
      Text(strategy->description())
          .font(Font::subheadline())
          .foreground(Color::secondary())
          .lineLimit(2)
          .multilineTextAlignment(TextAlignment::leading),
  };
  auto tags = strategy->tags();
  // Without tags no third line is added, so the stack has no empty line with its 8 points of
  // spacing.
  if (!tags.empty()) {
    std::vector<View> labels;
    for (auto tag : tags) {
      auto l = label(tag);
      labels.push_back(Text(l.text)
                           .font(Font::caption2())
                           .fontWeight(l.weight)
                           .foreground(l.color)
                           .padding(Edge::horizontal, 8)
                           .padding(Edge::vertical, 4)
                           .background(l.color.opacity(l.fill), Capsule(true))
                           .identifier(std::string("strategyTag.") + std::string(rawValue(tag))));
    }
    rows.push_back(HStack(std::move(labels), VerticalAlignment::center, 6));
  }
  // The closure holds its own copy of the callback instead of a pointer to this row, so a tap does
  // not depend on the row value still existing.
  auto tap = onTap;
  return Button(VStack(std::move(rows), HorizontalAlignment::leading, 8)
                    .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                    .padding(Edge::vertical, 8),
                [tap] {
                  // The callback is optional, and calling an empty std::function would throw.
                  if (tap) tap();
                })
      .buttonStyle("plain")
      .identifier("strategyRow." + strategy->getIdentifier());
}

}  // namespace murvi
