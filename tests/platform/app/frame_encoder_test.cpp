// Frames of nodes: what the program sends after each redraw, and the tree the host keeps from
// them.

#include "platform/app/frame_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include "platform/app/frame_table.h"
#include "platform/app/frame_tree.h"
#include "platform/app/host_message.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/containers.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/layout.h"
#include "platform/ui/runtime.h"
#include "platform/ui/ui.h"

namespace platform::app {
namespace {

using foundation::Json;

struct Shown {
  int count = 0;
  bool sheet = false;
  int rows = 5;
};

// Nested stacks so that paths grow long, one text that changes and a sheet that comes and goes.
struct Screen {
  std::shared_ptr<Shown> shown;
  ui::View body(ui::Context&) const {
    auto shown = this->shown;
    std::vector<ui::View> rows;
    for (int i = 0; i < shown->rows; ++i)
      rows.push_back(ui::HStack({ui::Text("Row " + std::to_string(i)), ui::Spacer(),
                                 ui::Toggle("On", ui::Binding<bool>::constant(i % 2 == 0))})
                         .padding(8)
                         .id("row-" + std::to_string(i)));
    return ui::NavigationStack(
        ui::VStack({
                       ui::Text("Count: " + std::to_string(shown->count)).identifier("count"),
                       ui::Button("Add", [shown] { ++shown->count; }).identifier("add"),
                       ui::VStack(rows),
                   })
            .sheet(ui::Binding<bool>([shown] { return shown->sheet; },
                                     [shown](const bool& on) { shown->sheet = on; }),
                   [] { return ui::Text("Sheet").identifier("sheetText"); }));
  }
};

// The runtime's tree as the host should hold it: every id the short one the encoder gave.
Json withShortIds(Json tree, const FrameEncoder& encoder) {
  tree["id"] = encoder.wireId(tree["id"].get<std::string>());
  for (const char* key : {"children", "attachments", "presentations"})
    if (tree.contains(key))
      for (auto& c : tree[key]) c = withShortIds(c, encoder);
  return tree;
}

class FrameEncoderTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  std::shared_ptr<Shown> shown = std::make_shared<Shown>();
  ui::Runtime runtime{ui::embed(Screen{shown})};
  FrameEncoder encoder;
  // Given the same trees, in step with `encoder`: its frames as Json values.
  FrameEncoder reference;
  FrameTable table;

  void reset() {
    encoder.reset();
    reference.reset();
  }

  // Sends a frame of the runtime's tree over the wire, as the program writes it, and checks that
  // the host then holds it.
  protocol::Frame send() {
    runtime.invalidate();
    runtime.update();
    const std::string line = encoder.encodeText(runtime.tree()).toLine();
    // Written as text, the frame is the line its Json values make.
    EXPECT_EQ(line, HostMessage::from(reference.encode(runtime.tree())).toLine());
    auto wire = HostMessage::parse(line);
    EXPECT_TRUE(wire);
    auto received = wire->as<protocol::Frame>();
    EXPECT_TRUE(received);
    table.apply(*received);
    EXPECT_EQ(table.tree(), withShortIds(frameTree(runtime.tree()), encoder));
    // The host writes the tree out from the nodes it drew, when someone reads it.
    EXPECT_EQ(frameTree(table.node()), table.tree());
    ui::HtmlRenderer renderer;
    EXPECT_EQ(renderer.render(table.node()), renderer.render(nodeFromFrameTree(table.tree())));
    return *received;
  }

