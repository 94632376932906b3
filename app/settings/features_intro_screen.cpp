/*
 * Shows a row of feature icons and the details of the selected one, both drawn from one fixed
 * list. The index of the selection lives in view state: a tap on an icon writes it, and the next
 * run of body passes it to the row, which highlights that icon, and to the detail, which swaps its
 * content. A second state flag starts false and is switched on at appearance, which fades in the
 * header, row, detail and hint together.
 */
#include "app/settings/features_intro_screen.h"

#include "app/settings/support_links.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

// Built on the first call and kept for the life of the program, so each feature's id stays the
// same from one body run to the next and returned references remain valid. The position in this
// list is what the selection state stores, so reordering the entries also changes which feature is
// shown first.
const std::vector<Feature>& FeaturesIntroScreen::features() {
  static const std::vector<Feature> list = {
      {{},
       "NFCStickerLogo",
       "NFC Tags",
       "Tap your phone on an NFC tag to instantly start or stop a focus session. You can buy them "
       "on " +
           kNFCTagShopName + " for a few dollars."},
      {{},
       "QRStickerLogo",
       "QR Codes",
       "Scan a QR code to control your focus sessions. Place codes around your space to create "
       "intentional focus triggers. You can even use barcodes."},
      {{},
       "TimerSticker",
       "Smart Schedules",
       "Set up automatic focus sessions based on your routine. Create schedules for work, study, "
       "personal time, and more."},
  };
  return list;
}

namespace {

// Until shown, both lines are transparent and sit 20 points higher; the animated change of the
// flag makes them slide down into place as they fade in.
View header(bool shown) {
  auto line = [shown](View text) { return text.opacity(shown ? 1 : 0).offset(0, shown ? 0 : -20); };
  return VStack({line(Text("Powerful Features")
                          .font(Font::system(34, Weight::bold))
                          .foreground(Color::primary())),
                 line(Text("Everything you need to stay focused")
                          .font(Font::system(16))
                          .foreground(Color::secondary()))},
                HorizontalAlignment::center, 8);
}

// Each button captures its own index by value and writes it to the selection. The selected icon is
// drawn at full opacity and 1.12 times its size, about 72 points instead of 64; the others are at
// 0.4 opacity. Scaling does not alter the layout, so the neighbours keep their places when the
// selection moves.
View iconRow(int selected, bool shown, const Binding<int>& selection) {
  std::vector<View> buttons;
  const auto& list = FeaturesIntroScreen::features();
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    bool isSelected = i == selected;
    buttons.push_back(Button(AssetImage(list[i].imageName)
                                 .resizable()
                                 .scaledToFit()
                                 .frame(64, 64)
                                 .opacity(isSelected ? 1 : 0.4)
                                 .scaleEffect(isSelected ? 1.12 : 1.0),
                             [selection, i] {
                               // The change is made inside an animation so that the icon's growth
                               // and the detail's transitions run; a plain set would switch them
                               // at once.
                               withAnimation(Animation::spring(0.3, 0.7, 0),
                                             [&] { selection.set(i); });
                             })
                          .buttonStyle("plain")
                          .accessibilityLabel(list[i].title)
                          .identifier("feature." + std::to_string(i)));
  }
  return HStack(buttons, VerticalAlignment::center, 20)
      .opacity(shown ? 1 : 0)
      .padding(Edge::bottom, 50);
}

// The index is used only to build the identities, such as "icon-1" and "title-1". It must change
// together with the feature, or the new content would replace the old in place without a
// transition.
View detail(const Feature& feature, int index, const Color& theme, bool shown) {
  const std::string n = std::to_string(index);
  // New identities per selection: the old detail leaves and the new one enters.
  return VStack({AssetImage(feature.imageName)
                     .resizable()
                     .scaledToFit()
                     .frame(124, 124)
                     .shadow(theme.opacity(0.2), 12, 0, 6)
                     .transition(Transition::scale(0.01).combined(Transition::opacity()))
                     .id("icon-" + n),
                 VStack({Text(feature.title)
                             .font(Font::system(28, Weight::bold))
                             .foreground(Color::primary())
                             .multilineTextAlignment(TextAlignment::center)
                             .transition(Transition::opacity())
                             .id("title-" + n)
                             .identifier("featureTitle"),
                         Text(feature.description)
                             .font(Font::system(17))
                             .foreground(Color::secondary())
                             .multilineTextAlignment(TextAlignment::center)
                             .modifier("lineSpacing", args::Number{4})
                             .padding(Edge::horizontal, 32)
                             .transition(Transition::opacity())
                             .id("description-" + n)
                             .identifier("featureDescription")},
                        HorizontalAlignment::center, 12)},
                HorizontalAlignment::center, 30)
      .opacity(shown ? 1 : 0);
}

// Settles at 0.7 opacity, not 1, which keeps it fainter than the content above.
View hint(bool shown) {
  return HStack({SystemImage("hand.tap.fill").font(Font::system(14)).foreground(Color::secondary()),
                 Text("Tap icons to explore features")
                     .font(Font::system(14))
                     .foreground(Color::secondary())},
                VerticalAlignment::center, 6)
      .opacity(shown ? 0.7 : 0);
}

}  // namespace

View FeaturesIntroScreen::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto selectedFeature = ctx.state<int>("selectedFeature", 0);
  auto showContent = ctx.state<bool>("showContent", false);
  const auto& list = features();
  int selected = selectedFeature.get();
  // An index outside the list falls back to the first feature, so the lookup below stays in
  // bounds: with three features, 3 or -1 shows feature 0. The stored state is left as it is.
  if (selected < 0 || selected >= static_cast<int>(list.size())) selected = 0;
  bool shown = showContent.get();
  return VStack({header(shown), Spacer(24),
                 VStack({iconRow(selected, shown, selectedFeature),
                         detail(list[static_cast<std::size_t>(selected)], selected,
                                theme.themeColor(), shown)},
                        HorizontalAlignment::center, 0),
                 Spacer(24), hint(shown)},
                HorizontalAlignment::center, 0)
      .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
      .onAppear([showContent] {
        // Starts after 0.2 seconds and takes 0.6, so the content is fully visible about 0.8
        // seconds after the screen appears. Nothing sets the flag back to false.
        withAnimation(Animation::easeOut(0.6).delay(0.2), [&] { showContent.set(true); });
      });
}

}  // namespace murvi
