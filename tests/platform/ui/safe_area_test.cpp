// Safe areas: the window's insets reach the views at its edges, safeAreaInset and
// safeAreaPadding add to them, sheets start below the status bar, and views watch them
// through onGeometryChange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using SafeAreaTest = UiFixture;

constexpr EdgeInsets kPhone{59, 0, 34, 0};

// A text naming the safe area its geometry reader was given.
View insets(const std::string& name) {
  return GeometryReader([name](const GeometryProxy& g) {
    const EdgeInsets& e = g.safeAreaInsets;
    return Text(name + " " + std::to_string(int(e.top)) + "/" + std::to_string(int(e.bottom)));
  });
}

TEST_F(SafeAreaTest, TheWindowsInsetsReachTheViewsAtItsEdges) {
  Runtime runtime(
      VStack({insets("first"), insets("middle"), insets("last").padding(Edge::bottom, 10)}));
  runtime.setSafeAreaInsets(kPhone);
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("first 59/0")) << ui.dump();
  EXPECT_TRUE(ui.hasText("middle 0/0"));
  EXPECT_TRUE(ui.hasText("last 0/24"));  // the padding keeps it 10 points off the edge
}

TEST_F(SafeAreaTest, InsetContentAndSafeAreaPaddingAddToTheSafeAreaOfTheContent) {
  Runtime runtime(insets("list")
                      .safeAreaInset(Edge::bottom, Text("Start").frame(std::nullopt, 56), 8)
                      .safeAreaPadding(Edge::top, 10));
  runtime.setSafeAreaInsets(kPhone);
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("list 69/98")) << ui.dump();  // 59 + 10 above; 34 + 56 + 8 below
  EXPECT_TRUE(ui.hasText("Start"));
}

TEST_F(SafeAreaTest, ASheetStartsBelowTheStatusBarAndACoverHasTheWindowsSafeArea) {
  auto sheet = Binding<bool>::variable(true);
  auto cover = Binding<bool>::variable(true);
  Runtime runtime(VStack({Text("a").sheet(sheet, [] { return insets("sheet"); }),
                          Text("b").fullScreenCover(cover, [] { return insets("cover"); })}));
  runtime.setSafeAreaInsets(kPhone);
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("sheet 0/34")) << ui.dump();
  EXPECT_TRUE(ui.hasText("cover 59/34"));
}

// The measuring scroll view of a content-sized sheet follows its top inset as the host
// reports it.
TEST_F(SafeAreaTest, AWatchedGeometryValueIsReportedFirstAndThenOnlyWhenItChanges) {
  std::vector<double> tops;
  Runtime runtime(
      ScrollView(Text("content"))
          .onGeometryChange<double>([](const GeometryProxy& g) { return g.safeAreaInsets.top; },
                                    [&](const double& top) { tops.push_back(top); }));
  Inspector ui(runtime);
  ui.settle();
  EXPECT_EQ(tops, std::vector<double>{0});
  auto scroll = ui.findKind("ScrollView");
  scroll.send("size", Json{{"width", 393}, {"height", 300}, {"safeAreaInsets", {{"top", 20}}}});
  scroll.send("size", Json{{"width", 393}, {"height", 320}, {"safeAreaInsets", {{"top", 20}}}});
  EXPECT_EQ(tops, (std::vector<double>{0, 20}));
}

}  // namespace
}  // namespace platform::ui
