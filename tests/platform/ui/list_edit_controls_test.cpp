// The page's controls for a list in edit mode: delete and move handles on each row.

#include <gtest/gtest.h>

#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/runtime.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using ListEditControlsTest = UiFixture;

// A list that starts in edit mode over a vector the test owns. The pointer lets a move change that
// vector, so it must outlive the runtime.
struct Reorderable {
  std::vector<std::string>* items;
  View body(Context& ctx) const {
    auto mode = ctx.state<EditMode>("mode", EditMode::active);
    // The handler runs after body has returned, so it captures this copy of the pointer and not
    // the view.
    auto* list = items;
    return List({ForEach(
                     *items, [](const std::string& s) { return s; },
                     [](const std::string& s) { return Text(s); })
                     .onMove([list](const std::vector<int>& from, int to) {
                       // Copied first, because the erase below removes the element. Just the first
                       // index in from is moved.
                       auto moved = (*list)[from.front()];
                       list->erase(list->begin() + from.front());
                       // The target counts rows before the removal, so it drops by one past the
                       // source: A from 0 to 2 leaves B, C and goes in at 1, giving B, A, C.
                       list->insert(list->begin() + (to > from.front() ? to - 1 : to), moved);
                     })})
        .environment(env::editMode, std::optional<Binding<EditMode>>(mode));
  }
};

TEST_F(ListEditControlsTest, MovableRowsCarryMoveHandlesThatTheHostCanSend) {
  std::vector<std::string> items{"A", "B", "C"};
  Runtime runtime(embed(Reorderable{&items}));
  Inspector ui(runtime);
  const auto html = HtmlRenderer().render(runtime.tree());
  // The first row can only go down, the last only up.
  EXPECT_NE(html.find(R"(aria-label="Move down" data-node)"), std::string::npos);
  EXPECT_NE(html.find(escapeHtml(R"({"from":[0],"to":2})")), std::string::npos) << html;
  EXPECT_NE(html.find(escapeHtml(R"({"from":[2],"to":1})")), std::string::npos);
  EXPECT_EQ(html.find(escapeHtml(R"({"from":[0],"to":-1})")), std::string::npos);

  // Upwards needs no correction: C leaves 2 and goes in at 1.
  ui.findKind("ForEach").send("move", Json{{"from", {2}}, {"to", 1}});
  EXPECT_EQ(items, (std::vector<std::string>{"A", "C", "B"}));
}

}  // namespace
}  // namespace platform::ui
