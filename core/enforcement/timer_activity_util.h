#pragma once
// Hands an interval's start or end to the handler its name points at, with the profile's
// app-group snapshot, then publishes the desktop-companion record when the running session
// changed. Unknown kinds and profiles without a snapshot are ignored silently.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/enforcement/timer_activity.h"

namespace murvi {

class TimerActivityUtil {
 public:
  static void startTimerActivity(const platform::screentime::DeviceActivityName& activity);
  static void stopTimerActivity(const platform::screentime::DeviceActivityName& activity);
  // (handler identifier, profile identifier text)
  static std::pair<std::string, std::string> parseActivityName(
      const platform::screentime::DeviceActivityName& activity);
  static std::unique_ptr<TimerActivity> timerActivity(const std::string& handlerId);
  static void syncActiveProfileRecord(
      const std::optional<SharedData::SessionSnapshot>& previousSession,
      const SharedData::ProfileSnapshot& profile);
};

}  // namespace murvi
