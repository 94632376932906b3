/*
 * Wraps the insights screen in a navigation stack and adds the close button, whose handler keeps
 * its own copy of the dismiss action. The profile must not be null, as its context is read without
 * a check.
 */
#include "app/insights/profile_insights_view.h"

#include "app/insights/profile_insights_content.h"

namespace murvi {

using namespace platform::ui;

View ProfileInsightsView::body(Context& ctx) const {
  auto dismiss = ctx.dismiss();
  // The profile's own context lists and deletes its sessions.
  return NavigationStack(
      embed(ProfileInsightsContent{profile, initialViewMode, initialSelectedDate,
                                   profile->modelContext()})
          .toolbar(
              {ToolbarItem("topBarLeading", Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                                .accessibilityLabel("Close")
                                                .identifier("insightsClose"))}));
}

}  // namespace murvi
