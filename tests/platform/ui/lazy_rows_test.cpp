// Lazy stacks and lazy ForEach: only the rows near what the page shows are built, the others
// keep their room, and scrolling builds the rows it reaches.

#include <gtest/gtest.h>

#include "platform/ui/html_renderer.h"
#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using LazyRowsTest = UiFixture;

// Rows of a fixed height, so that what is built can be told from the window: 50 points each
// with 10 between them.
struct Column {
  std::size_t count = 1000;
  std::shared_ptr<int> built = std::make_shared<int>(0);
  View body(Context&) const {
    auto built = this->built;
    return ScrollView(VStack({
        Text("Header"),
        LazyVStack(
            count,
            [built](std::size_t i) {
              ++*built;
              return Text("Row " + std::to_string(i)).frame(std::nullopt, 50).id(Json(i));
            },
            HorizontalAlignment::leading, 10)
            .identifier("rows"),
    }));
  }
};

std::vector<std::size_t> builtRows(Inspector& ui) {
  std::vector<std::size_t> rows;
  for (const auto& c : ui.findIdentifier("rows").node().children)
    if (c.kind != "LazyGap") rows.push_back(std::stoul(c.text().substr(4)));
  return rows;
}

double gapHeight(Inspector& ui, std::size_t index) {
  const auto& children = ui.findIdentifier("rows").node().children;
  return children.at(index).kind == "LazyGap" ? children[index].props.value("height", 0.0) : -1;
}

TEST_F(LazyRowsTest, OnlyTheRowsOfTheWindowAndAMarginAreBuiltAndTheRestKeepTheirRoom) {
  Column column;
  Runtime runtime(embed(column));
  Inspector ui(runtime);
  ui.settle();

  // 852 points of window and half as much again below: 22 rows of 60.
  const auto rows = builtRows(ui);
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows.front(), 0u);
  EXPECT_EQ(rows.back(), 21u);
  EXPECT_TRUE(ui.hasText("Row 0"));
  EXPECT_FALSE(ui.hasText("Row 999"));
  EXPECT_EQ(ui.findIdentifier("rows").node().children.size(), 23u);
  EXPECT_DOUBLE_EQ(gapHeight(ui, 22), 978 * 60.0 - 10);
  EXPECT_LE(*column.built, 2 * 22) << "a frame builds no row it does not show";
}

TEST_F(LazyRowsTest, ScrollingBuildsTheRowsItReachesAndNothingWhileTheSameRowsServe) {
  Column column;
  Runtime runtime(embed(column));
  Inspector ui(runtime);
  ui.settle();

  // The page shows 6,000 to 6,852 of the stack: rows 100 to 114, a few above and half a screen
  // below.
  ui.findIdentifier("rows").send("visibleRect", Json{{"top", 6000}, {"bottom", 6852}});
  const auto rows = builtRows(ui);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), 100u);
  EXPECT_GE(rows.back(), 114u);
  EXPECT_LT(rows.size(), 50u);
  EXPECT_TRUE(ui.hasText("Row 107"));
  EXPECT_FALSE(ui.hasText("Row 0"));
  EXPECT_DOUBLE_EQ(gapHeight(ui, 0), rows.front() * 60.0 - 10) << "the room of the rows above";

  const std::size_t evaluations = runtime.evaluationCount();
  ui.findIdentifier("rows").send("visibleRect", Json{{"top", 6010}, {"bottom", 6862}});
  EXPECT_EQ(runtime.evaluationCount(), evaluations);

  // The page's own row height places the rows, once it is measured at the top of the list: at
  // 90 points, 6,000 is row 60 (of 100 pitch).
  ui.findIdentifier("rows").send("visibleRect",
                                 Json{{"top", 0}, {"bottom", 852}, {"rowHeight", 90}});
  ui.findIdentifier("rows").send("visibleRect",
                                 Json{{"top", 6000}, {"bottom", 6852}, {"rowHeight", 90}});
  EXPECT_TRUE(ui.hasText("Row 60"));
  EXPECT_FALSE(ui.hasText("Row 100"));

  // Past the end of a list that grew shorter: its last rows.
  column.count = 20;
  runtime.setRoot(embed(column));
  ui.settle();
  EXPECT_EQ(builtRows(ui).back(), 19u);
  EXPECT_TRUE(ui.hasText("Row 19"));
}

