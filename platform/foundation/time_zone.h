#pragma once
// Time zones by their tz database identifier ("America/New_York"), on the system's time-zone
// database. The current zone is the test override if set, else the TZ environment variable,
// else the host's zone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/date.h"

namespace platform::foundation {

class TimeZoneFile;

class TimeZone {
 public:
  static TimeZone current();
  // nullopt for an identifier the zone data does not know.
  static std::optional<TimeZone> named(std::string_view identifier);
  static TimeZone gmt();
  // Replaces the current zone for this process (tests); nullopt restores the normal lookup.
  static void setCurrentOverride(std::optional<TimeZone> zone);
  // Moves each time the current zone is replaced (the override, or TZ through its guard), so
  // what was built for the old zone (cached formatters) can be dropped.
  static std::uint64_t currentChangeCount();

  const std::string& identifier() const { return identifier_; }
  // Offset of local time from GMT at that moment, daylight saving included.
  int secondsFromGMT(Date at) const;
  bool isDaylightSavingTime(Date at) const;

  // How a wall time maps to moments: once, never (the clock skips it when the offset grows) or
  // twice (the clock repeats it when the offset shrinks). Offsets are in seconds; `before` is
  // the offset in force before the change, `after` the one after it, equal when the wall time is
  // unique. `transition` is the moment of the change (seconds since 1970).
  struct WallTime {
    enum class Kind { unique, skipped, repeated };
    Kind kind = Kind::unique;
    int offsetBefore = 0;
    int offsetAfter = 0;
    std::int64_t transition = 0;
  };
  // `localSeconds`: the wall time as seconds since 1970-01-01 00:00 on the zone's clock.
  WallTime wallTime(std::int64_t localSeconds) const;

  bool operator==(const TimeZone& other) const { return identifier_ == other.identifier_; }

 private:
  TimeZone(std::string identifier, std::shared_ptr<const TimeZoneFile> rules)
      : identifier_(std::move(identifier)), rules_(std::move(rules)) {}
  const TimeZoneFile* rules() const;

  std::string identifier_;
  // The rules found when the zone was made by name: calendar arithmetic asks for offsets many
  // times in a row. None for gmt(), which looks them up when first asked.
  std::shared_ptr<const TimeZoneFile> rules_;
};

// For tests: the current time zone while the guard lives. Throws std::invalid_argument for an
// unknown identifier, so a typo cannot silently test in GMT.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(std::string_view identifier);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<TimeZone> previous_;
};

// Test guard for the zone of child programs: they read it from TZ in their environment, as
// every program of the device does; the previous value comes back when it ends.
class ScopedEnvironmentTimeZone {
 public:
  explicit ScopedEnvironmentTimeZone(const char* zone);
  ~ScopedEnvironmentTimeZone();
  ScopedEnvironmentTimeZone(const ScopedEnvironmentTimeZone&) = delete;
  ScopedEnvironmentTimeZone& operator=(const ScopedEnvironmentTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace platform::foundation
