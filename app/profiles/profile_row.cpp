/*
 * Sets the options of the shared profile summary for a list row, passing on the profile and the
 * active flag and fixing everything else here.
 */
#include "app/profiles/profile_row.h"

#include "app/ui/profile_summary_row.h"

namespace murvi {

platform::ui::View ProfileRow::body(platform::ui::Context&) const {
  return ProfileSummaryContent{.profile = profile,
                               .isActive = isActive,
                               .metadata = ProfileSummaryMetadata::appsAndDomains(),
                               .showsStatusLine = false,
                               .layout = ProfileSummaryLayout::compact,
                               .statusMode = ProfileSummaryStatusMode::scheduleOrIndicators}
      .view();
}

}  // namespace murvi
