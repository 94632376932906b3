/*
 * Checks the table of activity families against the lookups built around it, converting names to
 * families and back, and then checks that the family named in a render request reaches the view
 * through its environment.
 */
#include "platform/widgets/activity_family.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/component.h"
#include "platform/ui/content.h"
#include "platform/ui/context.h"
#include "platform/widgets/widget_snapshot.h"

namespace platform::widgets {
namespace {

TEST(ActivityFamilyTest, EachFamilyHasItsOwnNameSizeAndPlace) {
  std::set<std::string_view> names;
  for (const auto& entry : activityFamilies()) {
    // The second member is false when the name was already in the set, which exposes a duplicate.
    EXPECT_TRUE(names.insert(entry.rawValue).second) << entry.rawValue;
    EXPECT_EQ(activityFamilyFromRawValue(entry.rawValue), entry.family);
    EXPECT_EQ(rawValue(entry.family), entry.rawValue);
    EXPECT_GT(entry.size.width, 0);
    EXPECT_FALSE(entry.shownOn.empty());
  }
  EXPECT_EQ(names, (std::set<std::string_view>{"small", "medium"}));
  // The medium family is the lock screen's, as wide as its Live Activity.
  EXPECT_EQ(displaySize(ActivityFamily::medium), (ui::Size{360, 160}));
  EXPECT_EQ(activityFamilyFromRawValue("large"), std::nullopt);
}

// Shows the family it is drawn in.
struct FamilyName {
  ui::View body(ui::Context& ctx) const {
    return ui::Text(std::string(rawValue(ctx.env(activityFamily))));
  }
};

TEST(ActivityFamilyTest, TheViewReadsTheFamilyItIsDrawnIn) {
  // The request has the small size but names no family, and the view still reads medium: the
  // family is a default, not worked out from the size.
  WidgetRenderRequest request;
  request.size = displaySize(ActivityFamily::small);
  EXPECT_NE(renderWidgetTree(ui::embed(FamilyName{}), request).dump().find("\"medium\""),
            std::string::npos);
  request.activityFamily = ActivityFamily::small;
  EXPECT_NE(renderWidgetTree(ui::embed(FamilyName{}), request).dump().find("\"small\""),
            std::string::npos);
}

}  // namespace
}  // namespace platform::widgets