  std::string idOf(const std::string& identifier) {
    std::string found;
    std::function<void(const ui::Node&)> visit = [&](const ui::Node& n) {
      if (n.identifier == identifier) found = n.id;
      for (const auto* list : {&n.children, &n.attachments, &n.presentations})
        for (const auto& c : *list) visit(c);
    };
    visit(runtime.tree());
    return found;
  }
};

TEST_F(FrameEncoderTest, TheFirstFrameIsWholeWithShortIdsThatTurnBackIntoTheRuntimes) {
  protocol::Frame first = send();
  EXPECT_TRUE(first.whole);
  EXPECT_GT(first.nodes.size(), 20u);
  for (auto it = first.nodes.begin(); it != first.nodes.end(); ++it) {
    EXPECT_LE(it.key().size(), 2u) << it.key();
    EXPECT_FALSE(it->contains("id"));
    EXPECT_NE(encoder.nodeId(it.key()), it.key());
  }
  const std::string count = idOf("count");
  ASSERT_GT(count.size(), 20u) << "the runtime's ids are paths";
  EXPECT_EQ(encoder.nodeId(encoder.wireId(count)), count);
  // An id the encoder never gave (a path a test sends) passes as it is.
  EXPECT_EQ(encoder.nodeId(count), count);
}

TEST_F(FrameEncoderTest, LaterFramesCarryOnlyWhatChangedUnderTheSameIds) {
  send();
  const std::string countWire = encoder.wireId(idOf("count"));
  const std::string addWire = encoder.wireId(idOf("add"));

  protocol::Frame same = send();
  EXPECT_FALSE(same.whole);
  EXPECT_TRUE(same.nodes.empty());
  EXPECT_TRUE(same.removed.empty());

  shown->count = 1;
  protocol::Frame changed = send();
  ASSERT_EQ(changed.nodes.size(), 1u) << changed.nodes.dump();
  EXPECT_TRUE(changed.nodes.contains(countWire));
  EXPECT_EQ(changed.nodes[countWire]["props"]["text"], "Count: 1");
  EXPECT_EQ(encoder.wireId(idOf("add")), addWire);
}

// Unchanged nodes are told apart from the last frame's records without writing them again:
// a change in any part of a node's record must still send it, and nothing else.
TEST(FrameEncoderChanges, EachPartOfANodeThatChangesSendsItAndOnlyIt) {
  auto base = [] {
    ui::Node leaf;
    leaf.id = "root/VStack[0]/Text[0]";
    leaf.kind = "Text";
    leaf.props = ui::Props{{"text", "Hello"}, {"size", 2}, {"items", Json::array({1, 2})}};
    leaf.modifiers.push_back(ui::Modifier("opacity", Json{{"value", 0.5}}));
    leaf.modifiers.push_back(ui::Modifier("frame", ui::args::Frame{.width = 10}));
    leaf.actions["tap"] = [](const Json&) {};
    leaf.identifier = "leaf";
    ui::Node other = leaf;
    other.id = "root/VStack[0]/Text[1]";
    ui::Node root;
    root.id = "root/VStack[0]";
    root.kind = "VStack";
    root.children = {leaf, other};
    return root;
  };
  using Change = std::function<void(ui::Node&)>;
  // The node's modifiers made again, as a view's body makes them each frame.
  auto remade = [](Json opacity, ui::args::Frame frame) {
    return [=](ui::Node& n) {
      n.modifiers.clear();
      n.modifiers.push_back(ui::Modifier("opacity", opacity));
      n.modifiers.push_back(ui::Modifier("frame", frame));
    };
  };
  const std::vector<std::tuple<std::string, Change, bool>> cases = {
      {"nothing", [](ui::Node&) {}, false},
      {"its modifiers made again alike", remade(Json{{"value", 0.5}}, {.width = 10}), false},
      {"a modifier's typed argument", remade(Json{{"value", 0.5}}, {.width = 11}), true},
      {"a typed argument set that was not",
       remade(Json{{"value", 0.5}}, {.width = 10, .height = 4}), true},
      {"a modifier given as JSON, made from its value",
       [](ui::Node& n) {
         n.modifiers.clear();
         n.modifiers.push_back(ui::Modifier("opacity", ui::args::Number{0.5}));
         n.modifiers.push_back(ui::Modifier("frame", ui::args::Frame{.width = 10}));
       },
       false},
      {"a whole number given as a number", [](ui::Node& n) { n.props.set("size", 2.0); }, false},
      {"a text", [](ui::Node& n) { n.props.set("text", "Bye"); }, true},
      {"a number", [](ui::Node& n) { n.props.set("size", 3); }, true},
      {"a property added", [](ui::Node& n) { n.props.set("bold", true); }, true},
      {"a property removed", [](ui::Node& n) { n.props.erase("size"); }, true},
      {"a list property added",
       [](ui::Node& n) {
         n.props.set("more", Json::array({1, 2}));
       },
       true},
      {"a list property made again alike",
       [](ui::Node& n) {
         n.props.set("items", Json::array({1, 2}));
       },
       false},
      {"an item of a list property",
       [](ui::Node& n) {
         n.props.set("items", Json::array({1, 3}));
       },
       true},
      {"a list property become a text", [](ui::Node& n) { n.props.set("items", "1, 2"); }, true},
      {"the kind", [](ui::Node& n) { n.kind = "Label"; }, true},
      {"a modifier's argument", remade(Json{{"value", 0.6}}, {.width = 10}), true},
      {"a modifier added",
       [](ui::Node& n) {
         n.modifiers.push_back(ui::Modifier("opacity", Json{{"value", 1}}));
       },
       true},
      {"the views a modifier carries",
       [](ui::Node& n) {
         ui::Modifier overlay("overlay", Json{{"alignment", "center"}});
         overlay.content = {ui::Text("Over")};
         n.modifiers.push_back(overlay);
       },
       true},
      {"an action added", [](ui::Node& n) { n.actions["longPress"] = [](const Json&) {}; }, true},
      {"an action removed", [](ui::Node& n) { n.actions.clear(); }, true},
      {"an action renamed",
       [](ui::Node& n) {
         n.actions.clear();
         n.actions["longPress"] = [](const Json&) {};
       },
       true},
      {"disabled", [](ui::Node& n) { n.disabled = true; }, true},
      {"hidden", [](ui::Node& n) { n.hidden = true; }, true},
      {"the identifier", [](ui::Node& n) { n.identifier = "other"; }, true},
      {"the slot", [](ui::Node& n) { n.slot = "overlay"; }, true},
      {"the modifier index", [](ui::Node& n) { n.modifierIndex = 0; }, true},
      {"texts with quotes, a backslash, a newline and bytes that are not UTF-8",
       [](ui::Node& n) {
         n.props.set("text", "\"Hi\"\n\xff\xfe");
         n.identifier = "a\\b";
         n.actions["say \"x\""] = [](const Json&) {};
       },
       true},
  };
  for (const auto& [name, change, changes] : cases) {
    FrameEncoder encoder, text;
    ui::Node tree = base();
    encoder.encode(tree);
    EXPECT_EQ(text.encodeText(tree).toLine(),
              HostMessage::from(FrameEncoder().encode(tree)).toLine())
        << name;
    change(tree.children[0]);
    protocol::Frame next = encoder.encode(tree);
    // Written as text, as the program sends it, the frame is the line of its Json values.
    EXPECT_EQ(text.encodeText(tree).toLine(), HostMessage::from(next).toLine()) << name;
    const std::string wire = encoder.wireId(tree.children[0].id);
    if (!changes) {
      EXPECT_TRUE(next.nodes.empty()) << name << ": " << next.nodes.dump();
      continue;
    }
    ASSERT_EQ(next.nodes.size(), 1u) << name << ": " << next.nodes.dump();
    EXPECT_EQ(next.nodes[wire], frameRecord(tree.children[0])) << name;
  }

  // The nodes under a node are part of its record: a new one, one gone, two swapped.
  const std::vector<std::pair<std::string, Change>> structural = {
      {"a child added", [](ui::Node& n) { n.children.push_back(n.children[0]); }},
      {"a child removed", [](ui::Node& n) { n.children.pop_back(); }},
      {"children swapped", [](ui::Node& n) { std::swap(n.children[0], n.children[1]); }},
      {"an attachment added", [](ui::Node& n) { n.attachments.push_back(n.children[0]); }},
      {"a presentation added", [](ui::Node& n) { n.presentations.push_back(n.children[0]); }},
  };
  for (const auto& [name, change] : structural) {
    FrameEncoder encoder;
    ui::Node tree = base();
    encoder.encode(tree);
    change(tree);
    protocol::Frame next = encoder.encode(tree);
    const std::string root = encoder.wireId(tree.id);
    ASSERT_TRUE(next.nodes.contains(root)) << name << ": " << next.nodes.dump();
    const Json& record = next.nodes[root];
    EXPECT_EQ(record["kind"], "VStack") << name;
    for (const auto& [key, nodes] :
         {std::pair{"children", &tree.children}, std::pair{"attachments", &tree.attachments},
          std::pair{"presentations", &tree.presentations}}) {
      EXPECT_EQ(record.value(key, Json::array()).size(), nodes->size()) << name << " " << key;
    }
  }
  FrameEncoder encoder;
  ui::Node tree = base();
  encoder.encode(tree);
  const Json before =
      Json::array({encoder.wireId(tree.children[0].id), encoder.wireId(tree.children[1].id)});
  std::swap(tree.children[0], tree.children[1]);
  protocol::Frame swapped = encoder.encode(tree);
  EXPECT_EQ(swapped.nodes[encoder.wireId(tree.id)]["children"],
            Json::array({before[1], before[0]}));
}

// The tree without its ids: what the host draws, whatever the ids it knows the nodes by.
Json withoutIds(Json tree) {
  tree.erase("id");
  for (const char* key : {"children", "attachments", "presentations"})
    if (tree.contains(key))
      for (auto& c : tree[key]) c = withoutIds(c);
  return tree;
}

// A list with a repeated key makes nodes of one identity, each with a text below it: frame after
// frame, as they change, move and leave, the host holds each of them apart, and the frame as
// text is the line of the frame as Json values.
TEST(FrameEncoderRepeatedIds, NodesOfOneIdentityStayApartFromFrameToFrame) {
  auto row = [](const std::string& text) {
    ui::Node label;
    label.id = "root/VStack[0]/row/Text[0]";
    label.kind = "Text";
    label.props = ui::Props{{"text", text}};
    ui::Node n;
    n.id = "root/VStack[0]/row";
    n.kind = "HStack";
    n.children = {label};
    return n;
  };
  auto list = [](std::vector<ui::Node> rows) {
    ui::Node root;
    root.id = "root/VStack[0]";
    root.kind = "VStack";
    root.children = std::move(rows);
    return root;
  };
  const std::vector<std::pair<std::string, ui::Node>> frames = {
      {"two rows of one key", list({row("a"), row("b")})},
      {"the same again", list({row("a"), row("b")})},
      {"the second changed", list({row("a"), row("c")})},
      {"a third of the key", list({row("a"), row("c"), row("d")})},
      {"the first gone", list({row("c"), row("d")})},
      {"swapped", list({row("d"), row("c")})},
      {"one left", list({row("d")})},
  };
  FrameEncoder text, reference;
  FrameTable table;
  for (const auto& [name, tree] : frames) {
    const std::string line = text.encodeText(tree).toLine();
    EXPECT_EQ(line, HostMessage::from(reference.encode(tree)).toLine()) << name;
    auto wire = HostMessage::parse(line);
    ASSERT_TRUE(wire) << name;
    table.apply(*wire->as<protocol::Frame>());
    EXPECT_EQ(withoutIds(table.tree()), withoutIds(frameTree(tree))) << name;
  }
}

TEST_F(FrameEncoderTest, NodesThatLeaveAreRemovedAndTheirIdsNeverComeBack) {
  send();
  shown->sheet = true;
  send();
  const std::string sheetPath = idOf("sheetText");
  const std::string sheetWire = encoder.wireId(sheetPath);
  ASSERT_FALSE(sheetWire.empty());

  shown->sheet = false;
  protocol::Frame closed = send();
  EXPECT_NE(std::find(closed.removed.begin(), closed.removed.end(), sheetWire),
            closed.removed.end());
  EXPECT_EQ(encoder.nodeId(sheetWire), sheetWire) << "an input for a node that left finds none";

  shown->sheet = true;
  send();
  EXPECT_NE(encoder.wireId(idOf("sheetText")), sheetWire);
}

TEST_F(FrameEncoderTest, AResetEncoderSendsTheWholeTreeAgain) {
  send();
  reset();
  protocol::Frame again = send();
  EXPECT_TRUE(again.whole);
  EXPECT_GT(again.nodes.size(), 20u);
}

// A host that reads slowly gets one frame where several waited: folded together they must
// leave it holding the newest tree, with no node carried only by a frame that was never sent.
TEST_F(FrameEncoderTest, FramesFoldedWhileWaitingLeaveTheHostWithTheNewestTree) {
  struct Step {
    int count;
    bool sheet;
  };
  const std::vector<std::vector<Step>> cases = {
      {{1, false}, {2, false}},            // one node changed twice
      {{1, true}, {1, false}},             // a sheet that came and left while waiting
      {{1, false}, {1, true}, {2, true}},  // a sheet that came, then another change
      {{1, true}, {2, true}, {2, false}},  // a change inside what then left
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    *shown = {};
    reset();
    send();  // the host holds the first tree
    std::optional<FrameText> waiting;
    for (const auto& step : cases[c]) {
      shown->count = step.count;
      shown->sheet = step.sheet;
      runtime.invalidate();
      runtime.update();
      FrameText next = encoder.encodeText(runtime.tree());
      reference.encode(runtime.tree());
      waiting = waiting ? followedBy(*waiting, next) : next;
    }
    auto wire = HostMessage::parse(waiting->toLine());
    ASSERT_TRUE(wire);
    table.apply(*wire->as<protocol::Frame>());
    EXPECT_EQ(table.tree(), withShortIds(frameTree(runtime.tree()), encoder)) << "case " << c;
  }
  // A whole frame stands on its own.
  const FrameText waiting{"a", {{"a", "{\"kind\":\"VStack\",\"props\":{}}"}}, {"b"}, false};
  const FrameText whole{"c", {{"c", "{\"kind\":\"Text\",\"props\":{}}"}}, {}, true};
  EXPECT_EQ(followedBy(waiting, whole), whole);
}

TEST_F(FrameEncoderTest, TheTableRefusesAFrameThatDoesNotFitAndKeepsItsTree) {
  send();
  const Json before = table.tree();
  const std::vector<std::pair<std::string, protocol::Frame>> cases = {
      {"an unknown root", {Json::object(), "zz", Json::object(), {}, false}},
      {"a child it does not hold",
       {Json::object(),
        encoder.wireId(runtime.tree().id),
        Json{{encoder.wireId(runtime.tree().id), {{"kind", "VStack"}, {"children", {"zz"}}}}},
        {},
        false}},
      {"a child that is no id",
       {Json::object(), "a", Json{{"a", {{"kind", "VStack"}, {"children", {1}}}}}, {}, true}},
      {"a node that is no object", {Json::object(), "a", Json{{"a", 3}}, {}, true}},
  };
  for (const auto& [name, frame] : cases) {
    EXPECT_THROW(table.apply(frame), foundation::DecodingError) << name;
    EXPECT_EQ(table.tree(), before) << name;
  }
}

// The host draws a frame of nodes again only where it changed: the nodes the frame carries and
// those above them. What it shows must still be the whole tree drawn from scratch.
TEST_F(FrameEncoderTest, AFrameRedrawsOnlyTheNodesItChangedAndShowsTheWholeTreeDrawnAfresh) {
  FrameTable drawing;
  drawing.trackChanges();
  ui::HtmlRenderCache cache;
  const ui::HtmlRenderer light;
  const ui::HtmlRenderer dark({ui::ColorScheme::dark});
  auto draw = [&](const ui::HtmlRenderer& renderer) {
    runtime.invalidate();
    runtime.update();
    auto wire = HostMessage::parse(encoder.encodeText(runtime.tree()).toLine());
    drawing.apply(*wire->as<protocol::Frame>());
    std::vector<std::string> redrawn;
    ui::Node root = drawing.node(redrawn);
    for (const auto& id : redrawn) cache.forget(id);
    std::string html = renderer.render(root, cache);
    EXPECT_EQ(html, renderer.render(nodeFromFrameTree(drawing.tree())));
    return html;
  };
  // The nodes from the window's root down to the count's text.
  std::size_t countPath = 0;
  std::function<bool(const ui::Node&)> findCount = [&](const ui::Node& n) {
    for (const auto* list : {&n.children, &n.attachments, &n.presentations})
      for (const auto& c : *list)
        if (findCount(c)) return ++countPath, true;
    return n.identifier == "count" && (++countPath, true);
  };

  // A long screen: the boxes near its root hold more than is kept whole.
  shown->rows = 100;
  ASSERT_GT(draw(light).size(), 32u * 1024);
  const std::size_t everyNode = cache.drawnNodes();
  ASSERT_GT(everyNode, 300u);
  ASSERT_TRUE(findCount(runtime.tree()));

  // Boxes too large to keep are drawn again around copies of what they hold, as an unchanged
  // frame shows; they are few.
  draw(light);
  const std::size_t large = cache.drawnNodes();
  EXPECT_LT(large, 10u);

  shown->count = 1;
  draw(light);
  EXPECT_GE(cache.drawnNodes(), 1u);
  EXPECT_LE(cache.drawnNodes(), countPath + large);

  // A sheet comes over the screen, changes and leaves; the screen beneath keeps its drawing.
  shown->sheet = true;
  draw(light);
  EXPECT_LT(cache.drawnNodes(), everyNode / 2);
  shown->count = 2;
  draw(light);
  EXPECT_LE(cache.drawnNodes(), countPath + large);
  shown->sheet = false;
  draw(light);
  EXPECT_LT(cache.drawnNodes(), everyNode / 2);

  // Another appearance draws everything again, in its own colours.
  shown->count = 3;
  const std::string inDark = draw(dark);
  EXPECT_EQ(cache.drawnNodes(), everyNode);
  EXPECT_NE(inDark.find("murvi-ui dark"), std::string::npos);
}

// A counter of its own, tapped apart from the screen around it; a test may also set it from
// outside an input, as a task would.
struct Counter {
  std::string name;
  std::shared_ptr<ui::Binding<int>> outside;
  bool operator==(const Counter&) const = default;
  ui::View body(ui::Context& ctx) const {
    auto count = ctx.state<int>("count", 0);
    if (outside) *outside = count;
    return ui::HStack(
        {ui::Text(name + " " + std::to_string(count.get())).identifier(name),
         ui::Button("Add", [count] { count.set(count.get() + 1); }).identifier(name + ".add")});
  }
};

// A caption that compares its inputs: while it is handed the same text, the runtime keeps what
// its body made, the counter inside it included.
struct Caption {
  std::string text;
  std::shared_ptr<ui::Binding<int>> inner;
  bool operator==(const Caption&) const = default;
  ui::View body(ui::Context&) const {
    std::vector<ui::View> lines;
    for (int i = 0; i < 3; ++i)
      lines.push_back(
          ui::Text("Line " + std::to_string(i)).padding(4).id("line-" + std::to_string(i)));
    return ui::VStack({ui::Text(text).identifier("caption"), ui::VStack(lines),
                       ui::embed(Counter{"inner", inner})});
  }
};

// Taps on the page evaluate its body again around the caption; a line comes and goes.
struct CaptionedPage {
  std::shared_ptr<ui::Binding<int>> inner;
  ui::View body(ui::Context& ctx) const {
    auto taps = ctx.state<int>("taps", 0);
    std::vector<ui::View> items = {
        ui::Button("Tap", [taps] { taps.set(taps.get() + 1); }).identifier("page.add"),
        ui::Text("Taps " + std::to_string(taps.get())),
        ui::embed(Caption{"group " + std::to_string(taps.get() / 3), inner}),
        ui::embed(Counter{"outer", nullptr}),
    };
    if (taps.get() % 2 == 1) items.push_back(ui::Text("odd").identifier("odd"));
    return ui::VStack(items);
  }
};

// The tree as an encoder that trusts no kept body sees it.
ui::Node withoutKeptBodies(ui::Node n) {
  n.made = 0;
  for (auto* list : {&n.children, &n.attachments, &n.presentations})
    for (auto& c : *list) c = withoutKeptBodies(std::move(c));
  return n;
}

TEST(FrameEncoderKeptBodies, FramesOverBodiesTheRuntimeKeptAreTheFramesOfTheWholeComparison) {
  foundation::ScopedDeviceDirectory device;
  foundation::RunLoop::main().reset();
  auto inner = std::make_shared<ui::Binding<int>>(ui::Binding<int>::constant(0));
  ui::Runtime runtime{ui::embed(CaptionedPage{inner})};
  ui::Inspector inspector(runtime);
  FrameEncoder kept, compared;
  FrameTable table;
  // The number on the caption's body: the same while the runtime keeps that body.
  auto captionBody = [&] {
    const ui::Node* node = runtime.find(inspector.findIdentifier("caption").id());
    const ui::Node* body = node;
    while (node && node->kind != "Component") {
      body = node;
      node = runtime.parentOf(node->id);
    }
    return body ? body->made : 0;
  };
  // What the runtime did with the caption's body by the frame: kept it as the last frame had
  // it, or made it or a part inside it again.
  enum class Body { kept, changed };
  auto tap = [&](const char* identifier) { inspector.findIdentifier(identifier).tap(); };
  auto setInner = [&](int count) {
    inner->set(count);
    runtime.tree();
  };
  struct Step {
    const char* what;
    std::function<void()> change;  // before the frame is encoded
    Body body;
    int inner;  // the counter inside the caption after it
  };
  const std::vector<Step> steps = {
      {"a tap around the caption, a line coming in", [&] { tap("page.add"); }, Body::kept, 0},
      {"a tap on the counter inside the caption", [&] { tap("inner.add"); }, Body::changed, 1},
      {"a tap around it, a line leaving", [&] { tap("page.add"); }, Body::kept, 1},
      {"the counter inside set from outside an input", [&] { setInner(5); }, Body::changed, 5},
      {"a tap beside the caption", [&] { tap("outer.add"); }, Body::kept, 5},
      {"the caption handed another text", [&] { tap("page.add"); }, Body::changed, 5},
      {"a tap around the caption made again", [&] { tap("page.add"); }, Body::kept, 5},
      {"the counter inside set, then a tap around it, in one frame",
       [&] {
         setInner(9);
         tap("page.add");
       },
       Body::changed, 9},
      {"the caption made again and then kept, in one frame",
       [&] {
         tap("page.add");
         tap("page.add");
       },
       Body::changed, 9},
      {"a tap around it again", [&] { tap("page.add"); }, Body::kept, 9},
  };
  auto encode = [&](const char* what) {
    SCOPED_TRACE(what);
    const ui::Node& tree = runtime.tree();
    const protocol::Frame frame = kept.encode(tree);
    const protocol::Frame expected = compared.encode(withoutKeptBodies(tree));
    EXPECT_EQ(HostMessage::from(frame).toLine(), HostMessage::from(expected).toLine());
    table.apply(frame);
    EXPECT_EQ(table.tree(), withShortIds(frameTree(tree), kept));
  };
  encode("the first frame");
  std::uint64_t made = captionBody();
  ASSERT_NE(made, 0u);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::uint64_t now = captionBody();
    switch (step.body) {
      case Body::kept:
        EXPECT_NE(now, 0u);
        EXPECT_EQ(now, made);
        break;
      case Body::changed:
        EXPECT_NE(now, 0u);
        EXPECT_NE(now, made);
        break;
    }
    encode(step.what);
    // What the user set stays, in the caption kept or not and beside it.
    EXPECT_EQ(inspector.findIdentifier("inner").text(), "inner " + std::to_string(step.inner));
    EXPECT_EQ(inspector.findIdentifier("outer").text(),
              std::string("outer ") + (&step - steps.data() >= 4 ? "1" : "0"));
    made = now;
  }
  EXPECT_EQ(inspector.findIdentifier("caption").text(), "group 2");
}

}  // namespace
}  // namespace platform::app
