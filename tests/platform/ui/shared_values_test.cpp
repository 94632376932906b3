// Views, nodes and the renderer share properties and modifiers instead of copying them: a view
// made from another, or a node changed by the runtime, must never change what it shares.
#include <gtest/gtest.h>

#include "platform/ui/html_writer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using SharedValuesTest = UiFixture;

TEST_F(SharedValuesTest, AViewMadeFromAnotherLeavesTheOtherAsItWas) {
  const View base = Text("Profile").padding(4);
  const View bold = base.fontWeight(Weight::bold);
  const View marked = base.prop("badge", 3);

  ASSERT_EQ(base.modifiers().size(), 1u);
  EXPECT_EQ(base.modifiers()[0].name, "padding");
  EXPECT_FALSE(base.props().contains("badge"));
  ASSERT_EQ(bold.modifiers().size(), 2u);
  EXPECT_EQ(bold.modifiers().back().name, "fontWeight");
  EXPECT_FALSE(bold.props().contains("badge"));
  EXPECT_EQ(marked.props().value("badge", 0), 3);
  EXPECT_EQ(marked.modifiers().size(), 1u);
}

// A chain of modifiers on a temporary view changes that view in place: a row of a long list is
// a chain of a dozen, and copying the view at each step was most of what building it cost.
TEST_F(SharedValuesTest, AChainOfModifiersOnATemporaryChangesItInPlace) {
  View text = Text("Profile");
  const ViewData* made = &text.data();
  const View chained = std::move(text)
                           .font(Font::headline())
                           .foreground(Color::secondary())
                           .padding(12)
                           .identifier("row")
                           .prop("badge", 3)
                           .action("tap", [](const Json&) {});
  EXPECT_EQ(&chained.data(), made);
  ASSERT_EQ(chained.modifiers().size(), 4u);
  EXPECT_EQ(chained.modifiers()[0].name, "font");
  EXPECT_EQ(chained.modifiers()[3].name, "accessibilityIdentifier");
  EXPECT_EQ(chained.props().value("badge", 0), 3);
  EXPECT_TRUE(chained.data().actions.count("tap"));

  // A temporary that shares its data with a kept view still leaves the kept one as it was.
  const View kept = Text("Kept").padding(4);
  const View changed = View(kept).fontWeight(Weight::bold).prop("badge", 1);
  EXPECT_NE(&changed.data(), &kept.data());
  ASSERT_EQ(kept.modifiers().size(), 1u);
  EXPECT_FALSE(kept.props().contains("badge"));
  EXPECT_EQ(changed.modifiers().size(), 2u);
}

// A list or dictionary handed over whole is kept, not copied, by the property made from it.
TEST_F(SharedValuesTest, APropertyKeepsTheListHandedToIt) {
  Json runs = Json::array({Json{{"text", "Blocks 12 apps"}}, Json{{"text", "Details"}}});
  const Json* first = &runs[0];
  const PropValue value(std::move(runs));
  ASSERT_TRUE(value.isNested());
  EXPECT_EQ(&value.nested()[0], first);
  EXPECT_EQ(value.nested()[1]["text"], "Details");

  // A text handed over is a text, and a number is a number, as from a kept JSON value.
  EXPECT_EQ(PropValue(Json("Work")).string(), "Work");
  EXPECT_EQ(PropValue(Json(3)).as<int>(0), 3);
  EXPECT_TRUE(PropValue(Json()).isNull());
}

TEST_F(SharedValuesTest, AChangedCopyOfPropertiesDetachesFromTheOthers) {
  Props original{{"text", "Profile"}};
  Props copy = original;
  copy.set("chosen", 1);
  EXPECT_EQ(original.toJson(), (Json{{"text", "Profile"}}));
  EXPECT_EQ(copy.toJson(), (Json{{"text", "Profile"}, {"chosen", 1}}));

  Props empty;
  EXPECT_TRUE(empty.toJson().is_object());
  Props alsoEmpty = empty;
  empty.set("a", true);
  EXPECT_EQ(empty.toJson(), (Json{{"a", true}}));
  EXPECT_TRUE(alsoEmpty.empty());
}

// A view kept by a screen is resolved on every frame; what the runtime writes into its node
// (here: that it takes no taps) must not leak into the view, nor into another node made from it.
TEST_F(SharedValuesTest, TheRuntimeWritesIntoTheNodeNotIntoTheViewItCameFrom) {
  const View kept = Text("Tap me").identifier("kept");
  Runtime runtime(VStack({kept.allowsHitTesting(false), kept.identifier("second")}));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.findIdentifier("kept").props().value("hitTestingDisabled", false));
  EXPECT_FALSE(ui.findIdentifier("second").props().contains("hitTestingDisabled"));
  EXPECT_FALSE(kept.props().contains("hitTestingDisabled"));
}

// Lengths print as a stream prints a double: six significant digits, no negative zero.
TEST(HtmlNumbers, PrintSixSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1e-10, "0"},
      {12, "12"},
      {-40, "-40"},
      {0.5, "0.5"},
      {1.0 / 3, "0.333333"},
      {123.456789, "123.457"},
      {999999, "999999"},
      {1e6, "1e+06"},
      {1234567, "1.23457e+06"},
      {2.5e-5, "2.5e-05"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(html::num(value), text) << value;
}

}  // namespace
}  // namespace platform::ui
