// Toolbar items on the page: leading ones left of the title, the others right of it.

#include <gtest/gtest.h>

#include "platform/ui/html_renderer.h"
#include "platform/ui/runtime.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using ToolbarPlacementTest = UiFixture;

TEST_F(ToolbarPlacementTest, leadingItemsStandBeforeTheTitleAndTrailingOnesAfter) {
  Runtime runtime(NavigationStack(Text("Body").navigationTitle("Title").toolbar({
      ToolbarItem("topBarTrailing", Button("Save", [] {})),
      ToolbarItem("topBarLeading", Button("Close", [] {})),
  })));
  const auto html = HtmlRenderer().render(runtime.tree());
  const auto close = html.find(">Close<");
  const auto title = html.find("navtitle");
  const auto save = html.find(">Save<");
  ASSERT_NE(close, std::string::npos);
  ASSERT_NE(save, std::string::npos);
  EXPECT_LT(close, title);
  EXPECT_GT(save, title);
}

}  // namespace
}  // namespace platform::ui
