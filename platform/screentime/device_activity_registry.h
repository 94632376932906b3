#pragma once
// The system's registry of monitored device-activity intervals (system/activities.sqlite),
// shared by every process of a device: the center writes registrations, the activity runtime
// keeps its delivery state beside them, so a restarted host knows what it already delivered.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/date_components.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/screentime/device_activity_name.h"
#include "platform/screentime/device_activity_schedule.h"

namespace platform::screentime {

struct MonitoredActivity {
  DeviceActivityName name;
  // Fresh for every registration, so state written for a replaced one never lands on its
  // successor of the same name.
  std::int64_t registration = 0;
  DeviceActivitySchedule schedule;
  DeviceActivityEvents events;
  foundation::Date registeredAt;
  // The occurrence the runtime works on: the one monitoring began in (or the next), then for a
  // repeating schedule each following day's.
  std::optional<foundation::DateInterval> occurrence;
  bool startDelivered = false;

  bool operator==(const MonitoredActivity&) const = default;
};

class DeviceActivityRegistry {
 public:
  // Runs `body` inside one write transaction on the current device's registry.
  static void transaction(const std::function<void(foundation::SqliteDatabase&)>& body);

  // In registration order.
  static std::vector<MonitoredActivity> all();
  static std::vector<MonitoredActivity> all(foundation::SqliteDatabase& db);
  static void insert(foundation::SqliteDatabase& db, const MonitoredActivity& activity);
  static void remove(foundation::SqliteDatabase& db, const DeviceActivityName& name);
  static void removeAll(foundation::SqliteDatabase& db);

  // Delivery state; each is a no-op when that registration is gone or was replaced.
  static void markStartDelivered(const DeviceActivityName& name, std::int64_t registration);
  static void moveToOccurrence(const DeviceActivityName& name, std::int64_t registration,
                               const std::optional<foundation::DateInterval>& occurrence);
  static void drop(const DeviceActivityName& name, std::int64_t registration);
};

}  // namespace platform::screentime
