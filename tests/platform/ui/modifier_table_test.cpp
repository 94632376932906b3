// The modifier table: every modifier the layer builds is declared, and a name it does not
// declare fails where it is written or read.
#include "platform/ui/modifier_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using ModifierTableTest = UiFixture;

// An unknown name has to throw on reading too. If hasModifier answered false for it, a test that
// expects a modifier to be absent would pass on a spelling mistake.
TEST_F(ModifierTableTest, AMisspeltModifierFailsWhereItIsWrittenAndWhereATestReadsIt) {
  // A plain try block is used because the message is checked as well as the type. FAIL returns
  // from the test if nothing is thrown.
  try {
    // The arguments are the ones fontWeight takes, which leaves the name as the one thing wrong.
    Text("x").modifier("fontWieght", Json{{"weight", "bold"}});
    FAIL() << "a misspelt modifier was accepted";
  } catch (const UnknownModifier& e) {
    EXPECT_NE(std::string(e.what()).find("unknown modifier \"fontWieght\""), std::string::npos);
  }
  Runtime runtime(Text("x").fontWeight(Weight::bold).identifier("t"));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("t").modifier("fontWeight")["weight"], "bold");
  // Names are compared with their case: fontweight is not the fontWeight this view carries.
  EXPECT_THROW(ui.findIdentifier("t").hasModifier("fontweight"), UnknownModifier);
  EXPECT_THROW(ui.findIdentifier("t").effectiveModifier("colour"), UnknownModifier);
  // A declared name that the view does not carry is an ordinary question, answered with false and
  // no exception.
  EXPECT_FALSE(ui.findIdentifier("t").hasModifier("italic"));
}

// A modifier keeps the table's spelling of its name, not the text it was given: that text may
// be gone by the time the modifier is read.
TEST_F(ModifierTableTest, AModifierOutlivesTheTextItsNameWasGivenIn) {
  // Held on the heap so that the test can decide when the text changes and when it is freed.
  auto given = std::make_unique<std::string>("fontWeight");
  View v = Text("x").modifier(*given, Json{{"weight", "bold"}});
  // This name comes from a temporary string that is destroyed at the end of the statement, before
  // m.name is read below.
  Modifier m(std::string("opacity"), args::Number{0.5});
  // Overwritten before it is freed, because freed memory may still hold the old letters. The new
  // text has the same ten characters, so a name still pointing at the old text would show the
  // change.
  given->assign("xxxxxxxxxx");
  given.reset();
  EXPECT_EQ(v.modifiers().back().name, "fontWeight");
  EXPECT_EQ(m.name, "opacity");
  // The views' own methods find their entries once; a second use finds the same entry.
  EXPECT_EQ(&declared<"opacity">(), &modifierDeclaration("opacity"));
  // Index 1 is the second opacity, the one made when the entry had already been looked up.
  EXPECT_EQ(Text("x").opacity(0.5).opacity(0.25).modifiers()[1].name, "opacity");
}

TEST_F(ModifierTableTest, EveryNameIsDeclaredOnceAndWhatTheViewsBuildIsInTheTable) {
  // Set insertion reports false for a name already present, so a name declared twice fails and is
  // printed.
  std::set<std::string_view> names;
  for (const auto& entry : modifierTable())
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  // A screen with many of the layer's modifiers builds without an unknown one.
  auto shown = Binding<bool>::variable(false);
  auto text = Binding<std::string>::variable("");
  // The whole expression is evaluated inside the macro, so an unknown name thrown by any call in
  // the chain is reported as a failure of this check.
  EXPECT_NO_THROW(NavigationStack(
      List({Text("a").padding().frame(10, 10).font(Font::body()).opacity(0.5).onAppear([] {})})
          .searchable(text)
          .navigationTitle("T")
          .toolbar({ToolbarItem("topBarTrailing", Text("b"))})
          .sheet(shown, [] { return Text("c"); })
          .datePickerStyle("graphical")
          .navigationDestination<int>([](const int&) { return Text("d"); })));
}

