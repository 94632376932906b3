// Controls, disabled inheritance, lists and recorded modifiers.
#include <gtest/gtest.h>

#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "platform/ui/tree_dump.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using ControlsTest = UiFixture;

// Two separate refusals are covered: the Inspector throws before it sends anything to a disabled
// node, and the runtime itself answers a message for such a node with a result that is not ok.
TEST_F(ControlsTest, DisabledIsInheritedAndRefusesInput) {
  // Both buttons add to the same counter, held by a shared_ptr because the closures live on in the
  // view tree. A final value of 1 therefore shows that the free button ran and the disabled one
  // did not.
  auto taps = std::make_shared<int>(0);
  Runtime runtime(VStack({HStack({Button("Go", [taps] { ++*taps; }).identifier("go")}).disabled(),
                          Button("Free", [taps] { ++*taps; }).identifier("free")}));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.findIdentifier("go").isDisabled());
  EXPECT_FALSE(ui.findIdentifier("free").isDisabled());
  EXPECT_THROW(ui.findIdentifier("go").tap(), InspectorError);
  ui.findIdentifier("free").tap();
  EXPECT_EQ(*taps, 1);
  // Sent straight to the runtime, past the Inspector's own check. The refusal comes back as a
  // value here, not as an exception.
  EXPECT_FALSE(runtime.dispatch({ui.findIdentifier("go").id(), "tap", Json()}).ok);
}

// The environment's isEnabled is read where the environment changes: what lies below a view
// that changes another value, and what lies in the window's own environment, is disabled too.
TEST_F(ControlsTest, AnEnvironmentThatIsNotEnabledDisablesEverythingInside) {
  Runtime runtime(
      VStack({VStack({Text("a").identifier("a"), VStack({Button("Go", [] {}).identifier("go")})
                                                     .environment(env::reduceMotion, true)
                                                     .identifier("inner")})
                  .environment(env::isEnabled, false),
              Button("Free", [] {}).identifier("free")}));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.findIdentifier("a").isDisabled());
  EXPECT_TRUE(ui.findIdentifier("inner").isDisabled());
  EXPECT_TRUE(ui.findIdentifier("go").isDisabled());
  EXPECT_FALSE(ui.findIdentifier("free").isDisabled());

  // No view in this tree sets isEnabled. The value comes from the runtime's own environment,
  // changed after construction, so invalidate() has to ask for a fresh evaluation before the
  // Inspector looks at the tree.
  Runtime offWindow(VStack({Button("Go", [] {}).identifier("go")}));
  offWindow.environment().set(env::isEnabled, false);
  offWindow.invalidate();
  Inspector off(offWindow);
  EXPECT_TRUE(off.findIdentifier("go").isDisabled());
}

// The test keeps a handle to each binding that it hands to a control, so reading the handle
// afterwards shows what the control wrote.
TEST_F(ControlsTest, TogglesSlidersSteppersFieldsAndPickersWriteTheirBindings) {
  auto on = Binding<bool>::variable(false);
  auto level = Binding<double>::variable(0);
  auto count = Binding<int>::variable(1);
  auto text = Binding<std::string>::variable("");
  auto mode = Binding<int>::variable(0);
  // Collects the slider's editing callback. A single slide must report true at its start and false
  // at its end, in that order.
  auto editing = std::make_shared<std::vector<bool>>();
  Runtime runtime(Form({
      Toggle("Strict", on).identifier("strict"),
      Slider(level, 0, 60, 5, [editing](bool e) { editing->push_back(e); }).identifier("level"),
      Stepper("Count", count, 1, 3).identifier("count"),
      TextField("Name", text).identifier("name"),
      Picker<int>("Mode", mode, {{0, "Timer"}, {1, "NFC"}, {2, "QR"}})
          .pickerStyle("segmented")
          .identifier("mode"),
  }));
  Inspector ui(runtime);
  ui.findIdentifier("strict").toggle();
  // The slider runs from 0 to 60 in steps of 5. 23 lies between 20 and 25 and is nearer to 25, so
  // 25 is what reaches the binding.
  ui.findIdentifier("level").slide(23);
  ui.findIdentifier("count").increment();
  ui.findIdentifier("count").increment();
  ui.findIdentifier("count").increment();  // held at the maximum
  ui.findIdentifier("name").type("Focus");
  // Picked by its visible label, while the binding receives the value paired with that label: "QR"
  // writes 2.
  ui.findIdentifier("mode").pick("QR");
  EXPECT_TRUE(on.get());
  EXPECT_DOUBLE_EQ(level.get(), 25);  // snapped to the step
  EXPECT_EQ(*editing, (std::vector<bool>{true, false}));
  EXPECT_EQ(count.get(), 3);
  EXPECT_EQ(text.get(), "Focus");
  EXPECT_EQ(mode.get(), 2);
  // The new picker has no entry for 1, and the binding still holds 2. selectedIndex is the
  // position among the options and not the value, so the value 2 is now found at index 1.
  runtime.setRoot(Picker<int>("Mode", mode, {{0, "Timer"}, {2, "QR"}}));
  EXPECT_EQ(ui.findKind("Picker").props()["selectedIndex"], 1);
}

