// The titled switch row: explanation, link, warning and the disabled state.
#include "app/ui/custom_toggle.h"

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Checks the titled switch row by building it, reading its view tree and operating its switch.
// show() puts the row in a stack that can disable everything below it, and replaces the openURL
// action with one that records addresses in opened. The rows are bound to the fixture's isOn, so a
// test reads there what the switch wrote. A runtime from show() must be kept for as long as an
// inspector works on it.
struct CustomToggleTest : ComponentFixture {
  Binding<bool> isOn = Binding<bool>::variable(false);
  std::vector<std::string> opened;

  std::unique_ptr<Runtime> show(View row, bool disabledAncestor = false) {
    auto runtime = run(
        VStack({row})
            .disabled(disabledAncestor)
            .environment(platform::ui::env::openURL,
                         OpenURLAction([this](const std::string& url) { opened.push_back(url); })));
    return runtime;
  }
};

TEST_F(CustomToggleTest, WarningShowsOnlyWhileTheSwitchIsDisabled) {
  struct Case {
    bool isDisabled;
    std::optional<std::string> error;
    bool showsWarning;
  };
  // The warning needs both conditions: a message alone stays hidden, and a disabled row without a
  // message shows none.
  const Case cases[] = {
      {false, std::string("Needs a schedule"), false},
      {true, std::string("Needs a schedule"), true},
      {true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.isDisabled << " " << c.error.value_or("-"));
    auto runtime = show(
        CustomToggle{"Breaks", "Take a break.", isOn, c.isDisabled, c.error, std::nullopt}.view());
    Inspector ui(*runtime);
    EXPECT_EQ(ui.hasText("Needs a schedule"), c.showsWarning);
    if (c.showsWarning) {
      EXPECT_EQ(
          ui.findText("Needs a schedule").modifier("foregroundStyle")["style"]["color"]["name"],
          "red");
    }
    EXPECT_EQ(ui.findIdentifier("customToggle.switch").isDisabled(), c.isDisabled);
    EXPECT_TRUE(ui.hasText("Take a break."));
  }
}

TEST_F(CustomToggleTest, TogglingWritesTheBindingAndADisabledSwitchRefuses) {
  auto enabled = show(CustomToggle{"Breaks", "", isOn, false, std::nullopt, std::nullopt}.view());
  Inspector ui(*enabled);
  ui.findIdentifier("customToggle.switch").toggle();
  EXPECT_TRUE(isOn.get());

  // A disabled ancestor disables the switch too, without the row's own warning.
  auto inside =
      show(CustomToggle{"Breaks", "", isOn, false, std::string("why"), std::nullopt}.view(), true);
  Inspector disabledUi(*inside);
  EXPECT_THROW(disabledUi.findIdentifier("customToggle.switch").toggle(), InspectorError);
  // The warning follows the row's own flag, which is false here, and not the disabled state it
  // inherits.
  EXPECT_FALSE(disabledUi.hasText("why"));
  // Still true from the first half, so the refused toggle wrote nothing.
  EXPECT_TRUE(isOn.get());
}

TEST_F(CustomToggleTest, LearnMoreFollowsTheDescriptionInTheThemeColourAndOpensTheLink) {
  ThemeManager::shared().setSelectedColorName("Ocean Blue");
  auto runtime = show(
      CustomToggle{"Safari", "", isOn, false, std::nullopt, std::string("https://example.org/help")}
          .view());
  Inspector ui(*runtime);
  auto text = ui.findText(" Learn more");  // an empty description leaves the blank
  const Json runs = text.props()["runs"];
  // Stops the test here if a run is missing, as the lines below index the second one.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]["text"], " ");
  EXPECT_EQ(runs[1]["text"], "Learn more");
  EXPECT_EQ(runs[1]["link"], "https://example.org/help");
  EXPECT_EQ(runs[1]["color"], colorJson(ThemeManager::colorNamed("Ocean Blue")));
  EXPECT_EQ(ui.findIdentifier("customToggle.switch").modifier("tint")["color"],
            colorJson(ThemeManager::colorNamed("Ocean Blue")));

  // The link goes through the action that show() set on the ancestor, so nothing is opened outside
  // the test.
  text.openLink("https://example.org/help");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/help"});
}

TEST_F(CustomToggleTest, ExplanationWrapsFreelyAndKeepsClearOfTheTrailingEdge) {
  auto runtime =
      show(CustomToggle{"Strict", std::string(300, 'x'), isOn, false, std::nullopt, std::nullopt}
               .view());
  Inspector ui(*runtime);
  auto explanation = ui.findText(std::string(300, 'x'));
  EXPECT_FALSE(explanation.hasModifier("lineLimit"));
  // The text takes the width it is offered but insists on its full height, so a long explanation
  // grows downwards instead of being cut off.
  EXPECT_EQ(explanation.modifier("fixedSize"), (Json{{"horizontal", false}, {"vertical", true}}));
  auto paddings = explanation.node().modifiersNamed("padding");
  ASSERT_EQ(paddings.size(), 2u);
  // Padding modifiers add up, so the order matters to these indices: 4 comes first, then 80 on the
  // trailing edge only.
  EXPECT_EQ(paddings[0]->args["length"], 4);
  EXPECT_EQ(paddings[1]->args["edges"], Json::array({"trailing"}));
  EXPECT_EQ(paddings[1]->args["length"], 80);
}

}  // namespace
}  // namespace murvi
