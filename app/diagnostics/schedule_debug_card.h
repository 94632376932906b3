#pragma once
// A schedule's fields and the two checks a scheduled start makes today.

#include "core/model/blocked_profile_schedule.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ScheduleDebugCard {
  BlockedProfileSchedule schedule;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
