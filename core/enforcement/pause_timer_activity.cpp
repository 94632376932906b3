/*
 * Starts and ends a pause within the profile's running session, leaving the session itself active.
 * Both methods do nothing but log when no session runs or it belongs to another profile.
 * pauseStartTime without pauseEndTime marks a running pause.
 */
#include "core/enforcement/pause_timer_activity.h"

#include "core/enforcement/overdue_state_catch_up.h"
#include "platform/foundation/clock.h"

namespace murvi {

using platform::foundation::Clock;

const platform::foundation::Logger& PauseTimerActivity::log() {
  static const platform::foundation::Logger logger(kMonitorLogSubsystem, kId);
  return logger;
}

void PauseTimerActivity::start(const SharedData::ProfileSnapshot& profile) {
  const auto pid = profile.id.uuidString();
  bool other = false;
  auto session = runningSession(profile, other);
  if (other) {
    log().info(
        format("Start pause timer activity for %s, active session profile does not match profile "
               "to start pause",
               pid));
    return;
  }
  if (!session) {
    log().info(format("Start pause timer activity for %s, no active session found", pid));
    return;
  }
  // Comes before the repeat check, so a repeated start lifts the shields again yet keeps the first
  // pauseStartTime.
  appBlocker.deactivateRestrictionsForBreak(profile);
  // Reported again after the monitor was ended: the pause already runs from its first report.
  if (session->pauseStartTime && !session->pauseEndTime) return;
  const auto now = Clock::now();
  // A pauseEndTime left from an earlier pause would make stop and the catch-up treat the new one
  // as over.
  SharedData::clearActivePause(session->id);
  SharedData::updateActiveScheduleSession(
      session->id, [&](SharedData::SessionSnapshot& s) { s.pauseStartTime = now; });
  log().info(format("Started pause for profile %s", pid));
}

void PauseTimerActivity::stop(const SharedData::ProfileSnapshot& profile) {
  const auto pid = profile.id.uuidString();
  bool other = false;
  auto session = runningSession(profile, other);
  if (other) {
    log().info(
        format("Stop pause timer activity for %s, active session profile does not match profile to "
               "start pause",
               pid));
    return;
  }
  if (!session) {
    log().info(format("Stop pause timer activity for %s, no active session found", pid));
    return;
  }
  if (session->pauseStartTime && !session->pauseEndTime) {
    // Shields return before the end is recorded: if the monitor is ended in between, the pause
    // still counts as running and a later stop repeats both steps.
    appBlocker.activateRestrictions(profile);
    // A pause whose end is reported late ended at its end all the same.
    auto end = Clock::now();
    // A 15-minute pause begun at 10:00 and reported at 10:40 is recorded as ended at 10:15; one
    // stopped at 10:05 keeps 10:05.
    if (auto due = OverdueStateCatchUp::pauseEnd(profile, *session); due && *due < end) end = *due;
    SharedData::updateActiveScheduleSession(
        session->id, [&](SharedData::SessionSnapshot& s) { s.pauseEndTime = end; });
  }
  log().info(format("Ended pause for profile %s", pid));
}

}  // namespace murvi
