#pragma once
// A profile's weekly schedule: its daily interval starts a session on the schedule's days
// without the main program, and ends the profile's session when the window closes.

#include <mutex>
#include <vector>

#include "core/enforcement/timer_activity.h"
#include "core/model/blocking_session_lifecycle_context.h"

namespace murvi {

class ScheduleTimerActivity : public TimerActivity {
 public:
  static constexpr const char* kId = "ScheduleTimerActivity";
  // A schedule saved this recently does not start a session at an interval start.
  static constexpr double kTooNewSeconds = 900;

  using TimerActivity::start;
  using TimerActivity::stop;
  std::string id() const override { return kId; }
  void start(const SharedData::ProfileSnapshot& profile) override;
  void stop(const SharedData::ProfileSnapshot& profile) override;

  // Ends the profile's running session as the window's end does: its end hook, lifting the
  // restrictions, then moving it to the completed list, ended at `end` or now if earlier.
  void endSession(const SharedData::ProfileSnapshot& profile,
                  const SharedData::SessionSnapshot& session, platform::foundation::Date end);

  // The schedule intervals among `names`: no colon and a UUID.
  static std::vector<platform::screentime::DeviceActivityName> scheduleActivities(
      const std::vector<platform::screentime::DeviceActivityName>& names);

 private:
  // Ends another profile's running session as a session end does everywhere: its end hook,
  // lifting the restrictions, then moving it to the completed list, ended at `end` (or its
  // timer's end, if earlier).
  void endOtherSession(const SharedData::SessionSnapshot& session, platform::foundation::Date end);
  static const platform::foundation::Logger& log();
  static std::mutex& lock();
};

}  // namespace murvi
