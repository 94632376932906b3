#include "core/enforcement/schedule_timer_activity.h"

#include <algorithm>
#include <cmath>

#include "core/enforcement/overdue_state_catch_up.h"
#include "core/enforcement/session_lifecycle_hooks.h"
#include "core/enforcement/soft_unblock_grant_timer_activity.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/uuid.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::DateInterval;
using platform::foundation::Logger;
using platform::foundation::UserDefaults;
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

// One of the schedule's daily windows: the day it belongs to and when the device runs it.
struct ScheduleWindow {
  Date day;
  DateInterval interval;
};

// The windows of the day before yesterday through today, earliest day first. A window the
// clock skips entirely is left out: the device never runs it.
std::vector<ScheduleWindow> recentScheduleWindows(const BlockedProfileSchedule& schedule, Date now,
                                                  const Calendar& calendar) {
  const auto daily = schedule.deviceActivitySchedule();
  std::vector<ScheduleWindow> windows;
  for (int offset = -2; offset <= 0; ++offset) {
    const Date day = calendar.startOfDay(now, offset);
    auto interval = daily.window(day, calendar);
    if (interval && interval->duration > 0) windows.push_back({day, *interval});
  }
  return windows;
}

// The window a start reported now belongs to: the latest to have begun. It may have begun on
// the day after its own, when the clock skips past midnight over its start time, and long
// before a late report.
std::optional<ScheduleWindow> windowStartedBy(const BlockedProfileSchedule& schedule, Date now,
                                              const Calendar& calendar) {
  std::optional<ScheduleWindow> found;
  for (const auto& w : recentScheduleWindows(schedule, now, calendar)) {
    if (w.interval.start <= now && (!found || w.interval.start >= found->interval.start)) found = w;
  }
  return found;
}

// How far back a late end is looked for: a session runs on through the schedule's days off,
// and the windows of a year are few enough to walk.
constexpr int kDaysSearchedForAnEnd = 400;

// The windows that ended from `since` (a session's start) to `now`, earliest first. An end
// reported late can come after the clock has passed whole windows since, which the device
// never reports: the session's own end is still the first of them.
std::vector<ScheduleWindow> windowsEndedSince(const BlockedProfileSchedule& schedule, Date since,
                                              Date now, const Calendar& calendar) {
  std::vector<ScheduleWindow> windows;
  if (now < since) return windows;
  const auto daily = schedule.deviceActivitySchedule();
  // From the day before the start, whose window may run past midnight into it.
  const Date first = calendar.startOfDay(since, -1);
  const double span = calendar.startOfDay(now).timeIntervalSince(first) / 86400;
  const int days = std::min(static_cast<int>(std::lround(span)) + 1, kDaysSearchedForAnEnd);
  for (const Date day : calendar.startsOfDays(first, days)) {
    auto interval = daily.window(day, calendar);
    if (!interval || !(interval->duration > 0)) continue;
    if (interval->end() < since || now < interval->end()) continue;
    windows.push_back({day, *interval});
  }
  return windows;
}