// A list draws room of its own between its rows, which the program does not lay out: the page
// says how much, and it places the rows as the row height does. At 44 points and 32 between,
// 7,600 is row 100 (of 76 pitch); at the stack's own 60, it would be row 126.
TEST_F(LazyRowsTest, TheRoomThePageDrawsBetweenRowsPlacesThemAndTheRoomOfThoseNotBuilt) {
  Column column;
  Runtime runtime(embed(column));
  Inspector ui(runtime);
  ui.settle();
  ui.findIdentifier("rows").send(
      "visibleRect", Json{{"top", 0}, {"bottom", 852}, {"rowHeight", 44}, {"rowGap", 32}});
  ui.findIdentifier("rows").send("visibleRect", Json{{"top", 7600}, {"bottom", 8452}});
  const auto rows = builtRows(ui);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), 100u);
  EXPECT_GE(rows.back(), 111u);
  EXPECT_FALSE(ui.hasText("Row 126"));
  EXPECT_DOUBLE_EQ(gapHeight(ui, 0), rows.front() * 76.0 - 32) << "the room of the rows above";

  auto refused = runtime.dispatch({ui.findIdentifier("rows").id(), "visibleRect",
                                   Json{{"top", 0}, {"bottom", 852}, {"rowGap", "wide"}}});
  EXPECT_FALSE(refused.ok);
}

// The program's connection hands each input to the run loop as it reads it: a page scrolled
// on while the program was busy has its reports waiting there one after another.
TEST_F(LazyRowsTest, ReportsThatWaitedWhileTheProgramWasBusyAreDrawnOnceWhereThePageIsNow) {
  Column column;
  Runtime runtime(embed(column));
  Inspector ui(runtime);
  ui.settle();
  std::vector<std::vector<std::size_t>> frames;
  runtime.onUpdate([&](const Node&) { frames.push_back(builtRows(ui)); });
  const std::string rows = ui.findIdentifier("rows").id();
  for (double top : {6000.0, 24000.0, 59000.0}) {
    platform::foundation::RunLoop::main().post([&runtime, rows, top] {
      auto result =
          runtime.dispatch({rows, "visibleRect", Json{{"top", top}, {"bottom", top + 852}}});
      EXPECT_TRUE(result.ok) << result.error;
    });
  }
  ui.settle();

  ASSERT_EQ(frames.size(), 1u) << "one frame, not one for every place the page has been";
  EXPECT_EQ(frames.front().back(), 999u) << "the rows where the page is now, down to the last";
  EXPECT_GE(frames.front().front(), 960u);
  EXPECT_TRUE(ui.hasText("Row 999"));
  EXPECT_FALSE(ui.hasText("Row 100"));
}

// Rows a tap selects; the first fifty are 50 points high, the others 90, so that the row the
// program measures depends on where the list is.
struct TappableColumn {
  std::shared_ptr<std::vector<std::size_t>> tapped = std::make_shared<std::vector<std::size_t>>();
  View body(Context&) const {
    auto tapped = this->tapped;
    return ScrollView(
        LazyVStack(
            1000,
            [tapped](std::size_t i) {
              return Button(Text("Row " + std::to_string(i)).frame(std::nullopt, i < 50 ? 50 : 90),
                            [tapped, i] { tapped->push_back(i); })
                  .identifier("row." + std::to_string(i))
                  .id(Json(i));
            },
            HorizontalAlignment::leading, 10)
            .identifier("rows"));
  }
};

// What the page reports, in order, before the user taps the row at the top of what it shows.
struct ReportedWindows {
  const char* name;
  std::vector<Json> reports;
  std::size_t rowInView;
};