// A modifier the renderer draws around its view is drawn by its entry's own drawing, and only
// such a modifier has one: an entry that says it draws without a drawing would draw nothing.
TEST_F(ModifierTableTest, EveryEntryThatDrawsAroundItsViewCarriesItsDrawing) {
  for (const auto& entry : modifierTable())
    EXPECT_EQ(entry.draw != nullptr, drawnAroundItsView(entry.drawing)) << entry.name;
}

// What the views record, read back as the page and the tests see it: the JSON made from the
// typed arguments must be what it was when the arguments were JSON objects.
TEST_F(ModifierTableTest, TypedArgumentsGiveTheRecordedJson) {
  // Reads just the last modifier, so in each case below the call under test has to come last in
  // its chain. The conversion to Json turns the typed arguments into the form that is compared.
  const auto one = [](const View& v) { return Json(v.modifiers().back().args); };
  // The cases fix how values are recorded. Sets of edges become lists of names, and an unbounded
  // width becomes the word infinity. A frame's alignment is written even at its default, while its
  // unset lengths are left out. A missing line limit or text case is null, but an underline
  // without a colour has no colour key.
  const struct {
    const char* what;
    View view;
    // Numbers in JSON compare by value, so a whole number and a floating-point number of the same
    // size count as equal here.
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
       Json{{"style", {{"color", Color::blue()}}}, {"shape", Circle().props().toJson()}}},
      {"background view", Text("x").background(Text("b"), Alignment::bottom),
       Json{{"alignment", "bottom"}}},
      {"any value", Text("x").id(Json{{"day", 3}}), Json{{"value", {{"day", 3}}}}},
      {"no line limit", Text("x").lineLimit(std::nullopt), Json{{"lines", nullptr}}},
      {"a line limit", Text("x").lineLimit(2), Json{{"lines", 2}}},
      {"no text case", Text("x").textCase(std::nullopt), Json{{"case", nullptr}}},
      {"an underline in its own colour", Text("x").underline(), Json{{"on", true}}},
      {"an underline in a colour", Text("x").underline(true, Color::red()),
       Json{{"on", true}, {"color", Color::red()}}},
      {"a tint", Text("x").tint(Color::rgb(0.1, 0.2, 0.3).opacity(0.5)),
       Json{{"color", Color::rgb(0.1, 0.2, 0.3).opacity(0.5)}}},
      {"an inset at the platform's spacing", Text("x").safeAreaInset(Edge::top, Text("i")),
       Json{{"edge", "top"}, {"alignment", "center"}}},
      {"an inset at a spacing", Text("x").safeAreaInset(Edge::bottom, Text("i"), 4),
       Json{{"edge", "bottom"}, {"spacing", 4.0}, {"alignment", "center"}}},
      {"edges", Text("x").ignoresSafeArea(Edge::vertical), Json{{"edges", {"top", "bottom"}}}},
      {"a shadow", Text("x").shadow(Color::black(), 4, 1, 2),
       Json{{"color", Color::black()}, {"radius", 4.0}, {"x", 1.0}, {"y", 2.0}}},
      {"a scale about a point", Text("x").scaleEffect(2, UnitPoint::top()),
       Json{{"x", 2.0}, {"y", 2.0}, {"anchor", {{"x", 0.5}, {"y", 0.0}}}}},
      {"glass without a tint", Text("x").glassEffect(Capsule()),
       Json{{"shape", Capsule().props().toJson()}, {"interactive", false}}},
      {"a stroke", Circle().stroke(Color::red(), 2, "round"),
       Json{{"style", {{"color", Color::red()}}}, {"lineWidth", 2.0}, {"lineCap", "round"}}},
      {"a stroke border has no cap", Circle().strokeBorder(Color::red(), 2),
       Json{{"style", {{"color", Color::red()}}}, {"lineWidth", 2.0}}},
      {"a named button style", Text("x").buttonStyle("plain"), Json{{"style", "plain"}}},
      {"an aspect ratio", Rectangle().aspectRatio(1.5, ContentMode::fill),
       Json{{"ratio", 1.5}, {"contentMode", "fill"}}},
      {"the content's own ratio", Rectangle().scaledToFit(),
       Json{{"ratio", nullptr}, {"contentMode", "fit"}}},
      {"row insets", Text("x").listRowInsets(1, 2, 3, 4),
       Json{{"top", 1.0}, {"leading", 2.0}, {"bottom", 3.0}, {"trailing", 4.0}}},
      {"detents without a selection", Text("x").presentationDetents({Detent::medium()}),
       Json{{"detents", {{{"kind", "medium"}}}}}},
      {"a change",
       Text("x").onChangeJson(
           3, [](const Json&, const Json&) {}, true),
       Json{{"value", 3}, {"initial", true}}},
      {"a size watch", Text("x").onGeometryChange([](Size) {}), Json{{"watches", false}}},
  };
  // The label is printed on failure, since many cases use the same text view and would be hard to
  // tell apart.
  for (const auto& c : cases) EXPECT_EQ(one(c.view), c.expected) << c.what;
}

