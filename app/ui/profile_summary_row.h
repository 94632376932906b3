#pragma once
// The one way the interface sums up a blocking profile in a list or card: the strategy's
// sticker, the name (with an "Active" badge while it runs), a metadata line (apps and domains,
// or when it was last updated) and a status line (the next scheduled start, or up to three of
// its switches). The row adds the caller's accessory at the trailing end.

#include <functional>
#include <memory>

#include "core/model/blocked_profile_schedule.h"
#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfiles;

struct ProfileSummaryMetadata {
  enum class Kind { updatedAt, none, appsAndDomains };
  Kind kind = Kind::appsAndDomains;
  platform::foundation::Date date;  // for updatedAt

  static ProfileSummaryMetadata updatedAt(platform::foundation::Date d) {
    return {Kind::updatedAt, d};
  }
  static ProfileSummaryMetadata none() { return {Kind::none, {}}; }
  static ProfileSummaryMetadata appsAndDomains() { return {Kind::appsAndDomains, {}}; }
  bool operator==(const ProfileSummaryMetadata&) const = default;
};

enum class ProfileSummaryLayout { dashboard, compact };
enum class ProfileSummaryStatusMode { scheduleOnly, scheduleOrIndicators };

struct ProfileSummaryContent {
  std::shared_ptr<BlockedProfiles> profile;
  bool isActive = false;
  ProfileSummaryMetadata metadata = ProfileSummaryMetadata::appsAndDomains();
  bool showsStatusLine = true;
  ProfileSummaryLayout layout = ProfileSummaryLayout::dashboard;
  ProfileSummaryStatusMode statusMode = ProfileSummaryStatusMode::scheduleOrIndicators;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct ProfileSummaryRow {
  std::shared_ptr<BlockedProfiles> profile;
  bool isActive = false;
  ProfileSummaryMetadata metadata = ProfileSummaryMetadata::appsAndDomains();
  bool showsStatusLine = true;
  ProfileSummaryLayout layout = ProfileSummaryLayout::dashboard;
  ProfileSummaryStatusMode statusMode = ProfileSummaryStatusMode::scheduleOrIndicators;
  std::function<platform::ui::View()> accessory;  // asked for each time the row is drawn

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// The words of the metadata line ("3 Apps | 1 Domain", "Updated 5 min. ago", "").
std::string profileSummaryMetadataText(const BlockedProfiles& profile,
                                       const ProfileSummaryMetadata& metadata,
                                       platform::foundation::Date now);
// The switches shown by the compact indicators, in their fixed order, at most three.
std::vector<std::string> profileSummaryIndicatorLabels(bool enableLiveActivity, bool hasReminders,
                                                       bool enableBreaks, bool enableStrictMode);

}  // namespace murvi
