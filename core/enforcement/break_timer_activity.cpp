/*
 * Opens and closes a break for a profile when its interval starts and ends. Both callbacks look up
 * the running session and give up, with a log line, if it belongs to another profile or there is
 * none. They then act only if that session records a break under way, so the session's data, not
 * the callback, decides.
 */
#include "core/enforcement/break_timer_activity.h"

#include "core/enforcement/overdue_state_catch_up.h"
#include "platform/foundation/clock.h"

namespace murvi {

namespace {
// A break with a start and no end yet; one already ended does not count.
bool breakRuns(const SharedData::SessionSnapshot& s) { return s.breakStartTime && !s.breakEndTime; }
}  // namespace

const platform::foundation::Logger& BreakTimerActivity::log() {
  static const platform::foundation::Logger logger(kMonitorLogSubsystem, kId);
  return logger;
}

void BreakTimerActivity::start(const SharedData::ProfileSnapshot& profile) {
  const auto pid = profile.id.uuidString();
  bool other = false;
  auto session = runningSession(profile, other);
  if (other) {
    log().info(
        format("Start break timer activity for %s, active session profile does not match profile "
               "to start break",
               pid));
    return;
  }
  if (!session) {
    log().info(
        format("Start break timer activity for %s, no active session found to start break", pid));
    return;
  }
  // A start reported after the break has ended must not lift the shields again.
  if (breakRuns(*session)) appBlocker.deactivateRestrictionsForBreak(profile);
}

void BreakTimerActivity::stop(const SharedData::ProfileSnapshot& profile) {
  const auto pid = profile.id.uuidString();
  bool other = false;
  auto session = runningSession(profile, other);
  if (other) {
    log().info(
        format("Stop break timer activity for %s, active session profile does not match profile to "
               "start break",
               pid));
    return;
  }
  if (!session) {
    log().info(
        format("Stop break timer activity for %s, no active session found to stop break", pid));
    return;
  }
  // With no break open, a repeated or stray stop changes neither the restrictions nor the session.
  if (!breakRuns(*session)) return;
  appBlocker.activateRestrictions(profile);
  // A break whose end is reported late ended at its end all the same.
  auto end = platform::foundation::Clock::now();
  // A break due to end at 10:15 but reported at 10:20 is recorded as ending at 10:15.
  if (auto due = OverdueStateCatchUp::breakEnd(profile, *session); due && *due < end) end = *due;
  SharedData::endActiveBreak(session->id, end, profile.allowMultipleBreaks.value_or(false),
                             static_cast<double>(profile.breakTimeInMinutes) * 60.0);
}

}  // namespace murvi
