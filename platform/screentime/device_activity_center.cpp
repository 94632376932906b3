/*
 * Starts and stops the monitoring of named activities and answers queries about them, with the
 * registrations kept in DeviceActivityRegistry rather than in this class. Starting checks the
 * schedule first, then counts and inserts within one registry transaction; the queries read the
 * registry's full list and pick out what they need.
 */
#include "platform/screentime/device_activity_center.h"

#include <random>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/screentime/device_activity_registry.h"

namespace platform::screentime {

using foundation::Calendar;
using foundation::Clock;
using foundation::SqliteDatabase;

namespace {
// The texts spell out the limits as numbers, so a change to kMaximumActivities or
// kMinimumIntervalSeconds has to be repeated here.
const char* describe(DeviceActivityCenter::MonitoringError::Code code) {
  using Code = DeviceActivityCenter::MonitoringError::Code;
  switch (code) {
    case Code::excessiveActivities:
      return "The app is already monitoring the maximum number of activities (20).";
    case Code::intervalTooShort:
      return "The activity's schedule is too short. The minimum interval is 15 minutes.";
    case Code::invalidDateComponents:
      return "The activity's schedule has invalid date components.";
  }
  return "The activity could not be monitored.";
}

std::int64_t freshRegistration() {
  static std::mt19937_64 generator{std::random_device{}()};
  // The shift clears the top bit, so the number fits a signed 64-bit integer and is never
  // negative.
  return static_cast<std::int64_t>(generator() >> 1);
}
}  // namespace

DeviceActivityCenter::MonitoringError::MonitoringError(Code code)
    : std::runtime_error(describe(code)), code_(code) {}

void DeviceActivityCenter::startMonitoring(const DeviceActivityName& activity,
                                           const DeviceActivitySchedule& schedule,
                                           const DeviceActivityEvents& events) {
  auto now = Clock::now();
  auto occurrence = schedule.occurrence(now, Calendar::current());
  if (!occurrence) throw MonitoringError(MonitoringError::Code::invalidDateComponents);
  // An occurrence of exactly the minimum length is accepted.
  if (occurrence->duration < kMinimumIntervalSeconds) {
    throw MonitoringError(MonitoringError::Code::intervalTooShort);
  }
  // Counting and inserting share a transaction, so the limit is checked against the same registry
  // state the insert adds to.
  DeviceActivityRegistry::transaction([&](SqliteDatabase& db) {
    std::size_t others = 0;
    // Adds 1 for each activity with another name. The activity being started is left out, so it
    // can be started again at the limit: with a maximum of 20 and 20 registered including this
    // one, others is 19 and the check passes.
    for (const auto& a : DeviceActivityRegistry::all(db)) others += a.name != activity;
    if (others >= kMaximumActivities)
      throw MonitoringError(MonitoringError::Code::excessiveActivities);
    MonitoredActivity registration;
    registration.name = activity;
    // Each start draws a new number, also when the same name is started again.
    registration.registration = freshRegistration();
    registration.schedule = schedule;
    registration.events = events;
    registration.registeredAt = now;
    registration.occurrence = occurrence;
    DeviceActivityRegistry::insert(db, registration);
  });
}

void DeviceActivityCenter::stopMonitoring(const std::vector<DeviceActivityName>& activities) {
  DeviceActivityRegistry::transaction([&](SqliteDatabase& db) {
    // An empty list means every activity, not none; a caller with a computed list must check it
    // before calling if nothing should stop.
    if (activities.empty()) {
      DeviceActivityRegistry::removeAll(db);
      return;
    }
    for (const auto& name : activities) DeviceActivityRegistry::remove(db, name);
  });
}

std::vector<DeviceActivityName> DeviceActivityCenter::activities() const {
  std::vector<DeviceActivityName> names;
  for (const auto& a : DeviceActivityRegistry::all()) names.push_back(a.name);
  return names;
}

std::optional<DeviceActivitySchedule> DeviceActivityCenter::schedule(
    const DeviceActivityName& activity) const {
  for (const auto& a : DeviceActivityRegistry::all()) {
    if (a.name == activity) return a.schedule;
  }
  return std::nullopt;
}

DeviceActivityEvents DeviceActivityCenter::events(const DeviceActivityName& activity) const {
  for (const auto& a : DeviceActivityRegistry::all()) {
    if (a.name == activity) return a.events;
  }
  // An unknown activity gives the same empty result as one registered without events; schedule
  // tells them apart, as it returns nullopt only for the unknown one.
  return {};
}

}  // namespace platform::screentime
