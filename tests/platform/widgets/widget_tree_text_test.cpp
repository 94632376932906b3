#include "platform/widgets/widget_tree_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/frame_tree.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/evaluation_clock.h"
#include "platform/ui/layout.h"
#include "platform/widgets/widget_snapshot.h"

namespace platform::widgets {
namespace {

using foundation::Date;
using foundation::Json;

std::string dumped(const Json& tree) {
  return tree.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A drawn tree with every member a frame tree writes: timers of each kind, a text that needs
// escaping and one that is not UTF-8, modifiers with and without views, actions, attachments,
// and the members only some nodes carry.
ui::Node drawnTree(Date at) {
  // The timer views read the moment when they are made, as inside a widget's body.
  ui::ScopedEvaluationClock clock(at);
  auto view = ui::VStack({
      ui::TimerText(Date(1000), Date(2500)).padding(4).background(ui::Text("behind")),
      ui::TimerProgressView(Date(1000), Date(2500), false),
      ui::RelativeTimerText(Date(900)),
      ui::Text("a \"quoted\"\ttab, caf\xc3\xa9 and a broken \xff byte"),
      ui::Button("Go", [] {}).disabled(true).accessibilityIdentifier("go"),
  });
  WidgetRenderRequest request;
  request.date = at;
  ui::Node tree;
  evaluateWidget(view, request, [&](const ui::Node& node) { tree = node; });
  // Each character JSON escapes or checks, at each place of an eight-byte word and after.
  for (std::string special : {"\"", "\\", "\n", "\x1f", "\x7f", "\xc3\xa9", "\xff"}) {
    for (std::size_t at = 0; at < 10; ++at) {
      std::string text(10, 'x');
      text.insert(at, special);
      ui::Node n;
      n.id = text;
      n.kind = "Text";
      tree.children.push_back(n);
    }
  }
  tree.hidden = true;
  tree.children.front().slot = "overlay";
  tree.children.front().modifierIndex = 2;
  tree.presentations.push_back(tree.children.back());
  return tree;
}

// What the text writes for `later`, and what the frame tree reads once its timers are refreshed
// for that moment: the two must be the same bytes.
std::string writtenAt(const WidgetTreeText& text, Date later) {
  std::string written;
  text.writeAt([&](std::string_view part) { written += part; }, later);
  return written;
}

std::string refreshedAt(const ui::Node& tree, Date later) {
  auto expected = app::frameTree(tree);
  refreshTimers(expected, later);
  return dumped(expected);
}

TEST(WidgetTreeTextTest, WritesTheFrameTreeAsDumped) {
  auto tree = drawnTree(Date(1200));
  std::string text;
  WidgetTreeText(tree).write([&](std::string_view part) { text += part; });
  EXPECT_EQ(text, dumped(app::frameTree(tree)));
}

TEST(WidgetTreeTextTest, WritesTheTimersAsRefreshedForAnotherMoment) {
  auto tree = drawnTree(Date(1200));
  WidgetTreeText text(tree);
  for (double later : {1200.0, 1260.0, 2400.0, 3000.0}) {
    SCOPED_TRACE(later);
    const std::string written = writtenAt(text, Date(later));
    EXPECT_EQ(written, refreshedAt(tree, Date(later)));
    // Timers are all that moves: drawn at that moment, the tree reads the same.
    EXPECT_EQ(Json::parse(written), Json::parse(dumped(app::frameTree(drawnTree(Date(later))))));
  }
}

// An identity is looked at again only past its parent's, where the parent's needed no escaping:
// a part to escape after a plain parent, below a parent that needed escaping, and where an
// identity does not begin with its parent's, each must still be escaped.
TEST(WidgetTreeTextTest, EscapesIdentitiesWhateverTheirParentsNeeded) {
  auto node = [](std::string id, std::vector<ui::Node> children = {}) {
    ui::Node n;
    n.id = std::move(id);
    n.kind = "VStack";
    n.children = std::move(children);
    return n;
  };
  ui::Node tree = node("root", {
                                   node("root/\"quoted\"", {node("root/\"quoted\"/leaf")}),
                                   node("\"oot/not under root"),
                                   node("root/caf\xc3\xa9", {node("root/caf\xc3\xa9\n")}),
                                   node("root/plain", {node("root/plain/\\")}),
                               });
  tree.attachments.push_back(node("root/@overlay/\x01"));
  std::string text;
  WidgetTreeText(tree).write([&](std::string_view part) { text += part; });
  EXPECT_EQ(text, dumped(app::frameTree(tree)));
}

// Timers no view above makes: one whose text the refresh adds among other properties, one since
// a moment, one counting up whose range runs backwards, and one that gives no reading.
TEST(WidgetTreeTextTest, WritesOtherTimersAsTheRefreshSetsThem) {
  ui::Node tree;
  tree.id = "root";
  tree.kind = "VStack";
  auto timerNode = [&](const char* id, ui::Props props) {
    ui::Node n;
    n.id = id;
    n.kind = "Text";
    n.props = std::move(props);
    tree.children.push_back(n);
  };
  timerNode(
      "added text",
      {{"a", 1}, {"timer", Json{{"start", 1000.0}, {"end", 2500.0}}}, {"u", "after"}, {"z", 2.5}});
  timerNode("since a moment", {{"a", 1}, {"timer", Json{{"reference", 1000.0}}}});
  timerNode("counts up",
            {{"text", "0:00"},
             {"timer", Json{{"countsDown", false}, {"start", 1100.0}, {"end", 1000.0}}}});
  timerNode("no reading", {{"text", "kept"}, {"timer", Json{{"start", 1000.0}}}});
  timerNode("added first of all", {{"timer", Json{{"reference", 1000.0}}}});
  WidgetTreeText text(tree);
  for (double later : {900.0, 1200.0, 3000.0}) {
    SCOPED_TRACE(later);
    EXPECT_EQ(writtenAt(text, Date(later)), refreshedAt(tree, Date(later)));
  }
  // What the refresh makes of the first, worked out by hand: 25 minutes counted down from 1000.
  const std::string at1200 = writtenAt(text, Date(1200));
  EXPECT_NE(
      at1200.find(
          R"("props":{"a":1,"text":"21:40","timer":{"end":2500.0,"start":1000.0},"u":"after","z":2.5})"),
      std::string::npos)
      << at1200;
}

// A timer whose direction is not a boolean: drawn as it is, and failing at a later moment as the
// refresh fails.
TEST(WidgetTreeTextTest, FailsForAMalformedTimerOnlyWhereTheRefreshDoes) {
  ui::Node tree;
  tree.id = "root";
  tree.kind = "Text";
  tree.props = {{"text", "0:00"},
                {"timer", Json{{"countsDown", 1}, {"start", 1000.0}, {"end", 2500.0}}}};
  WidgetTreeText text(tree);
  std::string drawn;
  text.write([&](std::string_view part) { drawn += part; });
  EXPECT_EQ(drawn, dumped(app::frameTree(tree)));
  auto refreshed = app::frameTree(tree);
  EXPECT_THROW(refreshTimers(refreshed, Date(1200)), Json::type_error);
  EXPECT_THROW(writtenAt(text, Date(1200)), Json::type_error);
}

}  // namespace
}  // namespace platform::widgets
