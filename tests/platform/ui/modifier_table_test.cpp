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

// What the views record, read back as the page and the tests see it: the JSON made from the
// typed arguments must be what it was when the arguments were JSON objects.
TEST_F(ModifierTableTest, TypedArgumentsGiveTheRecordedJson) {
  const auto one = [](const View& v) { return Json(v.modifiers().back().args); };
  const struct {
    const char* what;
    View view;
    Json expected;
  } cases[] = {
      {"padding", Text("x").padding(Edge::horizontal, 8),
       Json{{"edges", {"leading", "trailing"}}, {"length", 8.0}}},
      {"fixed frame", Text("x").frame(10, std::nullopt, Alignment::topLeading),
       Json{{"alignment", "topLeading"}, {"width", 10.0}}},
      {"flexible frame", Text("x").frame(Frame{.maxWidth = infinity}),
       Json{{"alignment", "center"}, {"maxWidth", "infinity"}}},
      {"font style", Text("x").font(Font::headline()), Json{{"style", "headline"}}},
      {"font size", Text("x").font(Font::system(48, Weight::bold)),
       Json{{"size", 48.0}, {"weight", "bold"}}},
      {"flag off", Text("x").bold(false), Json{{"on", false}}},
      {"flag under its own name", Text("x").disabled(), Json{{"on", true}}},
      {"number", Text("x").opacity(0.25), Json{{"value", 0.25}}},
      {"name", Text("x").fontWeight(Weight::semibold), Json{{"weight", "semibold"}}},
      {"no arguments", Text("x").monospacedDigit(), Json::object()},
      {"style", Text("x").foregroundStyle(Color::red()),
       Json{{"style", {{"color", Color::red()}}}}},
      {"background in a shape", Text("x").background(Color::blue(), Circle()),
       Json{{"style", {{"color", Color::blue()}}}, {"shape", Circle().props()}}},
      {"background view", Text("x").background(Text("b"), Alignment::bottom),
       Json{{"alignment", "bottom"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.view), c.expected) << c.what;
}

// Arguments that arrive as JSON (a frame from another process, a screen that spells them out)
// are read into the declared type; arguments the declaration does not take fail at once.
TEST_F(ModifierTableTest, ArgumentsOfTheWrongTypeFailWhereTheModifierIsMade) {
  const Modifier padding("padding", Json{{"edges", {"top", "bottom"}}, {"length", 3}});
  EXPECT_EQ(padding.args.as<args::EdgeLength>().edges, Edge::vertical);
  EXPECT_EQ(padding.args.as<args::EdgeLength>().length, 3);
  EXPECT_EQ(Json(padding.args), (Json{{"edges", {"top", "bottom"}}, {"length", 3}}));
  EXPECT_TRUE(Modifier("hidden", Json::object()).args.as<args::Flag>().on);  // a bare switch is on

  const struct {
    const char* what;
    std::function<void()> make;
  } wrong[] = {
      {"a number for a switch", [] { Text("x").modifier("bold", args::Number{1}); }},
      {"typed arguments for an untyped modifier",
       [] { Text("x").modifier("shadow", args::Number{1}); }},
      {"a name where a number belongs",
       [] {
         Text("x").modifier("opacity", Json{{"value", "x"}});
       }},
      {"an unknown edge",
       [] {
         Text("x").modifier("padding", Json{{"edges", {"middle"}}});
       }},
      {"an unknown text style",
       [] {
         Text("x").modifier("font", Json{{"style", "huge"}});
       }},
      {"arguments for a modifier that takes none",
       [] {
         Text("x").modifier("monospacedDigit", Json{{"on", true}});
       }},
  };
  for (const auto& c : wrong) EXPECT_THROW(c.make(), WrongModifierArguments) << c.what;
  EXPECT_THROW(padding.args.as<args::Flag>(), WrongModifierArguments);
}

}  // namespace
}  // namespace platform::ui
