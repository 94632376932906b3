// The rounded button, the section title and the app title.
#include "app/ui/rounded_button.h"

#include "app/ui/app_title.h"
#include "app/ui/glass_availability.h"
#include "app/ui/section_title.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// The haptic listener and the button actions write to one list, so a test can compare their order
// as well as their number. The list is declared before the subscription because the listener
// writes into it, and members are destroyed in reverse order.
struct RoundedButtonTest : ComponentFixture {
  std::vector<std::string> events;
  std::unique_ptr<Runtime> runtime;
  Subscription hapticSpy =
      Haptics::listen([this](HapticFeedback h) { events.push_back(toString(h)); });

  // Only the text, symbol and picture vary between tests; colours, font and weight stay fixed. The
  // action captures the fixture, so the button must not outlive it.
  RoundedButton button(std::string text, std::optional<std::string> icon,
                       std::optional<std::string> image) {
    return RoundedButton{std::move(text),     [this] { events.push_back("action"); },
                         Color::blue(),       Color::primary(),
                         Font::subheadline(), Weight::medium,
                         std::move(icon),     std::move(image)};
  }
};

// An empty text draws no Text node at all. Symbol and picture are both of kind "Image", so the
// kinds alone cannot tell them apart; the properties checked further down do, with systemName for
// the symbol and asset for the picture.
TEST_F(RoundedButtonTest, LabelShowsSymbolPictureAndTextInThatOrderEachOnlyWhenPresent) {
  struct Case {
    std::string text;
    std::optional<std::string> icon, image;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      {"", std::string("gearshape.fill"), std::nullopt, {"Image"}},
      {"Support", std::string("heart"), std::string("SupportSticker"), {"Image", "Image", "Text"}},
      {"Support", std::nullopt, std::nullopt, {"Text"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    runtime = run(button(c.text, c.icon, c.image).view());
    Inspector ui(*runtime);
    auto row = ui.findKind("HStack");
    std::vector<std::string> kinds;
    for (const auto& child : row.children()) kinds.push_back(child.kind());
    EXPECT_EQ(kinds, c.kinds);
    if (c.icon) {
      EXPECT_EQ(row.children()[0].props()["systemName"], *c.icon);
    }
    // Index 1 holds because the one case with a picture also has a symbol in front of it. A case
    // with a picture alone would need index 0.
    if (c.image) {
      auto picture = row.children()[1];
      EXPECT_EQ(picture.props()["asset"], *c.image);
      // The original rendering mode keeps the picture's own colours; otherwise the foreground
      // style checked below could tint it.
      EXPECT_EQ(picture.modifier("renderingMode")["mode"], "original");
      EXPECT_EQ(picture.modifier("frame")["width"], 18);
    }
    EXPECT_EQ(row.modifier("foregroundStyle")["style"]["color"]["name"], "primary");
  }
}

TEST_F(RoundedButtonTest, TapPlaysTheLightImpactBeforeTheAction) {
  runtime = run(button("Settings", std::nullopt, std::nullopt).view());
  Inspector ui(*runtime);
  ui.findText("Settings").tap();
  // Comparing the whole list proves the order and also that the haptic and the action each
  // happened exactly once.
  EXPECT_EQ(events, (std::vector<std::string>{toString(HapticFeedback::impactLight), "action"}));
  EXPECT_EQ(ui.findKind("Button").modifier("buttonStyle")["style"], "plain");
}

// The environment value picks the look, so both are tested on whatever system runs the test.
TEST_F(RoundedButtonTest, GlassOnNewSystemsAndUltraThinMaterialBefore) {
  for (bool glass : {true, false}) {
    SCOPED_TRACE(glass);
    runtime = run(button("Go", std::nullopt, std::nullopt)
                      .view()
                      .environment(env::glassEffectsAvailable, glass));
    Inspector ui(*runtime);
    auto row = ui.findKind("HStack");
    // Glass must be present in one look and absent in the other; the material background is
    // checked only where glass is off.
    EXPECT_EQ(row.hasModifier("glassEffect"), glass);
    if (!glass) {
      EXPECT_EQ(row.modifier("background")["style"]["material"], "ultraThin");
      EXPECT_EQ(row.modifier("background")["shape"]["cornerRadius"], 16);
    }
    // Shape, border and margins are the same on both.
    EXPECT_EQ(row.modifier("contentShape")["shape"]["style"], "continuous");
    // The border is the last thing attached to the row in both looks, so it is taken from the end
    // and not by a fixed index.
    auto border = row.node().attachments.back();
    EXPECT_EQ(border.slot, "overlay");
    EXPECT_EQ(border.modifier("strokeBorder")->args["lineWidth"], 1);
    EXPECT_EQ(border.modifier("strokeBorder")->args["style"]["color"]["opacity"], 0.15);
    // The row is padded twice, so all paddings are collected in the order applied: 12 first,
    // around the label, then 8 further out.
    auto paddings = row.node().modifiersNamed("padding");
    ASSERT_EQ(paddings.size(), 2u);
    EXPECT_EQ(paddings[0]->args["length"], 12);
    EXPECT_EQ(paddings[1]->args["length"], 8);
  }
}

// Text and action are both required. The last two cases pass a symbol without a text to show that
// a symbol alone does not bring up the button.
TEST_F(RoundedButtonTest, SectionTitleShowsItsButtonOnlyWithTextAndAction) {
  struct Case {
    std::optional<std::string> text;
    bool hasAction;
    std::optional<std::string> icon;
    bool showsButton;
  };
  const Case cases[] = {
      {std::string("Edit"), true, std::string("pencil"), true},
      {std::string("Edit"), false, std::nullopt, false},
      {std::nullopt, true, std::string("pencil"), false},
      {std::nullopt, false, std::string("pencil"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.value_or("-") << c.hasAction);
    std::function<void()> action;
    // Without an action the function stays empty, and that emptiness is what the title has to
    // notice.
    if (c.hasAction) action = [this] { events.push_back("edit"); };
    runtime = run(SectionTitle{"Profiles", c.text, action, c.icon}.view());
    Inspector ui(*runtime);
    auto heading = ui.findText("Profiles");
    EXPECT_EQ(heading.modifier("font")["style"], "headline");
    EXPECT_EQ(heading.modifier("fontWeight")["weight"], "medium");
    EXPECT_EQ(ui.findAll([](const Node& n) { return n.kind == "Button"; }).size(),
              c.showsButton ? 1u : 0u);
    // Counting the symbol as well catches a pencil drawn outside the button when the button itself
    // is hidden.
    EXPECT_EQ(ui.findAll([](const Node& n) {
                  return n.props.value("systemName", "") == "pencil";
                }).size(),
              c.showsButton ? 1u : 0u);
    // The button draws an HStack of its own, so this relies on the lookup finding the title's
    // outer stack first.
    EXPECT_EQ(ui.findKind("HStack").modifier("padding")["edges"], Json::array({"bottom"}));
  }
  // A button without a symbol still works. The tap also logs the light impact before the action,
  // hence the check of the last event only.
  runtime = run(SectionTitle{"Alerts", std::string("Edit"), [this] { events.push_back("edit"); },
                             std::nullopt}
                    .view());
  Inspector ui(*runtime);
  auto button = ui.findKind("RoundedButton");
  EXPECT_EQ(button.findText("Edit").modifier("font")["style"], "subheadline");
  ui.findText("Edit").tap();
  EXPECT_EQ(events.back(), "edit");
}

TEST_F(RoundedButtonTest, AppTitleAppliesFontWeightAndSideMargins) {
  runtime = run(AppTitle{"Murvi", Font::title(), Weight::heavy, 24}.view());
  Inspector ui(*runtime);
  auto title = ui.findText("Murvi");
  EXPECT_EQ(title.modifier("font")["style"], "title");
  EXPECT_EQ(title.modifier("fontWeight")["weight"], "heavy");
  // The whole argument object is compared, so an extra edge or a different length on one side
  // would fail.
  EXPECT_EQ(title.modifier("padding"), (Json{{"edges", {"leading", "trailing"}}, {"length", 24}}));
}

}  // namespace
}  // namespace murvi
