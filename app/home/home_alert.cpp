/*
 * Derives an alert's identity from its kind and any affected profile.
 */
#include "app/home/home_alert.h"

namespace murvi {

std::string HomeAlert::id() const {
  if (auto* s = schedule()) return "schedule-out-of-sync-" + s->profileId.uuidString();
  return "screen-time-access";
}

}  // namespace murvi
