#include "core/enforcement/schedule_timer_activity.h"

#include "core/enforcement/session_lifecycle_hooks.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/uuid.h"
#include "platform/notifications/user_notification_center.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Logger;
using platform::foundation::UUID;
using platform::screentime::DeviceActivityName;

namespace {
BlockingSessionLifecycleContext contextFor(const SharedData::ProfileSnapshot* profile,
                                           const SharedData::SessionSnapshot& session) {
  BlockingSessionLifecycleContext context;
  if (profile) {
    context.strategyId = profile->blockingStrategyId;
    context.strategyData = profile->strategyData;
  }
  context.sessionId = session.id;
  context.profileId = session.blockedProfileId;
  context.startedAt = session.startTime;
  return context;
}

// The day on which the window that is ending began: today's start time, or yesterday's when
// today's lies ahead (a window past midnight, or a late report).
Date windowStartDay(const BlockedProfileSchedule& schedule, Date now, const Calendar& calendar) {
  auto start = calendar.date(schedule.startHour, schedule.startMinute, 0, now);
  if (start && *start <= now) return *start;
  auto yesterday = calendar.date(CalendarComponent::day, -1, now);
  return yesterday.value_or(now);
}
}  // namespace

const Logger& ScheduleTimerActivity::log() {
  static const Logger logger(kMonitorLogSubsystem, kId);
  return logger;
}

std::mutex& ScheduleTimerActivity::lock() {
  static std::mutex mutex;
  return mutex;
}

void ScheduleTimerActivity::start(const SharedData::ProfileSnapshot& profile) {
  std::lock_guard guard(lock());
  const auto pid = profile.id.uuidString();
  const auto now = Clock::now();
  if (!profile.schedule) {
    log().info(format("Start schedule timer activity for %s, no schedule for profile found", pid));
    return;
  }
  if (!profile.schedule->isActiveDay(now, Calendar::current())) {
    log().info(
        format("Start schedule timer activity for %s, schedule is not scheduled for today", pid));
    return;
  }
  if (!(now.timeIntervalSince(profile.schedule->updatedAt) > kTooNewSeconds)) {
    log().info(format("Start schedule timer activity for %s, schedule is too new", pid));
    return;
  }
  log().info("Start schedule timer activity for " + pid + ", profile: " + pid);

  if (auto running = SharedData::activeScheduleSession()) {
    if (running->blockedProfileId == profile.id) {
      log().info(format(
          "Start schedule timer activity for %s, existing session profile matches device activity "
          "profile, continuing active session",
          pid));
      // A start reported again after the monitor was ended between recording the session and
      // writing its restrictions: write them now, unless a break or pause lifted them.
      bool lifted = (running->breakStartTime && !running->breakEndTime) ||
                    (running->pauseStartTime && !running->pauseEndTime);
      if (!lifted) appBlocker.activateRestrictions(profile);
      return;
    }
    log().info(format(
        "Start schedule timer activity for %s, existing session profile does not match device "
        "activity profile, ending active session",
        pid));
    endOtherSession(*running);
    tellSessionEnded(*running, profile);
  }

  SharedData::SessionSnapshot session;
  session.id = UUID().uuidString();
  session.tag = pid;
  session.blockedProfileId = profile.id;
  session.startTime = now;
  session.forceStarted = true;
  SharedData::setActiveScheduleSession(session);

  runSessionStartedHook(BlockingSessionLifecycleContext{
      .strategyId = profile.blockingStrategyId,
      .strategyData = profile.strategyData,
      .sessionId = session.id,
      .profileId = profile.id,
      .startedAt = session.startTime,
  });
  appBlocker.activateRestrictions(profile);
}

void ScheduleTimerActivity::endOtherSession(const SharedData::SessionSnapshot& session) {
  const auto profile = SharedData::profileSnapshot(session.blockedProfileId.uuidString());
  runSessionEndedHook(contextFor(profile ? &*profile : nullptr, session));
  appBlocker.deactivateRestrictions();
  SharedData::endActiveSession(session.id);
}

// The user did not end that session: a notification says what became of it, so the blocking
// that goes on is not taken for it.
void ScheduleTimerActivity::tellSessionEnded(const SharedData::SessionSnapshot& ended,
                                             const SharedData::ProfileSnapshot& scheduled) {
  namespace un = platform::notifications;
  const auto endedProfile = SharedData::profileSnapshot(ended.blockedProfileId.uuidString());
  const std::string endedName = endedProfile ? endedProfile->name : "The running session";
  un::UNNotificationRequest request{
      "schedule-ended-" + ended.id,
      {endedName + " ended",
       scheduled.name + " started on its schedule, so " + endedName + " is no longer blocking.",
       true},
      un::UNTimeIntervalNotificationTrigger(1, false)};
  // Ignored: without the user's permission for notifications nothing can be shown.
  un::UNUserNotificationCenter::current().add(request);
}

void ScheduleTimerActivity::stop(const SharedData::ProfileSnapshot& profile) {
  std::lock_guard guard(lock());
  const auto pid = profile.id.uuidString();
  auto running = SharedData::activeScheduleSession();
  if (!running) {
    log().info(format("Stop schedule timer activity for %s, no active session found", pid));
    return;
  }
  if (running->blockedProfileId != profile.id) {
    log().info(
        format("Stop schedule timer activity for %s, active session profile does not match device "
               "activity profile",
               pid));
    return;
  }
  // The interval runs every day, but the schedule only on its days: on another day the window
  // started nothing, and a session the user started by hand is not the schedule's to end.
  if (profile.schedule) {
    auto calendar = Calendar::current();
    if (!profile.schedule->isActiveDay(windowStartDay(*profile.schedule, Clock::now(), calendar),
                                       calendar)) {
      log().info(format(
          "Stop schedule timer activity for %s, schedule is not scheduled for the day this window "
          "began, continuing active session",
          pid));
      return;
    }
  }
  auto end = Clock::now();
  if (profile.schedule) {
    auto windowEnd = profile.schedule->intervalEndDate(running->startTime, Calendar::current());
    if (windowEnd && *windowEnd < end) end = *windowEnd;
  }
  endSession(profile, *running, end);
}

void ScheduleTimerActivity::endSession(const SharedData::ProfileSnapshot& profile,
                                       const SharedData::SessionSnapshot& session, Date end) {
  runSessionEndedHook(contextFor(&profile, session));
  appBlocker.deactivateRestrictions();
  SharedData::endActiveSession(session.id, end);
}

std::vector<DeviceActivityName> ScheduleTimerActivity::scheduleActivities(
    const std::vector<DeviceActivityName>& names) {
  std::vector<DeviceActivityName> out;
  for (const auto& name : names) {
    if (name.rawValue.find(':') == std::string::npos && UUID::fromString(name.rawValue))
      out.push_back(name);
  }
  return out;
}

}  // namespace murvi
