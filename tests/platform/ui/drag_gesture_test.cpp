// Drag gestures: locations in the view's own coordinates, the minimum distance, and the
// host's clicks that carry no location.
#include "platform/ui/drag_gesture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using DragGestureTest = UiFixture;

// Keeps what the two handlers receive. The handlers capture this, so a Recorded must stay where it
// is and outlive the runtime using its gesture; the tests declare it first for that reason.
struct Recorded {
  std::vector<DragValue> changed, ended;
  DragGesture gesture(double minimumDistance) {
    return DragGesture(minimumDistance)
        .onChanged([this](const DragValue& v) { changed.push_back(v); })
        .onEnded([this](const DragValue& v) { ended.push_back(v); });
  }
};

TEST_F(DragGestureTest, ADragReportsWhereItStartedAndWhereItEnded) {
  Recorded drags;
  Runtime runtime(
      VStack({Text("pane").frame(200, 100).gesture(drags.gesture(0)).identifier("pane")}));
  Inspector ui(runtime);
  ui.findText("pane").drag({10, 20}, {40, 60});
  // Start first, then the current location. The translation is their difference: 40 - 10 = 30 and
  // 60 - 20 = 40.
  const DragValue expected{{10, 20}, {40, 60}};
  EXPECT_EQ(drags.changed, std::vector<DragValue>{expected});
  EXPECT_EQ(drags.ended, std::vector<DragValue>{expected});
  EXPECT_EQ(drags.ended[0].translation(), (Size{30, 40}));

  // With no minimum distance a tap is a drag that ends where it began.
  ui.findIdentifier("pane").drag({5, 5}, {5, 5});
  // An ASSERT, because the next line would read past the end if the second drag had not been
  // recorded.
  ASSERT_EQ(drags.ended.size(), 2u);
  EXPECT_EQ(drags.ended[1].location, (Point{5, 5}));
}

TEST_F(DragGestureTest, AMoveShorterThanTheMinimumDistanceIsNoDrag) {
  Recorded drags;
  Runtime runtime(Rectangle().frame(100, 100).gesture(drags.gesture(10)));
  Inspector ui(runtime);
  // A move of 3 and 4 covers 5 points, less than the minimum of 10, so neither handler may run.
  // The minimum itself counts as a drag, as the next move shows: 6 and 8 make 10.
  ui.findKind("Shape").drag({0, 0}, {3, 4});
  EXPECT_TRUE(drags.changed.empty());
  EXPECT_TRUE(drags.ended.empty());
  ui.findKind("Shape").drag({0, 0}, {6, 8});  // exactly 10 points
  EXPECT_EQ(drags.ended.size(), 1u);
}

TEST_F(DragGestureTest, AClickWithoutALocationLandsInTheMiddleOfTheView) {
  Recorded drags;
  Runtime runtime(Rectangle().frame(200, 100).gesture(drags.gesture(0)));
  Inspector ui(runtime);
  // A null value stands for a click without a location. The view is 200 by 100, so the handler
  // gets its middle, 100 and 50.
  auto result = runtime.dispatch({ui.findKind("Shape").id(), "dragEnded", Json()});
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(drags.ended.size(), 1u);
  EXPECT_EQ(drags.ended[0].location, (Point{100, 50}));
}

TEST_F(DragGestureTest, ADisabledViewTakesNoDrag) {
  Recorded drags;
  Runtime runtime(Rectangle().frame(100, 100).gesture(drags.gesture(0)).disabled());
  Inspector ui(runtime);
  // The minimum distance is 0 here, so the refusal can come from nothing but the disabled state.
  EXPECT_THROW(ui.findKind("Shape").drag({1, 1}, {50, 50}), InspectorError);
  EXPECT_TRUE(drags.ended.empty());
}

}  // namespace
}  // namespace platform::ui
