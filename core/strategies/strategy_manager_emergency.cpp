// The emergency unblock, the reminder after a session, the repair of stuck blocking and the
// removal of schedule intervals no profile owns.

#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/schedule_timer_activity.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/active_profile_sync_record.h"
#include "core/strategies/strategy_manager.h"
#include "platform/data/predicate.h"
#include "platform/foundation/console.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

void StrategyManager::useEmergencyUnblock(ModelContext& context) {
  // Only a positive count allows an unblock: a negative value written by any other path must
  // not turn into unlimited unblocks.
  if (emergencyUnblocks_.emergencyUnblocksRemaining() <= 0) return;
  auto running = importAndFindRunning(context);
  if (!running) return;
  // Spent before the stop is written: a session ended with the count kept would be an unblock
  // for free. The program can be ended between the two; the session spent on is kept with the
  // count, and its stop is made when the program starts again.
  emergencyUnblocks_.spendOn(running->id());
  stopForEmergencyUnblock(context, running);
}

void StrategyManager::stopForEmergencyUnblock(ModelContext& context,
                                              const BlockedProfileSession::Ptr& running) {
  auto strategy = getStrategyFromId("ManualBlockingStrategy");
  wire(*strategy, context);
  strategy->stopBlocking(context, running);
  // The end is recorded in the app group by now, whether or not the store took it.
  emergencyUnblocks_.clearStopOwed();
  if (liveActivityManager_) liveActivityManager_->endActivity();
  invalidateTimer();
  reloadProfileControlWidget();
}

void StrategyManager::finishOwedEmergencyStop(ModelContext& context) {
  auto owed = emergencyUnblocks_.stopOwed();
  if (!owed) return;
  auto running = BlockedProfileSession::mostRecentActiveSession(context);
  if (running && running->id() == *owed) {
    platform::foundation::printLine("Ending the session an emergency unblock was spent on");
    stopForEmergencyUnblock(context, running);
    return;
  }
  // That session ended meanwhile (its stop was recorded, or its timer or window ran out).
  emergencyUnblocks_.clearStopOwed();
}

void StrategyManager::scheduleReminder(const BlockedProfiles& profile) {
  auto seconds = profile.reminderTimeInSeconds();
  // The platform's trigger refuses a delay of zero; a zero reminder means none.
  if (!seconds || *seconds == 0) return;
  std::string title = profile.name() + " time!";
  std::string body = profile.customReminderMessage().value_or(
      "Get back to productivity by enabling " + profile.name());
  timersUtil_.scheduleNotification(title, body, static_cast<double>(*seconds),
                                   platform::foundation::UUID().uuidString(), nullptr);
}

void StrategyManager::resetBlockingState(ModelContext& context) {
  if (isBlocking()) {
    platform::foundation::printLine("Cannot reset blocking state while a profile is active");
    return;
  }
  platform::foundation::printLine("Resetting blocking state...");
  cleanUpGhostSchedules(context);
  appBlocker_.deactivateRestrictions();
  SoftUnblockGrantScheduler::stopGrantActivities();
  SoftUnblockGrantStore::clearAll();
  stopActivitiesWithPrefix("BreakScheduleActivity");
  stopActivitiesWithPrefix("StrategyTimerActivity");
  ActiveProfileSyncRecord::publish(std::nullopt, std::nullopt);
  platform::foundation::printLine("Blocking state reset complete");
}

void StrategyManager::cleanUpGhostSchedules(ModelContext& context) {
  auto all = platform::screentime::DeviceActivityCenter().activities();
  auto schedules = ScheduleTimerActivity::scheduleActivities(all);
  platform::foundation::printLine("Found " + std::to_string(schedules.size()) +
                                  " schedule timer activities out of " +
                                  std::to_string(all.size()) + " total activities");
  for (const auto& name : schedules) {
    auto id = UUID::fromString(name.rawValue);
    if (!id) {
      platform::foundation::printLine(
          "Unexpected: failed to parse profile id from filtered activity: " + name.rawValue);
      continue;
    }
    std::vector<BlockedProfiles::Ptr> found;
    try {
      platform::data::FetchDescriptor<BlockedProfiles> descriptor;
      descriptor.predicate =
          platform::data::Predicate::equal(BlockedProfiles::kId, id->uuidString());
      found = context.fetch(descriptor);
    } catch (const std::exception& error) {
      platform::foundation::printLine("Error fetching profile " + name.rawValue + ": " +
                                      error.what() + ". Skipping cleanup for safety.");
      continue;
    }
    if (found.empty()) {
      platform::foundation::printLine("No profile found for activity " + name.rawValue +
                                      ". Removing orphaned schedule...");
      DeviceActivityCenterUtil::stopActivities({name});
      continue;
    }
    const auto& profile = found.front();
    if (!profile->schedule()) {
      platform::foundation::printLine(
          "Profile '" + profile->name() +
          "' has no schedule but has device activity registered. Removing ghost schedule...");
      DeviceActivityCenterUtil::removeScheduleTimerActivity(*profile);
    } else {
      platform::foundation::printLine("Profile '" + profile->name() +
                                      "' has schedule - activity is valid ✅");
    }
  }
}

}  // namespace murvi
