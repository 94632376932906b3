// A colour's style is recorded once and shared while the colour is drawn again: the recorded
// form must still be the colour's own, whatever other colours were drawn in between.
#include "platform/ui/shape_style.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

Json recorded(const Color& c) { return Json{{"color", c}}; }

TEST(ShapeStyleTest, AColourDrawnAgainSharesItsRecordedForm) {
  ShapeStyle first = Color::rgb(0.2, 0.4, 0.6).opacity(0.5);
  ShapeStyle again = Color::rgb(0.2, 0.4, 0.6).opacity(0.5);
  EXPECT_EQ(first.shared(), again.shared());
  EXPECT_EQ(again.json(), recorded(Color::rgb(0.2, 0.4, 0.6).opacity(0.5)));
}

TEST(ShapeStyleTest, EachColourKeepsItsOwnFormWhateverWasDrawnBetween) {
  const Color colours[] = {
      Color::primary(),
      Color::primary().opacity(0.55),
      Color::secondary(),
      Color::rgb(1, 0, 0),
      Color::rgb(1, 0, 0, 0.5),
      Color::rgb(1, 0, 0).opacity(0.07),
      Color::named("accentColor"),
      Color::rgb(0, 1, 0),
      Color::rgb(0, 0, 1),
      Color::clear(),
      Color::black(),
  };
  // Twice round, more colours than are kept: each is found again or recorded anew, never
  // mistaken for another.
  for (int round = 0; round < 2; ++round) {
    for (const Color& c : colours) {
      ShapeStyle style = c;
      EXPECT_EQ(style.json(), recorded(c)) << recorded(c).dump();
    }
  }
  EXPECT_NE(ShapeStyle(Color::primary()), ShapeStyle(Color::primary().opacity(0.55)));
  EXPECT_EQ(ShapeStyle(Color::black()), ShapeStyle(Color::black()));
}

}  // namespace
}  // namespace platform::ui
