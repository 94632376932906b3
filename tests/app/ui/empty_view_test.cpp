// The visible placeholder for screens with nothing to show.
#include "app/ui/empty_view.h"

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

using EmptyViewTest = ComponentFixture;

// Checks the placeholder by position in its column: spacer, symbol, heading, spacer. A child added
// or moved therefore shifts the indices used below. The same checks run with a filled and an empty
// heading, so the layout may not depend on there being any text.
TEST_F(EmptyViewTest, GreySymbolOverACentredHeadingBetweenTwoSpacers) {
  for (const std::string heading : {"Create a profile before starting a focus session", ""}) {
    SCOPED_TRACE(heading);
    auto runtime = run(murvi::EmptyView{"person.crop.circle.badge.plus", heading}.view());
    Inspector ui(*runtime);
    auto column = ui.findKind("VStack").children();
    // Asserted, not just expected, because the next lines index up to column[3] and would read
    // past the end of a shorter list.
    ASSERT_EQ(column.size(), 4u);
    EXPECT_EQ(column[0].kind(), "Spacer");
    EXPECT_EQ(column[3].kind(), "Spacer");
    EXPECT_EQ(column[1].props()["systemName"], "person.crop.circle.badge.plus");
    EXPECT_EQ(column[1].modifier("frame")["width"], 100);
    EXPECT_EQ(column[1].modifier("frame")["height"], 100);
    EXPECT_EQ(column[1].modifier("foregroundStyle")["style"]["color"]["name"], "gray");
    EXPECT_EQ(column[2].text(), heading);
    EXPECT_EQ(column[2].modifier("multilineTextAlignment")["alignment"], "center");
    EXPECT_EQ(column[2].modifier("foregroundStyle")["style"]["color"]["name"], "secondary");
    EXPECT_TRUE(column[2].hasModifier("padding"));  // an empty heading still keeps its padded line
  }
}

}  // namespace
}  // namespace murvi