// A list whose rows can be pinned, deleted and moved. Each handler copies the whole vector out of
// the state, edits the copy and sets it back, because the set is what redraws the rows. A row's
// identity is its own text, so the names have to be distinct.
struct Names {
  std::vector<std::string> names;
  View body(Context& ctx) const {
    // The member is just the starting value. Once a handler has set the state, later evaluations
    // read the edited list and not the member.
    auto list = ctx.state<std::vector<std::string>>("names", names);
    return List({ForEach(
                     list.get(), [](const std::string& n) { return n; },
                     [list](const std::string& n) {
                       // Pin moves the row's name to the front. It looks the name up at the time
                       // of the tap instead of remembering an index, which an earlier move or
                       // delete would have made stale. The name must still be in the list, since
                       // erase needs a real element.
                       return Text(n).swipeActions({Button("Pin", [list, n] {
                         auto v = list.get();
                         v.erase(std::find(v.begin(), v.end(), n));
                         v.insert(v.begin(), n);
                         list.set(v);
                       })});
                     })
                     .onDelete([list](const std::vector<int>& offsets) {
                       auto v = list.get();
                       // Goes from the last offset to the first, which relies on the offsets being
                       // in ascending order. For offsets 0 and 2 of a, b, c it erases c and then
                       // a. Going forwards, erasing a first would leave two elements and make
                       // offset 2 invalid.
                       for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
                         v.erase(v.begin() + *it);
                       list.set(v);
                     })
                     .onMove([list](const std::vector<int>& from, int to) {
                       auto v = list.get();
                       // Copied out before the erase, which destroys the element. Just the first
                       // offset is moved, so from must not be empty.
                       std::string moved = v[from[0]];
                       v.erase(v.begin() + from[0]);
                       // The target index counts positions in the list before the removal, so a
                       // move downwards is one less afterwards. Moving 0 to 3 in a, b, c leaves b,
                       // c and inserts at 2, giving b, c, a. Moving 2 to 0 inserts at 0 unchanged.
                       v.insert(v.begin() + (to > from[0] ? to - 1 : to), moved);
                       list.set(v);
                     })});
  }
};

// Looks the ForEach up again on each call, so the texts are those of the tree after the latest
// input.
std::vector<std::string> rowTexts(Inspector& ui) {
  std::vector<std::string> out;
  for (auto& row : ui.findKind("ForEach").children()) out.push_back(row.text());
  return out;
}

// The steps build on one another: a, b, c becomes b, c, a by the move; deleting row 1 removes c
// and leaves b, a; pinning a gives a, b. Changing one step changes what the later ones expect.
TEST_F(ControlsTest, ListRowsDeleteMoveAndSwipe) {
  Runtime runtime(embed(Names{{"a", "b", "c"}}));
  Inspector ui(runtime);
  ui.findKind("ForEach").moveRows({0}, 3);
  EXPECT_EQ(rowTexts(ui), (std::vector<std::string>{"b", "c", "a"}));
  ui.findKind("ForEach").deleteRow(1);
  EXPECT_EQ(rowTexts(ui), (std::vector<std::string>{"b", "a"}));
  ui.findText("a").swipe("Pin");
  EXPECT_EQ(rowTexts(ui), (std::vector<std::string>{"a", "b"}));
}

