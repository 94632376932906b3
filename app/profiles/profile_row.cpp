#include "app/profiles/profile_row.h"

#include "app/ui/profile_summary_row.h"

namespace murvi {

platform::ui::View ProfileRow::body(platform::ui::Context&) const {
  return ProfileSummaryContent{profile,
                               isActive,
                               ProfileSummaryMetadata::appsAndDomains(),
                               false,
                               ProfileSummaryLayout::compact,
                               ProfileSummaryStatusMode::scheduleOrIndicators}
      .view();
}

}  // namespace murvi
