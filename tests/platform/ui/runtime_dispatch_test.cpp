// Inputs of the wrong shape: every action the page can send, given a value of another shape
// than it takes, is refused with the reason and changes nothing; the window goes on taking the
// inputs it can read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/chart.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/drag_gesture.h"
#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "platform/ui/tree_dump.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using RuntimeDispatchTest = UiFixture;

// Counts every write the window's controls make.
using WriteCount = std::shared_ptr<int>;

// The value lives in a box that the getter and setter share, so it outlives this call for as long
// as the binding is held. Each call makes a new box: when a body that calls this runs again, its
// controls start over from `initial`, while the count carries on because the caller owns it.
template <typename T>
Binding<T> countingWrites(T initial, const WriteCount& writes) {
  auto value = std::make_shared<T>(initial);
  return Binding<T>([value] { return *value; },
                    [value, writes](const T& v) {
                      *value = v;
                      // Counts the call, not a difference in value, so a refused input that wrote
                      // the old value back would still show up.
                      ++*writes;
                    });
}

// Has one control for each node kind the test's table names. Their bindings and callbacks share
// one counter, so a count of zero means that none of them ran, whichever control was addressed.
struct EveryInputScreen {
  WriteCount writes;
  View body(Context& ctx) const {
    auto w = writes;
    // Starts true so that the exporter is already presented and its `FileExporterContent` node can
    // be found. This is screen state rather than a counting binding, so only the exporter's
    // callback adds to the count.
    auto shown = ctx.state<bool>("exporting", true);
    ChartOptions chart;
    chart.xSelection = countingWrites<Json>(Json(), w);
    return VStack({
        Toggle("Strict", countingWrites(false, w)),
        Slider(countingWrites(30.0, w), 0, 60, 5, [w](bool) { ++*w; }),
        TextField("Name", countingWrites<std::string>("", w))
            .focused(countingWrites(false, w))
            .onSubmit([w] { ++*w; }),
        Picker<int>("Mode", countingWrites(0, w), {{0, "Timer"}, {1, "NFC"}}),
        DatePicker("Day", countingWrites(foundation::Date(700000000), w),
                   DatePickerComponents::date),
        Chart({BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Minutes", 3))}, chart),
        ForEach(
            std::vector<std::string>{"a", "b"}, [](const std::string& s) { return s; },
            [](const std::string& s) { return Text(s); })
            .onDelete([w](const std::vector<int>&) { ++*w; })
            .onMove([w](const std::vector<int>&, int) { ++*w; }),
        Rectangle().frame(100, 100).gesture(DragGesture(0)
                                                .onChanged([w](const DragValue&) { ++*w; })
                                                .onEnded([w](const DragValue&) { ++*w; })),
        Text(std::vector<TextRun>{TextRun::linked("help", "https://example.org/help")}),
        Text("Insets").action("safeAreaInsets",
                              [w](const Json& v) {
                                // With `{"top": 20}` this counts one write. A top that is a
                                // string, or a value that is no object, makes `value` throw. An
                                // empty object merely falls back to 0.0 and counts nothing, which
                                // is why the table doesn't list it as a wrong value for this
                                // action.
                                if (v.value("top", 0.0) > 0) ++*w;
                              }),
        LazyVStack(100, [](std::size_t i) { return Text("Row " + std::to_string(i)); })
            .identifier("rows"),
        Text("Sheet").sheet(countingWrites(true, w),
                            [w] {
                              return Text("Sheet content")
                                  .presentationDetents({Detent::medium(), Detent::large()},
                                                       countingWrites(Detent::medium(), w));
                            }),
        Text("Data").fileExporter(shown, "a,b\n1,2", "public.comma-separated-values-text",
                                  "sessions", [w](const std::string&) { ++*w; }),
    });
  }
};

TEST_F(RuntimeDispatchTest, AValueOfAnotherShapeIsRefusedAndChangesNothing) {
  // `object` is empty, so for actions that need certain keys it stands for all of them missing at
  // once.
  const Json text = "x", null = Json(), list = Json::array({1}), object = Json::object();
  struct Case {
    // The kind as the node tree spells it, which can differ from the view's constructor: the
    // `Rectangle` is found as "Shape".
    std::string kind;  // of the node that takes the input
    std::string action;
    // For an action expected to write, this must be a value that makes a callback or binding
    // setter run, or the final count check fails.
    Json valid;
    // Holds just the shapes that must be refused. Where null is left out, as for "toggle" and
    // "focus", the test makes no claim about it.
    std::vector<Json> wrong;
  };
  // Some wrong values have the right JSON type but can't be used: 1.5 for a picker of ints, 2024.5
  // for a year, or a year of 1e12, which is beyond a 32-bit int.
  const std::vector<Case> cases = {
      {"Text",
       "size",
       Json{{"width", 393}, {"height", 200}},
       {text, null, list, object, Json{{"width", 393}}, Json{{"width", "wide"}, {"height", 1}},
        Json{{"width", 393}, {"height", 200}, {"safeAreaInsets", "x"}},
        Json{{"width", 393}, {"height", 200}, {"safeAreaInsets", {{"top", "x"}}}}}},
      {"LazyVStack",
       "visibleRect",
       Json{{"top", 0}, {"bottom", 800}, {"rowHeight", 40}},
       {text, null, list, object, Json{{"top", 0}},
        Json{{"top", 0}, {"bottom", 800}, {"rowHeight", "tall"}}}},
      {"Toggle", "toggle", true, {text, list, object, 1}},
      {"Slider", "slide", 25, {text, null, list, object, true}},
      {"Slider", "editing", false, {text, null, list, object, 1}},
      {"TextField", "text", "Focus", {null, list, object, 5}},
      {"TextField", "focus", true, {text, list, object}},
      {"Picker", "select", 1, {null, list, object, 1.5}},
      {"DatePicker",
       "select",
       700086400,
       {null, list, true, Json{{"day", "x"}}, Json{{"year", 1e12}}}},
      {"DatePicker", "text", "2023-03-07", {null, list, true, Json{{"month", "May"}}}},
      {"DatePicker", "setYear", 2024, {text, null, list, object, 2024.5}},
      {"DatePickerMonth", "select", 12, {text, null, list, object}},
      {"DatePickerMonth", "showMonth", 1, {text, list, object}},
      {"Chart", "select", "Mon", {list, true, Json{{"date", "x"}}}},
      {"ForEach", "delete", Json::array({0}), {text, null, object, Json::array({"x"})}},
      {"ForEach",
       "move",
       Json{{"from", {1}}, {"to", 0}},
       {text, null, list, object, Json{{"from", {1}}}, Json{{"to", 0}},
        Json{{"from", "x"}, {"to", 0}}, Json{{"from", {1}}, {"to", "x"}}}},
      {"Shape",
       "dragChanged",
       Json{{"startLocation", {{"x", 1}, {"y", 1}}}, {"location", {{"x", 5}, {"y", 5}}}},
       {text, list, object, Json{{"location", "x"}}, Json{{"location", {{"x", 1}}}},
        Json{{"location", {{"x", 1}, {"y", 1}}}, {"startLocation", list}}, Json{{"x", 1}}}},
      {"Shape",
       "dragEnded",
       Json{{"x", 5}, {"y", 5}},
       {text, list, object, Json{{"x", "left"}, {"y", 5}}}},
      {"Text", "openLink", "https://example.org/help", {null, list, object, 1}},
      {"Text", "safeAreaInsets", Json{{"top", 20}}, {text, null, list, Json{{"top", "x"}}}},
      {"Sheet",
       "selectDetent",
       Json{{"kind", "large"}},
       {text, null, list, object, Json{{"kind", 1}}, Json{{"kind", "height"}, {"value", "x"}}}},
      {"FileExporterContent", "export", "sessions", {list, object, 1}},
  };
  // Each case gets its own counter and runtime, since the valid input at the end of a case changes
  // both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.action);
    auto writes = std::make_shared<int>(0);
    Runtime runtime(embed(EveryInputScreen{writes}));
    Inspector ui(runtime);
    ui.settle();
    auto takes = ui.root().findAll([&](const Node& n) {
      // "size" and "visibleRect" are matched by kind alone, without asking the node for the
      // action; the others must also be listed by the node.
      return n.kind == c.kind &&
             (c.action == "size" || c.action == "visibleRect" || n.hasAction(c.action));
    });
    // Must stop here when nothing matches, because `front()` below needs an element. A failed
    // ASSERT leaves the whole test, so later cases don't run either.
    ASSERT_FALSE(takes.empty());
    const std::string node = takes.front().id();
    // Taken once, before the first wrong value, so changes that build up over several refusals are
    // caught too.
    const std::string before = ui.root().dump();
    for (const Json& value : c.wrong) {
      const auto result = runtime.dispatch({node, c.action, value});
      EXPECT_FALSE(result.ok) << value;
      // The reason has to name the action, so that a refusal can be traced to the input that
      // caused it.
      EXPECT_NE(result.error.find(c.action), std::string::npos) << result.error;
      EXPECT_EQ(*writes, 0) << value;
      EXPECT_EQ(ui.root().dump(), before) << value;
    }
    // The window goes on: what the action takes is taken.
    const auto result = runtime.dispatch({node, c.action, c.valid});
    EXPECT_TRUE(result.ok) << result.error;
    // These four actions reach none of the counting callbacks or bindings on this screen, so for
    // them acceptance is all that is checked.
    const bool writesABinding = c.action != "size" && c.action != "visibleRect" &&
                                c.action != "showMonth" && c.action != "openLink";
    if (writesABinding) {
      // More than zero rather than exactly one, as a control's binding and its callbacks add to
      // the same counter.
      EXPECT_GT(*writes, 0) << c.valid;
    }
  }
}

// A handler that reads its value as another type than the one sent refuses it too, instead of
// throwing out of the window.
TEST_F(RuntimeDispatchTest, AHandlerThatCannotReadItsValueRefusesIt) {
  // Sums the values instead of counting calls, so the final 3 shows both that the number arrived
  // and that the refused text added nothing.
  auto taken = std::make_shared<int>(0);
  Runtime runtime(
      Text("Count").action("count", [taken](const Json& v) { *taken += v.get<int>(); }));
  Inspector ui(runtime);
  const std::string node = ui.findKind("Text").id();
  // `get<int>()` throws on a string before anything is added to the sum; the dispatch has to turn
  // that into a failed result.
  const auto refused = runtime.dispatch({node, "count", "three"});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("could not take count"), std::string::npos) << refused.error;
  EXPECT_TRUE(runtime.dispatch({node, "count", 3}).ok);
  EXPECT_EQ(*taken, 3);
}

}  // namespace
}  // namespace platform::ui