// The button and the list are siblings with no binding between them in the test, so they have to
// share the edit mode through their surroundings. The button's label follows the same mode, from
// Edit to Done.
TEST_F(ControlsTest, EditButtonTogglesTheListsEditMode) {
  Runtime runtime(VStack({EditButton(), List({Text("row")})}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findKind("List").props()["editMode"], "inactive");
  ui.findText("Edit").tap();
  EXPECT_EQ(ui.findKind("List").props()["editMode"], "active");
  EXPECT_TRUE(ui.hasText("Done"));
}

// Modifiers are read back as JSON data, not as drawn output. Where a whole object is compared, a
// key added to or dropped from the recorded form fails the test; the other checks look at single
// fields.
TEST_F(ControlsTest, ModifiersAreRecordedWithTheirParameters) {
  Runtime runtime(
      Text("Title")
          .font(Font::headline().monospacedDigits())
          .fontWeight(Weight::medium)
          .foreground(Color::secondary().opacity(0.5))
          .padding(Edge::bottom, 10)
          .animation(Animation::spring(0.4, 0.7).delay(0.2).repeatForever(false), 3)
          .transition(Transition::asymmetric(Transition::move(Edge::bottom), Transition::opacity()))
          .frame(Frame{.maxWidth = infinity}));
  Inspector ui(runtime);
  auto text = ui.findText("Title");
  EXPECT_EQ(text.modifier("font"), Json::parse(R"({"style":"headline","monospacedDigit":true})"));
  EXPECT_EQ(text.modifier("fontWeight")["weight"], "medium");
  EXPECT_EQ(text.modifier("foregroundStyle")["style"]["color"],
            Json::parse(R"({"name":"secondary","opacity":0.5})"));
  EXPECT_EQ(text.modifier("padding"), Json::parse(R"({"edges":["bottom"],"length":10.0})"));
  auto animation = text.modifier("animation");
  EXPECT_EQ(animation["animation"]["curve"], "spring");
  EXPECT_EQ(animation["animation"]["delay"], 0.2);
  EXPECT_EQ(animation["animation"]["repeat"]["autoreverses"], false);
  // The first argument of asymmetric is the insertion, so the move from the bottom edge is
  // expected there and the opacity is not.
  EXPECT_EQ(text.modifier("transition")["transition"]["insertion"]["edge"], "bottom");
  // JSON has no number for infinity, so an unbounded width is recorded as a string. Code reading
  // maxWidth must accept both forms.
  EXPECT_EQ(text.modifier("frame")["maxWidth"], "infinity");
}

// The style closure receives the finished label and the pressed state and returns what is drawn.
// At rest the scale is 1.0; the 0.95 branch is not exercised here.
TEST_F(ControlsTest, CustomButtonStyleDrawsTheLabelAndKeepsTheAction) {
  auto taps = std::make_shared<int>(0);
  Runtime runtime(
      Button("Start", [taps] { ++*taps; }).buttonStyle("pressScale", [](View label, bool pressed) {
        return label.padding(12).scaleEffect(pressed ? 0.95 : 1.0);
      }));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findText("Start").modifier("scaleEffect")["x"], 1.0);
  // The tap goes to the text inside the styled label and still has to reach the button's action.
  ui.findText("Start").tap();
  EXPECT_EQ(*taps, 1);
}

// The action in the environment replaces the real opening of a link, so the test records the
// address and nothing leaves the process. The two runs must also read as one continuous text.
TEST_F(ControlsTest, InlineLinksOpenThroughTheEnvironment) {
  auto opened = std::make_shared<std::string>();
  Runtime runtime(Text({TextRun::plain("Blocks apps. "),
                        TextRun::linked("Learn more", "https://example.org/x")})
                      .environment(env::openURL,
                                   OpenURLAction([opened](const std::string& u) { *opened = u; })));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findKind("Text").text(), "Blocks apps. Learn more");
  ui.findKind("Text").openLink("https://example.org/x");
  EXPECT_EQ(*opened, "https://example.org/x");
}

// The candidates are tried in order, and the first is one line of 200 characters in a frame 200
// points wide. lineLimit(1) matters: without it the text could wrap to the width and count as
// fitting. The child that is passed over must not appear in the tree.
TEST_F(ControlsTest, ViewThatFitsPicksTheFirstChildThatFits) {
  std::string longText(200, 'x');
  Runtime runtime(
      ViewThatFits({HStack({Text(longText).lineLimit(1)}), Text("short")}, Axis::horizontal)
          .frame(200, 100));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("short"));
  EXPECT_FALSE(ui.hasText(longText));
}

TEST_F(ControlsTest, GeometryReaderGetsTheOfferedSize) {
  Runtime runtime(
      GeometryReader([](const GeometryProxy& g) {
        // The horizontal padding takes 16 points from both sides before the reader is asked: 393 -
        // 2 * 16 = 361. The height is offered in full.
        return Text(std::to_string(int(g.size.width)) + "x" + std::to_string(int(g.size.height)));
      }).padding(Edge::horizontal, 16),
      Size{393, 852});
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("361x852")) << ui.dump();
}

