// The sheets' primary button: label, spinner, blocked taps and the two looks.
#include "app/ui/action_button.h"

#include "app/ui/glass_availability.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Renders the button in a test runtime and inspects the resulting node tree, once with glass
// effects available and once without. The show method replaces the button's action with a counter,
// runs the view and builds a fresh inspector over it, so nodes fetched before a call belong to the
// earlier rendering. Taps go through the inspector, which refuses a disabled button by throwing.
// The counter lives in the fixture and outlasts a rendering, so a test that renders repeatedly has
// to reset it.
struct ActionButtonTest : ComponentFixture {
  int taps = 0;
  std::unique_ptr<Runtime> runtime;
  // Declared after the runtime it is built on, so it is destroyed first.
  std::unique_ptr<Inspector> ui;

  void show(ActionButton button, bool glass = true) {
    // Overwrites whatever action was passed in, which is why the calls below can give nullptr. The
    // button is taken by value, so the caller's copy keeps its own action.
    button.action = [this] { ++taps; };
    runtime = run(button.view().environment(env::glassEffectsAvailable, glass));
    ui = std::make_unique<Inspector>(*runtime);
  }
};

TEST_F(ActionButtonTest, WhatTheLabelShowsAndWhetherATapRunsTheAction) {
  struct Case {
    bool isLoading, isDisabled;
    bool showsTitle, showsSpinner, runs;
  };
  // The third row is the telling one: loading blocks the tap although isDisabled is false, and the
  // spinner takes the place of both title and symbol.
  const Case cases[] = {
      {false, false, true, false, true},
      {false, true, true, false, false},
      {true, false, false, true, false},
      {true, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "loading " << c.isLoading << " disabled " << c.isDisabled);
    taps = 0;
    show(ActionButton{"Set Password", Color::purple(), std::string("lock.fill"), std::nullopt,
                      c.isLoading, c.isDisabled, nullptr});
    EXPECT_EQ(ui->hasText("Set Password"), c.showsTitle);
    // Nodes without a systemName yield the empty default and do not match, so the count covers the
    // symbol alone.
    EXPECT_EQ(ui->findAll([](const Node& n) {
                  return n.props.value("systemName", "") == "lock.fill";
                }).size(),
              c.showsTitle ? 1u : 0u);
    EXPECT_EQ(ui->findAll([](const Node& n) { return n.kind == "ProgressView"; }).size(),
              c.showsSpinner ? 1u : 0u);
    auto button = ui->findKind("Button");
    EXPECT_EQ(button.isDisabled(), !c.runs);
    // A blocked tap must both throw and leave the counter at 0; a tap that runs must raise it to
    // exactly 1.
    if (c.runs)
      button.tap();
    else
      EXPECT_THROW(button.tap(), InspectorError);
    EXPECT_EQ(taps, c.runs ? 1 : 0);
  }
}

TEST_F(ActionButtonTest, SpinnerIsWhiteAndScaledDown) {
  // The arguments go by position: title, button colour, symbol name, symbol colour, loading,
  // disabled, action. The three std::nullopt here leave the colours and the symbol to their
  // defaults.
  show(ActionButton{"Save", std::nullopt, std::nullopt, std::nullopt, true, false, nullptr});
  auto spinner = ui->findKind("ProgressView");
  EXPECT_EQ(spinner.modifier("tint")["color"]["name"], "white");
  EXPECT_EQ(spinner.modifier("scaleEffect")["x"], 0.8);
}

TEST_F(ActionButtonTest, SymbolIsWhiteUnlessColouredAndTheTitleAlwaysWhite) {
  show(
      ActionButton{"Save", std::nullopt, std::string("lock"), std::nullopt, false, false, nullptr});
  auto symbol =
      ui->findAll([](const Node& n) { return n.props.value("systemName", "") == "lock"; })[0];
  EXPECT_EQ(symbol.modifier("foregroundStyle")["style"]["color"]["name"], "white");
  EXPECT_EQ(symbol.modifier("font")["style"], "headline");
  show(ActionButton{"Save", std::nullopt, std::string("lock"), Color::yellow(), false, false,
                    nullptr});
  // The symbol is looked up again because show has replaced the runtime and the inspector.
  symbol = ui->findAll([](const Node& n) { return n.props.value("systemName", "") == "lock"; })[0];
  EXPECT_EQ(symbol.modifier("foregroundStyle")["style"]["color"]["name"], "yellow");
  // Read while the symbol is yellow, which proves that the symbol's colour does not carry over to
  // the title.
  EXPECT_EQ(ui->findText("Save").modifier("foregroundStyle")["style"]["color"]["name"], "white");
}

TEST_F(ActionButtonTest, GlassStyleIsTintedAndFiftyPointsTall) {
  // Rendered disabled on purpose: the glass look adds no opacity of its own even then, unlike the
  // capsule look below. With no colour given, the tint falls back to indigo.
  show(ActionButton{"Save", std::nullopt, std::nullopt, std::nullopt, false, true, nullptr}, true);
  auto button = ui->findKind("Button");
  EXPECT_EQ(button.modifier("buttonStyle")["style"], "glassProminent");
  EXPECT_EQ(button.modifier("tint")["color"]["name"], "indigo");
  EXPECT_EQ(button.modifier("frame")["height"], 50);
  EXPECT_FALSE(button.hasModifier("padding"));
  EXPECT_FALSE(button.hasModifier("opacity"));
}

TEST_F(ActionButtonTest, OlderSystemsDrawAnInsetCapsuleDimmedWhileBlocked) {
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled);
    show(ActionButton{"Save", Color::green(), std::nullopt, std::nullopt, false, disabled, nullptr},
         false);
    auto button = ui->findKind("Button");
    EXPECT_EQ(button.modifier("background")["style"]["color"]["name"], "green");
    // The modifier is present in both states, with 1.0 while enabled, so only its value changes.
    EXPECT_EQ(button.modifier("opacity")["value"], disabled ? 0.6 : 1.0);
    EXPECT_EQ(button.modifier("clipShape")["shape"]["shape"], "capsule");
    // Compares the whole object, so an added or missing shadow argument fails as well.
    EXPECT_EQ(button.modifier("shadow"),
              (Json{{"color", Color::black().opacity(0.1)}, {"radius", 5}, {"x", 0}, {"y", 2}}));
    EXPECT_EQ(button.modifier("padding"),
              (Json{{"edges", {"leading", "trailing"}}, {"length", 20}}));
  }
}

}  // namespace
}  // namespace murvi