// Whatever a modifier records, its type reads back from the JSON form: a frame from another
// process or a dump carries everything the typed value held.
TEST_F(ModifierTableTest, TheJsonFormOfEveryTypeReadsBackIntoTheSameForm) {
  // The last modifier of each view is the one read back, most of them with values away from the
  // defaults, so that a field lost on the way makes a difference.
  const View views[] = {
      Text("x").lineLimit(3),
      Text("x").textCase("uppercase"),
      Text("x").underline(true, Color::blue().opacity(0.3)),
      Text("x").offset(3, -4),
      Text("x").safeAreaInset(Edge::leading, Text("i"), 2, Alignment::top),
      Text("x").shadow(Color::rgb(1, 0, 0, 0.5), 3),
      Text("x").rotationEffect(45, UnitPoint::bottomTrailing()),
      Text("x").glassEffect(Capsule(), Color::green(), true),
      Circle().trim(0.25, 0.75),
      Text("x").swipeActions({Text("a")}, Edge::leading, false),
      Text("x").sensoryFeedback(HapticFeedback::success, Json{{"n", 1}}),
      Text("x").presentationDetents({Detent::height(200), Detent::large()},
                                    Binding<Detent>::variable(Detent::large())),
      Text("x").animation(Animation::easeIn(0.3), 2),
      Text("x").preferredColorScheme(ColorScheme::dark),
      Text("x").gesture(DragGesture(3)),
      Text("x").aspectRatio(0.5, ContentMode::fit),
  };
  // Goes from typed value to JSON, back to a typed value and to JSON again, then compares the two
  // JSON forms. The declaration looked up by name supplies both conversions, so no case has to
  // name its argument type.
  for (const View& v : views) {
    const Modifier& m = v.modifiers().back();
    const ModifierDeclaration& d = modifierDeclaration(m.name);
    // Takes the text before the first colon. Without a colon, find gives npos and substr returns
    // the whole text. The key is a view into the declaration's text and is passed to both
    // conversions, so they read and write under the same name.
    const std::string_view key = d.arguments.substr(0, d.arguments.find(':'));
    const Json recorded = m.args;
    const auto typed = d.type.fromJson(recorded, key);
    EXPECT_EQ(d.type.toJson(typed.get(), key), recorded) << m.name;
  }
}

