#include "core/enforcement/strategy_timer_activity.h"

#include "core/enforcement/overdue_state_catch_up.h"
#include "core/enforcement/soft_unblock_grant_timer_activity.h"

namespace murvi {

const platform::foundation::Logger& StrategyTimerActivity::log() {
  static const platform::foundation::Logger logger(kMonitorLogSubsystem, kId);
  return logger;
}

void StrategyTimerActivity::start(const SharedData::ProfileSnapshot& profile) {
  const auto pid = profile.id.uuidString();
  log().info("Start strategy timer activity for " + pid + ", profile: " + pid);
  bool other = false;
  runningSession(profile, other);
  if (other) {
    log().info(
        format("Start strategy timer activity for %s, active session profile does not match device "
               "activity profile, not continuing",
               pid));
    return;
  }
  // A start reported again (the monitor was ended after writing the shields) writes them with
  // the temporary opens the user was granted meanwhile still in force.
  SoftUnblockGrantTimerActivity().refreshRestrictions(profile);
}

void StrategyTimerActivity::stop(const SharedData::ProfileSnapshot& profile) {
  const auto pid = profile.id.uuidString();
  bool other = false;
  auto session = runningSession(profile, other);
  if (other) {
    log().info(
        format("Stop strategy timer activity for %s, active session profile does not match device "
               "activity profile",
               pid));
    return;
  }
  if (!session) {
    log().info(format("Stop strategy timer activity for %s, no active session found", pid));
    return;
  }
  appBlocker.deactivateRestrictions();
  // A timer noticed late ended at the timer's end, not when it was noticed.
  SharedData::endActiveSession(session->id, OverdueStateCatchUp::sessionEnd(profile, *session));
}

}  // namespace murvi