// The start of the window whose session the schedule last started for a profile. The phone
// reports a start again when the monitor did not complete it, perhaps after the user stopped
// the session it had started; the window's session is not started a second time.
std::string startedWindowKey(const std::string& profileId) {
  return "scheduleStartedWindow." + profileId;
}
std::optional<Date> startedWindow(const std::string& profileId) {
  return UserDefaults::group().date(startedWindowKey(profileId));
}
void setStartedWindow(const std::string& profileId, Date start) {
  UserDefaults::group().set(startedWindowKey(profileId), start);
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
  // The day is the window's own, not the report's: the clock can move a late-evening start
  // past midnight, and a report can come late.
  const auto calendar = Calendar::current();
  const auto window = windowStartedBy(*profile.schedule, now, calendar);
  if (!window || !profile.schedule->isActiveDay(window->day, calendar)) {
    log().info(
        format("Start schedule timer activity for %s, schedule is not scheduled for today", pid));
    return;
  }
  if (!(now.timeIntervalSince(profile.schedule->updatedAt) > kTooNewSeconds)) {
    log().info(format("Start schedule timer activity for %s, schedule is too new", pid));
    return;
  }
  log().info("Start schedule timer activity for " + pid + ", profile: " + pid);

  const Date windowStart = window->interval.start;
  auto running = SharedData::activeScheduleSession();
  if (running && running->blockedProfileId == profile.id) {
    // The profile's session of an earlier window, or a timer of its that ran out, whose end
    // went unreported (the clock passed it while an earlier boundary was owed): it ended then,
    // and this window starts its own session.
    if (auto own = OverdueStateCatchUp::sessionEnd(profile, *running);
        own && !(windowStart < *own)) {
      log().info(format(
          "Start schedule timer activity for %s, the profile's session ended before this window, "
          "ending it there",
          pid));
      endSession(profile, *running, *own);
      running = std::nullopt;
    } else {
      log().info(
          format("Start schedule timer activity for %s, existing session profile matches device "
                 "activity profile, continuing active session",
                 pid));
      if (startedWindow(pid) != windowStart) setStartedWindow(pid, windowStart);
      // A start reported again after the monitor was ended between recording the session and
      // writing its restrictions: write them now, with the temporary opens the user was granted
      // (a break or pause that lifted them keeps them lifted).
      SoftUnblockGrantTimerActivity().refreshRestrictions(profile);
      return;
    }
  }
  if (startedWindow(pid) == windowStart) {
    log().info(
        format("Start schedule timer activity for %s, the session of this window has already "
               "run, not starting it again",
               pid));
    return;
  }

  // A report that comes late still starts the session when the window began, and the session
  // it takes over from ends there; one begun after that ran until now. A session that ended
  // inside the window meanwhile ran until its end, where this one begins; but another profile's
  // session begun before the window whose end the clock set (its timer ran out) would have
  // ended when the window began, had the start come on time, and its recorded end moves back
  // there. An end the user chose is theirs: it is never moved.
  Date startedAt = windowStart;
  std::optional<SharedData::SessionSnapshot> endedAcrossTheStart;
  if (auto last = SharedData::lastEndedSession();
      !running && last && last->endTime && startedAt < *last->endTime && !(now < *last->endTime)) {
    if (last->startTime < windowStart && last->blockedProfileId != profile.id &&
        !SharedData::lastSessionEndedByTheUser()) {
      endedAcrossTheStart = last;
    } else {
      startedAt = *last->endTime;
    }
  }
  if (running) {
    log().info(format(
        "Start schedule timer activity for %s, existing session profile does not match device "
        "activity profile, ending active session",
        pid));
    if (running->startTime > startedAt) startedAt = now;
    endOtherSession(*running, startedAt);
  }

  SharedData::SessionSnapshot session;
  session.id = UUID().uuidString();
  session.tag = pid;
  session.blockedProfileId = profile.id;
  session.startTime = startedAt;
  session.forceStarted = true;
  UserDefaults::group().transaction([&] {
    if (endedAcrossTheStart) SharedData::moveCompletedSessionEnd(*endedAcrossTheStart, startedAt);
    SharedData::setActiveScheduleSession(session);
    setStartedWindow(pid, windowStart);
  });

  runSessionStartedHook(BlockingSessionLifecycleContext{
      .strategyId = profile.blockingStrategyId,
      .strategyData = profile.strategyData,
      .sessionId = session.id,
      .profileId = profile.id,
      .startedAt = session.startTime,
  });
  appBlocker.activateRestrictions(profile);
}

void ScheduleTimerActivity::endOtherSession(const SharedData::SessionSnapshot& session, Date end) {
  const auto profile = SharedData::profileSnapshot(session.blockedProfileId.uuidString());
  runSessionEndedHook(contextFor(profile ? &*profile : nullptr, session));
  appBlocker.deactivateRestrictions();
  // A timer that ran out before the window began ended then.
  if (profile) {
    if (auto own = OverdueStateCatchUp::sessionEnd(*profile, session); own && *own < end)
      end = *own;
  }
  SharedData::endActiveSession(session.id, end);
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
  const auto now = Clock::now();
  auto end = now;
  if (profile.schedule) {
    const auto calendar = Calendar::current();
    const auto ended = windowsEndedSince(*profile.schedule, running->startTime, now, calendar);
    const auto window = std::find_if(ended.begin(), ended.end(), [&](const ScheduleWindow& w) {
      return profile.schedule->isActiveDay(w.day, calendar);
    });
    if (ended.empty()) {
      // Reported late, for a window that closed before the session began.
      log().info(format(
          "Stop schedule timer activity for %s, no window has ended since the active session "
          "began, continuing active session",
          pid));
      return;
    }
    if (window == ended.end()) {
      log().info(format(
          "Stop schedule timer activity for %s, schedule is not scheduled for the day this window "
          "began, continuing active session",
          pid));
      return;
    }
    // The session ends with the first window to close after it began, however late the report
    // comes, and so does one the user started by hand before the window began.
    if (window->interval.end() < end) end = window->interval.end();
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
