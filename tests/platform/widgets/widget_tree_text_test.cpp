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
    std::string written;
    text.writeAt([&](std::string_view part) { written += part; }, Date(later));
    auto expected = app::frameTree(tree);
    refreshTimers(expected, Date(later));
    EXPECT_EQ(written, dumped(expected));
    // Timers are all that moves: drawn at that moment, the tree reads the same.
    EXPECT_EQ(Json::parse(written), Json::parse(dumped(app::frameTree(drawnTree(Date(later))))));
  }
}

}  // namespace
}  // namespace platform::widgets
