// The modifier table: every modifier the layer builds is declared, and a name it does not
// declare fails where it is written or read.
#include "platform/ui/modifier_table.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using ModifierTableTest = UiFixture;

TEST_F(ModifierTableTest, AMisspeltModifierFailsWhereItIsWrittenAndWhereATestReadsIt) {
  try {
    Text("x").modifier("fontWieght", Json{{"weight", "bold"}});
    FAIL() << "a misspelt modifier was accepted";
  } catch (const UnknownModifier& e) {
    EXPECT_NE(std::string(e.what()).find("unknown modifier \"fontWieght\""), std::string::npos);
  }
  Runtime runtime(Text("x").fontWeight(Weight::bold).identifier("t"));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("t").modifier("fontWeight")["weight"], "bold");
  EXPECT_THROW(ui.findIdentifier("t").hasModifier("fontweight"), UnknownModifier);
  EXPECT_THROW(ui.findIdentifier("t").effectiveModifier("colour"), UnknownModifier);
  EXPECT_FALSE(ui.findIdentifier("t").hasModifier("italic"));
}

TEST_F(ModifierTableTest, EveryNameIsDeclaredOnceAndWhatTheViewsBuildIsInTheTable) {
  std::set<std::string_view> names;
  for (const auto& entry : modifierTable())
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  // A screen with many of the layer's modifiers builds without an unknown one.
  auto shown = Binding<bool>::variable(false);
  auto text = Binding<std::string>::variable("");
  EXPECT_NO_THROW(NavigationStack(
      List({Text("a").padding().frame(10, 10).font(Font::body()).opacity(0.5).onAppear([] {})})
          .searchable(text)
          .navigationTitle("T")
          .toolbar({ToolbarItem("topBarTrailing", Text("b"))})
          .sheet(shown, [] { return Text("c"); })
          .datePickerStyle("graphical")
          .navigationDestination<int>([](const int&) { return Text("d"); })));
}

}  // namespace
}  // namespace platform::ui
