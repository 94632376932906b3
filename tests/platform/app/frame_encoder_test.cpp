// Frames of nodes: what the program sends after each redraw, and the tree the host keeps from
// them.

#include "platform/app/frame_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/app/frame_table.h"
#include "platform/app/frame_tree.h"
#include "platform/app/host_message.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/containers.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/runtime.h"
#include "platform/ui/ui.h"

namespace platform::app {
namespace {

using foundation::Json;

struct Shown {
  int count = 0;
  bool sheet = false;
};

// Nested stacks so that paths grow long, one text that changes and a sheet that comes and goes.
struct Screen {
  std::shared_ptr<Shown> shown;
  ui::View body(ui::Context&) const {
    auto shown = this->shown;
  std::vector<ui::View> rows;
  for (int i = 0; i < 5; ++i)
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
                 [] { return ui::Text("Sheet").identifier("sheet-text"); }));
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
  FrameTable table;

  // Sends a frame of the runtime's tree over the wire and checks that the host then holds it.
  protocol::Frame send() {
    runtime.invalidate();
    runtime.update();
    protocol::Frame frame = encoder.encode(runtime.tree());
    auto wire = HostMessage::parse(HostMessage::from(frame).toLine());
    EXPECT_TRUE(wire);
    auto received = wire->as<protocol::Frame>();
    EXPECT_TRUE(received);
    table.apply(*received);
    EXPECT_EQ(table.tree(), withShortIds(frameTree(runtime.tree()), encoder));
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

TEST_F(FrameEncoderTest, NodesThatLeaveAreRemovedAndTheirIdsNeverComeBack) {
  send();
  shown->sheet = true;
  send();
  const std::string sheetPath = idOf("sheet-text");
  const std::string sheetWire = encoder.wireId(sheetPath);
  ASSERT_FALSE(sheetWire.empty());

  shown->sheet = false;
  protocol::Frame closed = send();
  EXPECT_NE(std::find(closed.removed.begin(), closed.removed.end(), sheetWire),
            closed.removed.end());
  EXPECT_EQ(encoder.nodeId(sheetWire), sheetWire) << "an input for a node that left finds none";

  shown->sheet = true;
  send();
  EXPECT_NE(encoder.wireId(idOf("sheet-text")), sheetWire);
}

TEST_F(FrameEncoderTest, AResetEncoderSendsTheWholeTreeAgain) {
  send();
  encoder.reset();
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
      {{1, false}, {2, false}},             // one node changed twice
      {{1, true}, {1, false}},              // a sheet that came and left while waiting
      {{1, false}, {1, true}, {2, true}},   // a sheet that came, then another change
      {{1, true}, {2, true}, {2, false}},   // a change inside what then left
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    *shown = {};
    encoder.reset();
    send();  // the host holds the first tree
    std::optional<protocol::Frame> waiting;
    for (const auto& step : cases[c]) {
      shown->count = step.count;
      shown->sheet = step.sheet;
      runtime.invalidate();
      runtime.update();
      protocol::Frame next = encoder.encode(runtime.tree());
      waiting = waiting ? protocol::followedBy(*waiting, next) : next;
    }
    auto wire = HostMessage::parse(HostMessage::from(*waiting).toLine());
    ASSERT_TRUE(wire);
    table.apply(*wire->as<protocol::Frame>());
    EXPECT_EQ(table.tree(), withShortIds(frameTree(runtime.tree()), encoder)) << "case " << c;
  }
  // A whole frame stands on its own.
  protocol::Frame whole{Json::object(), "a", Json{{"a", {{"kind", "Text"}}}}, {}, true};
  EXPECT_EQ(protocol::followedBy(send(), whole), whole);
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

}  // namespace
}  // namespace platform::app
