// The size estimate and the proposals the runtime gives views where no renderer measures:
// fixed ratios, and readers in a column offered what their siblings leave.
#include "platform/ui/layout_estimate.h"

#include <gtest/gtest.h>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using LayoutEstimateTest = UiFixture;

// The window the runtime is built with and the proposal the estimate gets are the same size, so
// anything that reads the window while the tree is built agrees with what is measured afterwards.
Size estimated(const View& view, Size proposal) {
  Runtime runtime(view, proposal);
  return estimateSize(runtime.tree(), proposal);
}

TEST_F(LayoutEstimateTest, AFixedRatioFitsInsideOrFillsAroundTheProposal) {
  // The ratio is width over height: at 2, a width of 100 gives a height of 50. Fit takes the
  // largest box inside the proposal, so a square in 300 by 100 is 100 by 100. Fill takes the
  // smallest box that covers it, 300 by 300, and so reaches past the proposed height.
  const struct {
    const char* what;
    View view;
    Size proposal;
    Size expected;
  } cases[] = {
      {"a square fits a wide space",
       Rectangle().aspectRatio(1, ContentMode::fit),
       {300, 100},
       {100, 100}},
      {"a square fits a tall space",
       Rectangle().aspectRatio(1, ContentMode::fit),
       {100, 300},
       {100, 100}},
      {"a wide box fits", Rectangle().aspectRatio(2, ContentMode::fit), {100, 300}, {100, 50}},
      {"a square fills a wide space",
       Rectangle().aspectRatio(1, ContentMode::fill),
       {300, 100},
       {300, 300}},
      {"the content's own ratio leaves the proposal",
       Rectangle().scaledToFit(),
       {300, 100},
       {300, 100}},
      {"a square in an unbounded frame",
       Rectangle().aspectRatio(1, ContentMode::fit).frame(Frame{.maxWidth = infinity}),
       {300, 100},
       {300, 100}},
  };
  for (const auto& c : cases) {
    const Size s = estimated(c.view, c.proposal);
    EXPECT_EQ(s.width, c.expected.width) << c.what;
    EXPECT_EQ(s.height, c.expected.height) << c.what;
  }
}

// A reader takes all it is offered; offered the column's whole height it would reach over its
// siblings.
TEST_F(LayoutEstimateTest, AReaderInAColumnIsOfferedWhatItsSiblingsLeave) {
  const struct {
    const char* what;
    // Each case builds its stack around a reader passed in, so the loop below can put its
    // recording closure into every layout.
    std::function<View(std::function<View(const GeometryProxy&)>)> column;
    int readers;
    Size expected;  // offered to each reader in a 400 by 800 window
  } cases[] = {
      {"below a fixed header",
       [](auto reader) {
         // 800 less the header's 100 and the spacing of 10 leaves 690.
         return VStack({Text("Title").frame(std::nullopt, 100), GeometryReader(reader)},
                       HorizontalAlignment::center, 10);
       },
       1,
       {400, 690}},
      {"between two fixed views, at the default spacing",
       [](auto reader) {
         // 684 is 800 less the two fixed views of 50 and two default gaps, so this case depends on
         // a default spacing of 8.
         return VStack({Rectangle().frame(std::nullopt, 50), GeometryReader(reader),
                        Rectangle().frame(std::nullopt, 50)});
       },
       1,
       {400, 684}},
      {"two readers share",
       [](auto reader) {
         // The 700 left beside the fixed view is split evenly, 350 for each reader.
         return VStack(
             {GeometryReader(reader), Rectangle().frame(std::nullopt, 100), GeometryReader(reader)},
             HorizontalAlignment::center, 0);
       },
       2,
       {400, 350}},
      {"siblings taller than the column leave nothing",
       [](auto reader) {
         // The fixed view alone exceeds the 800, and the share stops at zero instead of going
         // negative.
         return VStack({Rectangle().frame(std::nullopt, 900), GeometryReader(reader)});
       },
       1,
       {400, 0}},
      {"a row offers its height",
       [](auto reader) {
         // Only a column divides its height; in the row the reader is offered the full 800, and
         // the full width too, despite the text's 100.
         return HStack({Text("a").frame(100, 100), GeometryReader(reader)});
       },
       1,
       {400, 800}},
  };
  for (const auto& c : cases) {
    std::vector<Size> offered;
    auto reader = [&offered](const GeometryProxy& g) {
      offered.push_back(g.size);
      return ColorView(Color::red());
    };
    Runtime runtime(c.column(reader), {400, 800});
    const Node& tree = runtime.tree();
    // A reader whose content ran twice would record two sizes and fail here.
    ASSERT_EQ(offered.size(), std::size_t(c.readers)) << c.what;
    for (const Size& s : offered) {
      EXPECT_EQ(s.width, c.expected.width) << c.what;
      EXPECT_EQ(s.height, c.expected.height) << c.what;
    }
    // The column's estimate counts the reader at its share, not at the whole height.
    const Size column = estimateSize(tree, {400, 800});
    // Left out are the column whose fixed view is already 900 high and the row, which is
    // recognised by its label, so the two strings must stay the same.
    if (c.expected.height > 0 && std::string(c.what) != "a row offers its height") {
      EXPECT_EQ(column.height, 800) << c.what;
    }
  }
}

}  // namespace
}  // namespace platform::ui