// Arguments that arrive as JSON (a frame from another process, a screen that spells them out)
// are read into the declared type; arguments the declaration does not take fail at once.
TEST_F(ModifierTableTest, ArgumentsOfTheWrongTypeFailWhereTheModifierIsMade) {
  // The list of names is read into one set of edges: top and bottom together are Edge::vertical.
  const Modifier padding("padding", Json{{"edges", {"top", "bottom"}}, {"length", 3}});
  EXPECT_EQ(padding.args.as<args::EdgeLength>().edges, Edge::vertical);
  EXPECT_EQ(padding.args.as<args::EdgeLength>().length, 3);
  // The extra parentheses keep the commas inside the braces from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ(Json(padding.args), (Json{{"edges", {"top", "bottom"}}, {"length", 3}}));
  EXPECT_TRUE(Modifier("hidden", Json::object()).args.as<args::Flag>().on);  // a bare switch is on

  // Each case is a function, so that its exception is thrown inside the check at the end and not
  // while this table is being built.
  const struct {
    const char* what;
    std::function<void()> make;
  } wrong[] = {
      {"a number for a switch", [] { Text("x").modifier("bold", args::Number{1}); }},
      {"another modifier's typed arguments", [] { Text("x").modifier("shadow", args::Number{1}); }},
      {"a misspelt key",
       [] {
         // The kind is right and only the second key is misspelt. Ignoring an unknown key would
         // silently lose the distance.
         Text("x").modifier("gesture", Json{{"kind", "drag"}, {"minimumDistanse", 0}});
       }},
      {"a key of another modifier",
       [] {
         // The value alone would be accepted. The radius, which belongs to a shadow, makes the
         // whole set of arguments fail.
         Text("x").modifier("opacity", Json{{"value", 1}, {"radius", 2}});
       }},
      {"a colour that is no colour",
       [] {
         // A colour has to be an object, so a bare name is refused even when it names a real
         // colour.
         Text("x").modifier("tint", Json{{"color", "red"}});
       }},
      {"a colour of three components",
       [] {
         // The radius is valid, so the failure comes from the colour inside.
         Text("x").modifier("shadow", Json{{"color", {{"rgb", {1, 0, 0}}}}, {"radius", 2}});
       }},
      {"a fraction of a line",
       [] {
         // A fraction is refused and not rounded to a whole line.
         Text("x").modifier("lineLimit", Json{{"lines", 1.5}});
       }},
      {"an unknown content mode",
       [] {
         Text("x").modifier("aspectRatio", Json{{"ratio", 1}, {"contentMode", "stretch"}});
       }},
      {"an unknown edge for an inset",
       [] {
         // Here the edge is a single name, whereas padding further down takes a list, so the two
         // cases check different ways of reading edges.
         Text("x").modifier("safeAreaInset", Json{{"edge", "middle"}});
       }},
      {"a shape that is a name",
       [] {
         Text("x").modifier("clipShape", Json{{"shape", "circle"}});
       }},
      {"detents that are no list",
       [] {
         // Detents are recorded as a list of objects, for example one whose kind is medium, even
         // when there is just one.
         Text("x").modifier("presentationDetents", Json{{"detents", "medium"}});
       }},
      {"an anchor that is a name",
       [] {
         // An anchor is recorded as a point: top is x 0.5 and y 0, not the word.
         Text("x").modifier("scaleEffect", Json{{"x", 2}, {"anchor", "top"}});
       }},
      {"a switch that is a name",
       [] {
         // Text is not converted to a switch, so yes does not count as true.
         Text("x").modifier("presentation", Json{{"kind", "Sheet"}, {"presented", "yes"}});
       }},
      {"a name where a number belongs",
       [] {
         Text("x").modifier("opacity", Json{{"value", "x"}});
       }},
      {"an unknown edge",
       [] {
         // The list has the right form and the name inside it is wrong, so each element has to be
         // checked and not just the container.
         Text("x").modifier("padding", Json{{"edges", {"middle"}}});
       }},
      {"an unknown text style",
       [] {
         Text("x").modifier("font", Json{{"style", "huge"}});
       }},
      {"arguments for a modifier that takes none",
       [] {
         // The same key and value suit a switch such as bold, but this modifier records an empty
         // object and accepts no keys.
         Text("x").modifier("monospacedDigit", Json{{"on", true}});
       }},
  };
  for (const auto& c : wrong) EXPECT_THROW(c.make(), WrongModifierArguments) << c.what;
  // The padding itself is valid. Asking for its arguments as a type other than the one they hold
  // throws as well, so a caller never reads an edge length as a switch.
  EXPECT_THROW(padding.args.as<args::Flag>(), WrongModifierArguments);
}

}  // namespace
}  // namespace platform::ui
