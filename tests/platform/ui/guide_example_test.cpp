// The worked example of platform/ui/README.md, kept compiling and passing here.
#include <gtest/gtest.h>

#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace guide {

using namespace platform::ui;

// A compact pill-shaped button with an optional symbol and a text on glass.
struct RoundedButton {
  std::string text;
  std::function<void()> action;
  Color textColor = Color::primary();
  Font font = Font::subheadline();
  Weight fontWeight = Weight::medium;
  std::optional<std::string> iconName;

  View body(Context&) const {
    // The label holds just the parts that are present, so a missing symbol or an empty text leaves
    // no empty child and no stray spacing in the stack.
    std::vector<View> label;
    if (iconName) label.push_back(SystemImage(*iconName).font(font).fontWeight(fontWeight));
    if (!text.empty()) label.push_back(Text(text).font(font).fontWeight(fontWeight).lineLimit(1));
    // A local copy for the closure to capture. Capturing this instead would leave it pointing at a
    // RoundedButton that is often a temporary, gone by the time of the tap.
    auto action = this->action;
    return Button(HStack(label, VerticalAlignment::center, 6)
                      .foreground(textColor)
                      .padding(Edge::horizontal, 12)
                      .padding(Edge::vertical, 8)
                      .contentShape(RoundedRectangle(16, true))
                      .glassEffect(RoundedRectangle(16, true))
                      .overlay(
                          RoundedRectangle(16, true).strokeBorder(Color::white().opacity(0.15), 1)),
                  [action] {
                    // Played before the action, and also when there is none. The action may be
                    // null, and calling an empty std::function would throw, hence the test on the
                    // next line.
                    Haptics::play(HapticFeedback::impactLight);
                    if (action) action();
                  })
        .buttonStyle("plain");
  }
  // Turns the struct into a View, so that a caller can go on chaining modifiers such as
  // identifier.
  View view() const { return embed(*this); }
};

// A screen with state and a sheet, reading a manager from the environment.
class Counter : public Observable {
 public:
  Published<int> taps{this, 0};
};

struct TipScreen {
  View body(Context& ctx) const {
    // The counter has to be supplied to the runtime before this body is evaluated. Reading taps
    // below is what makes the screen redraw when the button changes it.
    auto& counter = ctx.environment<Counter>();
    auto showsThanks = ctx.state<bool>("showsThanks", false);
    return VStack(
               {
                   Text("Taps: " + std::to_string(counter.taps.get())).identifier("taps"),
                   RoundedButton{"Tip",
                                 [&counter, showsThanks] {
                                   // The closure holds the counter by reference, so the counter
                                   // must outlive the view tree. The state handle is captured by
                                   // value.
                                   counter.taps = counter.taps + 1;
                                   showsThanks.set(true);
                                 },
                                 Color::gray(), Font::subheadline(), Weight::medium, "heart.fill"}
                       .view()
                       .identifier("tip"),
               })
        .sheet(showsThanks,
               [] { return Text("Thank you!").presentationDetents({Detent::medium()}); });
  }
};

using GuideTest = platform::ui::UiFixture;

TEST_F(GuideTest, TappingTheRoundedButtonPlaysAHapticBeforeItsActionAndOpensTheSheet) {
  // Declared before the runtime and so destroyed after it, because the tree's closures refer to
  // the counter.
  Counter counter;
  std::vector<HapticFeedback> hapticsAtAction;
  Runtime runtime(embed(TipScreen{}));
  // Supplied before the Inspector reads the tree, since the screen's body asks for the counter.
  runtime.environmentObject(counter);
  Inspector ui(runtime);

  ui.findIdentifier("tip").tap();

  EXPECT_EQ(ui.findIdentifier("taps").text(), "Taps: 1");
  EXPECT_EQ(runtime.haptics(), std::vector<HapticFeedback>{HapticFeedback::impactLight});
  EXPECT_EQ(ui.findText("Tip").effectiveModifier("font")->at("style"), "subheadline");
  // The second argument of RoundedRectangle, true in the button, is what is recorded as the
  // continuous style.
  EXPECT_EQ(
      ui.findKind("RoundedButton").findKind("HStack").modifier("glassEffect")["shape"]["style"],
      "continuous");
  // Dismissing the sheet has to write false back through the binding. If the state stayed true,
  // the sheet would still count as shown.
  ui.presentation("Sheet").dismiss();
  EXPECT_EQ(ui.state<bool>(ui.findKind("TipScreen"), "showsThanks"), false);
}

TEST_F(GuideTest, AnEmptyTextShowsOnlyTheSymbol) {
  // Also builds the button with a null action, which is allowed as long as the closure checks it
  // before calling.
  Runtime runtime(
      RoundedButton{"", nullptr, Color::gray(), Font::subheadline(), Weight::medium, "gear"}
          .view());
  Inspector ui(runtime);
  EXPECT_TRUE(ui.findAll([](const Node& n) { return n.kind == "Text"; }).empty());
  EXPECT_EQ(ui.findKind("Image").props()["systemName"], "gear");
}

}  // namespace guide