// The estimate cannot know what the page draws around a reader (a header's real height, a
// safe area): once the page says how large it drew the reader, its content is laid out for that.
TEST_F(ControlsTest, AReaderThePageDrewIsOfferedTheSizeItWasDrawnAt) {
  Runtime runtime(VStack({Text("Header"), GeometryReader([](const GeometryProxy& g) {
                            return Text(std::to_string(int(g.size.width)) + "x" +
                                        std::to_string(int(g.size.height)))
                                .identifier("offered");
                          })}),
                  Size{393, 852});
  Inspector ui(runtime);
  // Rules out that the estimate already happens to be 700 high, which would make the check after
  // the first size message prove nothing.
  EXPECT_FALSE(ui.hasText("393x700"));
  ui.findKind("GeometryReader").send("size", Json{{"width", 393}, {"height", 700}});
  EXPECT_TRUE(ui.hasText("393x700")) << ui.dump();
  // A second report replaces the first, so a reader that is drawn smaller later is laid out again.
  ui.findKind("GeometryReader").send("size", Json{{"width", 393}, {"height", 652}});
  EXPECT_TRUE(ui.hasText("393x652")) << ui.dump();
}

// Ticks step by a round amount and run on past the largest value: 0 to 47 steps by 10 up to 50,
// and 0.2 to 0.9 with a count of 4 steps by 0.2 up to 1.0.
TEST_F(ControlsTest, ChartAxesGetRoundTicksAndSelectionWritesTheBinding) {
  EXPECT_EQ(niceTicks(0, 47), (std::vector<double>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(niceTicks(0.2, 0.9, 4), (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
  auto selected = Binding<Json>::variable(Json());
  ChartOptions options;
  options.xSelection = selected;
  Runtime runtime(
      Chart({BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Minutes", 30)),
             BarMark(PlotValue::category("Day", "Tue"), PlotValue::number("Minutes", 95))},
            options));
  Inspector ui(runtime);
  std::vector<Props> marks;
  // computeAxes works on plain properties, so the marks' properties are gathered from the chart's
  // child nodes in their drawn order, which is also the order of the categories.
  for (auto& m : ui.findKind("Chart").children()) marks.push_back(m.node().props);
  ChartAxes axes = computeAxes(ui.findKind("Chart").node().props, marks);
  EXPECT_EQ(axes.x.categories, (std::vector<std::string>{"Mon", "Tue"}));
  // The bars are 30 and 95 high, yet the axis starts at 0 and not near 30. The step of 20 carries
  // it to 100, the first tick that covers 95.
  EXPECT_EQ(axes.y.ticks, (std::vector<double>{0, 20, 40, 60, 80, 100}));
  ui.findKind("Chart").select("Tue");
  EXPECT_EQ(selected.get(), "Tue");
}

TEST_F(ControlsTest, TreeDumpShowsKindsTextsIdentifiersAndModifiers) {
  Runtime runtime(VStack({Text("Hi").bold(), Button("Go", [] {}).identifier("go").disabled()}));
  std::string dump = dumpTree(runtime.tree());
  EXPECT_NE(dump.find("VStack"), std::string::npos);
  // The two leading spaces are part of the check: they show that the text is indented one level
  // below its VStack.
  EXPECT_NE(dump.find("  Text \"Hi\" .bold(on=true)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Button #go label=Go"), std::string::npos) << dump;
  EXPECT_NE(dump.find("[disabled]"), std::string::npos) << dump;
}

// The dumped keys come out in alphabetical order, not in the order of the struct's members, so the
// expected string starts with the action. A message without a value reads as one with a null
// value, whereas a missing action is an error.
TEST_F(ControlsTest, InputMessagesRoundTripAsJson) {
  InputMessage m{"Root[0]/Button[1]", "text", "Work"};
  EXPECT_EQ(Json(m).dump(), R"({"action":"text","node":"Root[0]/Button[1]","value":"Work"})");
  EXPECT_EQ(Json::parse(R"({"node":"n","action":"tap"})").get<InputMessage>(),
            (InputMessage{"n", "tap", Json()}));
  EXPECT_THROW(Json::parse(R"({"node":"n"})").get<InputMessage>(),
               platform::foundation::DecodingError);
}

}  // namespace
}  // namespace platform::ui
