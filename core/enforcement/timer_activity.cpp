/*
 * Shared helpers for the interval handlers: they read the profile identifier out of a name, fill
 * log text, and match the app group's current session against a profile.
 */
#include "core/enforcement/timer_activity.h"

#include "core/enforcement/split_text.h"

namespace murvi {

std::string TimerActivity::profileId(const platform::screentime::DeviceActivityName& name) const {
  // "A:b:c" gives "b:c", while ":b" yields a single piece, so the whole name comes back.
  auto pieces = splitText(name.rawValue, ':', 1);
  return pieces.size() == 2 ? pieces[1] : name.rawValue;
}

std::string TimerActivity::format(const std::string& message, const std::string& argument) {
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message.compare(i, 2, "%s") == 0) {
      out += argument;
      ++i;
    } else {
      out += message[i];
    }
  }
  return out;
}

std::optional<SharedData::SessionSnapshot> TimerActivity::runningSession(
    const SharedData::ProfileSnapshot& profile, bool& other) {
  auto session = SharedData::activeScheduleSession();
  // With no session `other` is false and the result empty, so callers can tell idle from another
  // profile's session.
  other = session && session->blockedProfileId != profile.id;
  if (!session || other) return std::nullopt;
  return session;
}

}  // namespace murvi
