// Modifier arguments written as text straight from their typed values must read as their JSON
// form does: widget answers are sent that way and the host parses and compares them.
#include "platform/ui/modifier_args.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "platform/foundation/json_text_writer.h"
#include "platform/ui/view.h"

namespace platform::ui {
namespace {

// Gives the text as the writer appends it to out straight from the arguments, without asking them
// for a JSON value first.
std::string written(const Modifier& m) {
  std::string out;
  foundation::JsonTextWriter w(out);
  m.args.writeJson(w);
  return out;
}

// Gives the reference text. An indent of -1 keeps it on one line, and the replace handler puts
// U+FFFD in place of bytes that are not valid UTF-8, where the default handler would throw. Some
// cases below hold such bytes, so the writer has to make the same replacement.
std::string dumped(const Modifier& m) {
  return m.args.json().dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(ModifierArgsTest, TextWrittenFromTypedArgumentsIsTheirJsonDumped) {
  // JSON has no number for infinity, so an unbounded length needs a form of its own, and both ways
  // of writing must choose the same one.
  constexpr double inf = std::numeric_limits<double>::infinity();
  // A font made from a named style and then changed in three fields, so that the style is written
  // together with fields that no longer hold their defaults.
  Font styled = Font::system(TextStyle::caption);
  styled.italic = true;
  styled.monospacedDigit = true;
  styled.design = Design::rounded;
  // The fields not set here stay unset, so this frame mixes infinite, finite and missing lengths.
  args::Frame unbounded;
  unbounded.maxWidth = inf;
  unbounded.minHeight = -inf;
  unbounded.idealHeight = 0.5;
  unbounded.alignment = Alignment::leading;
  // Each case is made twice, so that the text and the JSON come from values of their own.
  const std::vector<std::function<Modifier()>> cases = {
      [] { return Modifier("frame", args::Frame{.width = 22, .height = 22}); },
      [] { return Modifier("frame", args::Frame{}); },
      [] {
        // Eight different numbers and a named alignment fill every position given, so a length
        // written under another length's key would show up as a difference.
        return Modifier("frame", args::Frame{1, 2, 3, 4, 5, 6, 7, 8, Alignment::topTrailing});
      },
      [=] { return Modifier("frame", unbounded); },
      [] { return Modifier("font", ModifierArguments(Font::system(12, Weight::semibold))); },
      [] { return Modifier("font", ModifierArguments(Font::system(0.1))); },
      [=] { return Modifier("font", ModifierArguments(styled)); },
      [] {
        // A style carries free JSON, so the writer has to walk nested values as well as fields it
        // knows.
        return Modifier("foregroundStyle", args::Style{Json{{"name", "red"}, {"opacity", 0.5}}});
      },
      [] {
        // The quote has to be escaped, and the byte ff can never occur in UTF-8, so this case
        // reaches the replacement inside a nested list.
        return Modifier("fill", args::Style{Json{{"gradient", {"a\"b", "\xff"}}}});
      },
      [] { return Modifier("accessibilityLabel", args::Name{"Deep \"work\"\n12 min"}); },
      [] { return Modifier("accessibilityLabel", args::Name{"cut \xe2\x82"}); },
      [] { return Modifier("accessibilityLabel", args::Name{""}); },
      [] { return Modifier("zIndex", args::Number{0.1}); },
      [] { return Modifier("zIndex", args::Number{1e21}); },
      [] { return Modifier("allowsTightening", args::Flag{false}); },
      [] {
        // The keys are given as b, a but a JSON object keeps them sorted, so the expected text has
        // a before b, with the mixed list under a in its given order.
        return Modifier("id", args::Value{Json{{"b", 2}, {"a", {1, "x"}}}});
      },
      [] { return Modifier("id", args::Value{Json(3)}); },
  };
  // A failure names the modifier and lets the remaining cases run, since the check is an EXPECT.
  for (const auto& make : cases) {
    Modifier fresh = make();
    EXPECT_EQ(written(fresh), dumped(make())) << fresh.name;
  }
}

// The recorded shapes written field by field: members in the order of their names whatever
// order the shape declares them in, fields left out while they hold their default, and fields
// of every kind (none, whole numbers, names, colours, points, lists).
TEST(ModifierArgsTest, TextWrittenFromRecordedShapesIsTheirJsonDumped) {
  // The long fraction needs all its sixteen digits to read back as the same double. A writer that
  // rounded to fewer would differ from the dump.
  const Color tint = Color::rgb(0.5372549019607843, 0.3, 0.1).opacity(0.07);
  const std::vector<std::function<Modifier()>> cases = {
      [] { return Modifier("resizable", args::None{}); },
      [] { return Modifier("lineLimit", args::LineLimit{1}); },
      [] { return Modifier("lineLimit", args::LineLimit{}); },
      [] { return Modifier("aspectRatio", args::AspectRatio{}); },
      [] {
        return Modifier("aspectRatio", args::AspectRatio{1.5, ContentMode::fill});
      },
      [] {
        return Modifier("padding", args::EdgeLength{Edge::all, 16});
      },
      [] {
        return Modifier("padding", args::EdgeLength{Edge::leading, 0.5});
      },
      [] {
        // No edge bit is set here, so the set of edges is empty. Both forms must agree on how an
        // empty set looks.
        return Modifier("padding", args::EdgeLength{static_cast<Edge>(0), 2});
      },
      [] { return Modifier("ignoresSafeArea", args::Edges{Edge::top}); },
      [] {
        // Edges combine as bits, so the two are joined as unsigned numbers and cast back to make a
        // set of two edges.
        return Modifier(
            "ignoresSafeArea",
            args::Edges{static_cast<Edge>(unsigned(Edge::bottom) | unsigned(Edge::trailing))});
      },
      [] { return Modifier("background", args::Background{}); },
      [] {
        // The null JSON in the second place stands for no shape, while the alignment is given. The
        // next case does the reverse, with a shape and the alignment left at its default.
        return Modifier("background", args::Background{Json{{"color", {{"name", "red"}}}}, Json(),
                                                       Alignment::bottomLeading});
      },
      [] {
        return Modifier("background",
                        args::Background{Json{{"material", "thin"}}, Json{{"shape", "capsule"}}});
      },
      [] {
        return Modifier("clipShape", args::Shape{Json{{"shape", "circle \"x\""}}});
      },
      [] {
        // No spacing but an alignment, against a spacing and the default alignment in the case
        // after it. The exact text of this one is checked at the end of the test.
        return Modifier("safeAreaInset",
                        args::SafeAreaInset{Edge::top, std::nullopt, Alignment::leading});
      },
      [] {
        return Modifier("safeAreaInset", args::SafeAreaInset{Edge::bottom, 8});
      },
      [] { return Modifier("underline", args::Underline{}); },
      [=] {
        // Switched off yet still carrying a colour: the colour must not be dropped because the
        // switch is false.
        return Modifier("underline", args::Underline{false, tint});
      },
      [=] {
        return Modifier("shadow", args::Shadow{tint, 3, 0.5, -2});
      },
      [] {
        return Modifier("scaleEffect", args::Scale{2, 0.5, UnitPoint::topLeading()});
      },
      [] {
        return Modifier("fixedSize", args::Axes{false, true});
      },
      [] {
        // A negative fraction, and a number so large that it is written with an exponent.
        return Modifier("offset", args::Point{-1.25, 1e21});
      },
      [] {
        return Modifier("trim", args::Trim{0.1, 0.9});
      },
      [] { return Modifier("textCase", args::OptionalName{}); },
      [] { return Modifier("textCase", args::OptionalName{"upper\n"}); },
      [=] { return Modifier("tint", args::Tint{tint}); },
      [] { return Modifier("tint", args::Tint{Color::secondary().opacity(0.2)}); },
      [] { return Modifier("activityBackgroundTint", args::OptionalTint{}); },
      [] {
        return Modifier("stroke", args::Stroke{Json{{"color", {{"name", "red"}}}}, 2, "round"});
      },
      [] { return Modifier("stroke", args::Stroke{}); },
      [] {
        // A list with one detent that is just a kind and one that has a height, followed by a
        // selection outside the list.
        return Modifier("presentationDetents",
                        args::Detents{{Detent::medium(), Detent::height(120)}, Detent::large()});
      },
  };
  for (const auto& make : cases) {
    Modifier fresh = make();
    // The JSON joins the name in the message because several cases share a modifier name, such as
    // the three for padding.
    EXPECT_EQ(written(fresh), dumped(make())) << fresh.name << " " << dumped(make());
  }
  // Worked out by hand: the keys sorted, the default spacing left out.
  EXPECT_EQ(written(Modifier("safeAreaInset",
                             args::SafeAreaInset{Edge::top, std::nullopt, Alignment::leading})),
            R"({"alignment":"leading","edge":"top"})");
  // Missing values are not all treated alike: a missing ratio is written as null, while the
  // missing spacing above leaves out its key.
  EXPECT_EQ(written(Modifier("aspectRatio", args::AspectRatio{})),
            R"({"contentMode":"fit","ratio":null})");
}

TEST(ModifierArgsTest, ArgumentsReadFromJsonAreWrittenAsGiven) {
  // Read arguments keep the form they came in, which a typed value need not write alike.
  Modifier read("frame", Json{{"width", 10}, {"alignment", "center"}});
  // The width stays the whole number 10 it came as, and the keys come out sorted although width
  // was given first.
  EXPECT_EQ(written(read), R"({"alignment":"center","width":10})");
  // A modifier made from its name alone writes an empty object, not null or empty text.
  EXPECT_EQ(written(Modifier("resizable")), "{}");
}

}  // namespace
}  // namespace platform::ui
