// Breaks and pauses of the running session.

#include <cmath>

#include "core/enforcement/device_activity_center_util.h"
#include "core/model/active_profile_sync_record.h"
#include "core/model/shared_data.h"
#include "core/strategies/break_session_error.h"
#include "core/strategies/pause_active_session_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/uuid.h"
#include "platform/notifications/user_notification_center.h"

namespace murvi {

using platform::foundation::Clock;

// Chooses by the state found after the import, so a break the monitor extension already ended
// counts as ended and the toggle starts a new one. startBreak and stopBreak report failure by
// throwing; this is where their text becomes errorMessage.
void StrategyManager::toggleBreak(ModelContext& context) {
  auto session = importAndFindRunning(context);
  try {
    if (session && session->isBreakActive()) {
      stopBreak(context);
    } else {
      startBreak(context);
    }
  } catch (const std::exception& error) {
    errorMessage = std::string(error.what());
  }
}

// The order matters: every refusal is thrown before anything is scheduled, the interval is
// scheduled before the session changes, and the shields drop only after the save. A break already
// running is no error: it returns false and leaves that break alone.
std::pair<std::string, bool> StrategyManager::startBreak(ModelContext& context) {
  syncSnapshotsToSessions(context);
  activeSession = BlockedProfileSession::mostRecentActiveSession(context);
  auto session = activeSession.get();
  if (!session) throw BreakSessionError::noActiveSession();
  auto profile = session->blockedProfile();
  std::string name = profile ? profile->name() : std::string();
  if (session->isPauseActive()) throw BreakSessionError::pauseActive(name);
  if (session->isBreakActive()) return {name, false};
  if (!profile || !profile->enableBreaks()) throw BreakSessionError::breaksUnavailable(name);
  // A profile without a strategy identifier is judged as an NFC profile here, unlike in
  // pauseActiveSession.
  auto strategy = getStrategyFromId(
      profile->blockingStrategyId().value_or(StrategyCatalogue::kNFCBlockingStrategyId));
  if (!strategy->allowsTimedBreaks()) throw BreakSessionError::breaksUnavailable(name);

  Date now = Clock::now();
  // What is left of the allowance becomes the length of this break. With 900 seconds allowed and
  // 600 used, the interval gets 300 seconds and the warning comes after 240.
  double remaining = session->breakAllowanceInSeconds() - session->usedBreakDuration(now);
  // NaN needs its own test because it compares false with everything; it ends as 0 and is refused
  // like a spent allowance.
  if (std::isnan(remaining) || remaining < 0) remaining = 0;
  if (!(remaining > 0)) throw BreakSessionError::allowanceExhausted(name);
  if (!session->isBreakAvailable()) throw BreakSessionError::breaksUnavailable(name);

  try {
    // A refusal by the system leaves the session untouched, so there is nothing to roll back yet.
    DeviceActivityCenterUtil::startBreakTimerActivity(*profile, remaining);
  } catch (const std::exception& error) {
    throw BreakSessionError::schedulingFailed(error.what());
  }

  // Kept for the rollback below, since an earlier break of this session may have left its own
  // times.
  auto previousStart = session->breakStartTime();
  auto previousEnd = session->breakEndTime();
  session->startBreak(now);
  try {
    context.save();
  } catch (...) {
    // Nothing of the break may stay when it could not be recorded: the shields return and
    // no interval will end a break that never began.
    session->setBreakStartTime(previousStart);
    session->setBreakEndTime(previousEnd);
    SharedData::setActiveScheduleSession(session->snapshot());
    DeviceActivityCenterUtil::removeBreakTimerActivity(*profile);
    auto snapshot = profile->snapshot();
    appBlocker_.activateRestrictions(snapshot, snapshot.selectedActivity.applicationTokens,
                                     snapshot.selectedActivity.categoryTokens, {});
    throw;
  }

  auto profileSnapshot = profile->snapshot();
  // The break is stored from here on; the companion record, shields, notification, widget and Live
  // Activity follow it.
  ActiveProfileSyncRecord::publish(session->snapshot(), profileSnapshot);
  appBlocker_.deactivateRestrictionsForBreak(profileSnapshot);
  scheduleBreakEndingNotification(*profile, remaining);
  reloadProfileControlWidget();
  updateElapsedTime(Clock::now());
  if (liveActivityManager_) liveActivityManager_->updateBreakState(session);
  return {name, true};
}

// None means no break was running. The save comes last, so when it throws, the shields are already
// back and the interval is gone.
std::optional<std::string> StrategyManager::stopBreak(ModelContext& context) {
  syncSnapshotsToSessions(context);
  activeSession = BlockedProfileSession::mostRecentActiveSession(context);
  auto session = activeSession.get();
  if (!session || !session->isBreakActive()) return std::nullopt;
  auto profile = session->blockedProfile();
  session->endBreak(Clock::now());
  if (profile) {
    auto snapshot = profile->snapshot();
    ActiveProfileSyncRecord::publish(session->snapshot(), snapshot);
    appBlocker_.activateRestrictions(snapshot, snapshot.selectedActivity.applicationTokens,
                                     snapshot.selectedActivity.categoryTokens, {});
    DeviceActivityCenterUtil::removeBreakTimerActivity(*profile);
  }
  // The break warning was scheduled under a random identifier that nobody kept, so it cannot be
  // withdrawn alone; all pending requests go.
  platform::notifications::UNUserNotificationCenter::current()
      .removeAllPendingNotificationRequests();
  reloadProfileControlWidget();
  updateElapsedTime(Clock::now());
  if (liveActivityManager_) liveActivityManager_->updateBreakState(session);
  context.save();
  return profile ? profile->name() : std::string();
}

// Only schedules the pause interval and returns the profile's name; the session is not marked as
// paused here. onSessionPauseChanged later loads the changed state.
std::string StrategyManager::pauseActiveSession(ModelContext& context) {
  auto session = importAndFindRunning(context);
  if (!session) throw PauseActiveSessionError::noActiveSession();
  auto profile = session->blockedProfile();
  std::string name = profile ? profile->name() : std::string();
  // Only the profile's own strategy counts here: no NFC fallback for a missing identifier.
  std::shared_ptr<BlockingStrategy> strategy;
  auto id = profile ? profile->blockingStrategyId() : std::nullopt;
  for (const auto& candidate : availableStrategies()) {
    if (id && candidate->getIdentifier() == *id) {
      strategy = candidate;
      break;
    }
  }
  if (!strategy || !strategy->hasPauseMode())
    throw PauseActiveSessionError::unsupportedStrategy(name);
  if (session->isPauseActive()) throw PauseActiveSessionError::alreadyPaused(name);
  if (session->isBreakActive()) throw PauseActiveSessionError::breakActive(name);
  try {
    // The profile cannot be null here, because a strategy is found only through a profile's
    // identifier.
    DeviceActivityCenterUtil::schedulePauseTimerActivity(*profile);
  } catch (const std::exception& error) {
    throw PauseActiveSessionError::schedulingFailed(name, error.what());
  }
  return name;
}

void StrategyManager::onSessionPauseChanged(ModelContext& context) {
  dismissCustomStrategyView();
  // The reload must precede the Live Activity update, which would otherwise show the old pause
  // state. It may also leave no session, hence the check below.
  loadActiveSession(context);
  reloadProfileControlWidget();
  if (activeSession.get() && liveActivityManager_)
    liveActivityManager_->updatePauseState(activeSession.get());
}

void StrategyManager::scheduleBreakEndingNotification(const BlockedProfiles& profile,
                                                      std::optional<double> seconds) {
  double length = seconds.value_or(static_cast<double>(profile.breakTimeInMinutes()) * 60);
  // The warning comes one minute before the end: a 5-minute break gives 300 - 60 = 240 seconds. A
  // break of 60 seconds or less gets none.
  double delay = length - 60;
  if (!(delay > 0)) return;
  timersUtil_.scheduleNotification(
      "Break almost over!",
      "Hope you enjoyed your break, starting " + profile.name() + " in 1 minute.", delay,
      platform::foundation::UUID().uuidString(), nullptr);
}

}  // namespace murvi
