#pragma once
// One problem the home screen reports: lost Screen Time access, or a profile whose weekly
// schedule is saved but no longer monitored. Alerts are told apart only by `id`, which comes
// from the kind and the profile, so a rebuilt alert with other texts keeps its identity.

#include <string>
#include <variant>

#include "platform/foundation/uuid.h"

namespace murvi {

struct HomeAlert {
  struct AlertType {
    struct ScheduleOutOfSync {
      platform::foundation::UUID profileId;
    };
    struct ScreenTimeAccess {};
    std::variant<ScheduleOutOfSync, ScreenTimeAccess> value;

    static AlertType scheduleOutOfSync(platform::foundation::UUID profileId) {
      return {ScheduleOutOfSync{profileId}};
    }
    static AlertType screenTimeAccess() { return {ScreenTimeAccess{}}; }
  };

  AlertType type;
  std::string title;
  std::string message;
  std::string detailMessage;
  std::string primaryActionTitle;
  std::string iconName;

  // "screen-time-access", or "schedule-out-of-sync-" + the profile's UUID.
  std::string id() const;
  // The affected profile of a schedule alert.
  const AlertType::ScheduleOutOfSync* schedule() const {
    return std::get_if<AlertType::ScheduleOutOfSync>(&type.value);
  }
};

}  // namespace murvi
