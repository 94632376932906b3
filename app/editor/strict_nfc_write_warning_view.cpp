/*
 * Builds the warning page: a sticker, a heading, the warning with the profile's name set into it,
 * a footnote and two buttons. Backing out is the button filled with the theme colour, and
 * continuing is plain text below it. Each button runs its own callback, and the view keeps no
 * state.
 */
#include "app/editor/strict_nfc_write_warning_view.h"

#include "app/ui/action_button.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {
// Makes a plain run and then changes only its weight, so the other attributes stay as a plain run
// has them.
TextRun boldRun(std::string text) {
  TextRun run = TextRun::plain(std::move(text));
  run.weight = Weight::bold;
  return run;
}
}  // namespace

View StrictNFCWriteWarningView::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // Both callbacks are copied into locals so that the button closures own them and do not refer
  // back to this view value, which may be gone when the user taps.
  auto cancel = onCancel;
  auto proceed = onContinue;
  // Scrolling keeps the buttons within reach when the texts are taller than the sheet. The warning
  // is one text made of three runs, so the bold part flows inside the paragraph. For a profile
  // named Work it reads "...physical unlock for Work. Do not write over that unlock tag. Rewriting
  // it...", where the full stop after "tag" opens the third run and is not bold.
  return ScrollView(
      VStack(
          {AssetImage("StopStrictSticker")
               .resizable()
               .scaledToFit()
               .frame(150, 150)
               .accessibilityHidden(),
           VStack({Text("Before You Write").font(Font::title2()).bold(),
                   Text({TextRun::plain("You already use an NFC tag as a physical unlock for " +
                                        profileName + ". "),
                         boldRun("Do not write over that unlock tag"),
                         TextRun::plain(". Rewriting it can change what Murvi reads later and may "
                                        "stop this profile "
                                        "from unlocking. You do not need to create another NFC tag "
                                        "for this profile.")})
                       .font(Font::body())
                       .foreground(Color::secondary())
                       .fixedSize(false, true)
                       .identifier("nfcWriteWarningText"),
                   Text("This only creates a convenience shortcut: scan the tag, tap the iOS "
                        "notification, and Murvi "
                        "opens this profile for you.")
                       .font(Font::footnote())
                       .foreground(Color::secondary())
                       .fixedSize(false, true)},
                  HorizontalAlignment::center, 12)
               .multilineTextAlignment(TextAlignment::center),
           VStack({ActionButton{.title = "Never mind",
                                .backgroundColor = theme,
                                .iconName = "xmark",
                                .action =
                                    [cancel] {
                                      // Either callback may be left empty; the tap then does
                                      // nothing instead of throwing.
                                      if (cancel) cancel();
                                    }}
                       .view()
                       .identifier("nfcWriteNeverMind"),
                   Button(Text("Continue")
                              .font(Font::headline())
                              .foreground(Color::primary())
                              .frame(Frame{.maxWidth = infinity, .minHeight = 50, .maxHeight = 50}),
                          [proceed] {
                            if (proceed) proceed();
                          })
                       .buttonStyle("plain")
                       .identifier("nfcWriteContinue")},
                  HorizontalAlignment::center, 8)},
          HorizontalAlignment::center, 24)
          .frame(Frame{.maxWidth = infinity})
          .padding(24),
      Axis::vertical, true);
}

}  // namespace murvi
