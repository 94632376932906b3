/*
 * Turns a grant into a device-activity interval and back again. The interval's name carries the
 * profile, session and grant ids, so whoever is handed the name later can recover them by parsing,
 * with nothing else stored here. Building and parsing must therefore change together. Stopping
 * works from the names the center currently reports, filtered by prefix and, if asked, by session
 * id.
 */
#include "core/enforcement/soft_unblock_grant_scheduler.h"

#include <algorithm>

#include "core/enforcement/split_text.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Clock;
using platform::foundation::UUID;
using platform::screentime::DeviceActivityCenter;
using platform::screentime::DeviceActivityName;
using platform::screentime::DeviceActivitySchedule;

namespace {
// Year, month and day are included so an interval can cross midnight: a grant opened at 23:50 that
// expires at 00:10 ends on the next date.
const std::set<CalendarComponent> kFullDate = {
    CalendarComponent::year, CalendarComponent::month,  CalendarComponent::day,
    CalendarComponent::hour, CalendarComponent::minute, CalendarComponent::second};
}

DeviceActivityName SoftUnblockGrantScheduler::activityName(const SoftUnblockGrant& grant) {
  return DeviceActivityName(std::string(kActivityPrefix) + grant.profileId.uuidString() + "|" +
                            grant.sessionId + "|" + grant.id.uuidString());
}

void SoftUnblockGrantScheduler::schedule(const SoftUnblockGrant& grant) {
  auto name = activityName(grant);
  auto now = Clock::now();
  auto calendar = Calendar::current();
  // A grant with 20 seconds left gets an interval ending 60 seconds from now, so its end is
  // reported after the expiry; one with 15 minutes left keeps its own expiry.
  auto end = std::max(grant.expiresAt, now.addingTimeInterval(60));
  DeviceActivitySchedule schedule;
  schedule.intervalStart = calendar.dateComponents(kFullDate, calendar.startOfDay(now));
  schedule.intervalEnd = calendar.dateComponents(kFullDate, end);
  schedule.repeats = false;
  DeviceActivityCenter().startMonitoring(name, schedule, {});
}

std::optional<SoftUnblockGrantScheduler::ActivityIdentifiers>
SoftUnblockGrantScheduler::parseActivityIdentifiers(const DeviceActivityName& name) {
  auto pieces = splitText(name.rawValue, ':', 1);
  if (pieces.size() != 2 || pieces[0] != "SoftUnblockGrantTimerActivity") return std::nullopt;
  auto ids = splitText(pieces[1], '|', 2);
  if (ids.size() != 3) return std::nullopt;
  auto profileId = UUID::fromString(ids[0]);
  auto grantId = UUID::fromString(ids[2]);
  if (!profileId || !grantId) return std::nullopt;
  return ActivityIdentifiers{*profileId, ids[1], *grantId};
}

void SoftUnblockGrantScheduler::stopGrantActivities(const std::optional<std::string>& sessionId) {
  DeviceActivityCenter center;
  std::vector<DeviceActivityName> names;
  for (const auto& name : center.activities()) {
    if (name.rawValue.rfind(kActivityPrefix, 0) != 0) continue;
    if (sessionId) {
      auto ids = parseActivityIdentifiers(name);
      // With a session given, a prefixed name that doesn't parse is left running; without one, the
      // prefix alone is enough to stop it.
      if (!ids || ids->sessionId != *sessionId) continue;
    }
    names.push_back(name);
  }
  if (!names.empty()) center.stopMonitoring(names);
}

}  // namespace murvi
