/*
 * Reduces a session snapshot to what the toggles ask; the constructor drops an ended session, so
 * the queries need not look at its end.
 */
#include "extensions/widget/controls/murvi_control_state.h"

#include "platform/foundation/uuid.h"

namespace murvi {

MurviControlState::MurviControlState(const std::optional<SharedData::SessionSnapshot>& snapshot) {
  if (snapshot && !snapshot->endTime) session = snapshot;
}

bool MurviControlState::isBreakActive() const {
  return session && session->breakStartTime && !session->breakEndTime;
}

bool MurviControlState::isActive(const std::optional<std::string>& profileID) const {
  if (!profileID || !session) return false;
  // Text that does not parse as a UUID matches no session.
  auto id = platform::foundation::UUID::fromString(*profileID);
  return id && session->blockedProfileId == *id;
}

}  // namespace murvi