// A list never moves without the user, and the row under a tap is the one tapped: whatever the
// program rebuilds after a report or a tap, the room above the rows in view keeps its height
// and the tapped row stays built, so each tap reaches it.
TEST_F(LazyRowsTest, TheRowsInViewStayWhereTheyAreAndTakeTheirTapsWhateverIsRebuilt) {
  const std::vector<ReportedWindows> cases{
      {"the page measures rows of another height than those it measured first",
       {Json{{"top", 0}, {"bottom", 852}, {"rowHeight", 90}},
        Json{{"top", 9000}, {"bottom", 9852}, {"rowHeight", 90}},
        Json{{"top", 9000}, {"bottom", 9852}, {"rowHeight", 60}}},
       90},
      {"the page gives no height and the rows reached are higher than the first",
       {Json{{"top", 6000}, {"bottom", 6852}}},
       100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TappableColumn column;
    Runtime runtime(embed(column));
    Inspector ui(runtime);
    ui.settle();
    for (const Json& report : c.reports) {
      ui.findIdentifier("rows").send("visibleRect", report);
      ui.settle();
    }
    const std::string tappedRow = "row." + std::to_string(c.rowInView);
    if (!ui.hasIdentifier(tappedRow)) {
      ADD_FAILURE() << "the row in view is no longer built";
      continue;
    }
    const double above = gapHeight(ui, 0);
    const std::string node = ui.findIdentifier(tappedRow).id();
    for (int tap = 0; tap < 3; ++tap) {
      auto result = runtime.dispatch({node, "tap", Json()});
      ui.settle();
      EXPECT_TRUE(result.ok) << "tap " << tap << ": " << result.error;
      EXPECT_DOUBLE_EQ(gapHeight(ui, 0), above) << "the list moved after tap " << tap;
      EXPECT_TRUE(ui.hasIdentifier(tappedRow)) << "after tap " << tap;
    }
    EXPECT_EQ(*column.tapped, std::vector<std::size_t>(3, c.rowInView));
  }
}

TEST_F(LazyRowsTest, AWindowWithoutATopOrABottomIsRefused) {
  Runtime runtime(embed(Column{}));
  Inspector ui(runtime);
  ui.settle();
  for (const Json& value : {Json(), Json{{"top", 10}}, Json{{"top", "a"}, {"bottom", 3}}}) {
    auto result = runtime.dispatch({ui.findIdentifier("rows").id(), "visibleRect", value});
    EXPECT_FALSE(result.ok) << value;
  }
  auto result = runtime.dispatch(
      {ui.findText("Header").id(), "visibleRect", Json{{"top", 0}, {"bottom", 10}}});
  EXPECT_FALSE(result.ok) << "a text is no lazy stack";
}

// The page finds a lazy stack and its rows by the marks the renderer leaves: the stack's node,
// and in a list, a mark before its rows and one after.
TEST_F(LazyRowsTest, ThePageGetsTheStackToReportToAndTheRoomOfTheRowsNotBuilt) {
  Runtime stack(embed(Column{}));
  const std::string html = HtmlRenderer().render(stack.tree());
  EXPECT_NE(html.find("data-lazy-node=\""), std::string::npos);
  EXPECT_NE(html.find("<div class=\"lazy-gap\" style=\"height:58670px\"></div>"), std::string::npos)
      << html.substr(0, 2000);

  Runtime list(List({LazyForEach(
      500, [](std::size_t i) { return Text("Item " + std::to_string(i)).id(Json(i)); })}));
  Inspector ui(list);
  EXPECT_TRUE(ui.hasText("Item 0"));
  EXPECT_FALSE(ui.hasText("Item 499"));
  const std::string listHtml = HtmlRenderer().render(list.tree());
  const auto mark = listHtml.find("<div class=\"lazy-mark\" data-lazy-node=\"");
  const auto gap = listHtml.find("<div class=\"lazy-gap\"");
  const auto end = listHtml.find("<div class=\"lazy-end\"></div>");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_LT(mark, listHtml.find("Item 0"));
  EXPECT_LT(listHtml.find("Item 0"), gap);
  EXPECT_LT(gap, end);
  EXPECT_EQ(listHtml.find("class=\"row\"", gap), std::string::npos) << "the room is no row";
}

}  // namespace
}  // namespace platform::ui
