#pragma once
// A point in time as the phone stores it: seconds since 2001-01-01T00:00:00Z.
// Reading "now" goes through the device clock (clock.h), never the system clock.

#include <compare>
#include <nlohmann/json_fwd.hpp>

namespace platform::foundation {

struct Date {
  // Seconds between 1970-01-01 and 2001-01-01, the platform's reference date.
  static constexpr double kReferenceOffset1970 = 978307200.0;

  double timeIntervalSinceReferenceDate = 0;

  constexpr Date() = default;
  constexpr explicit Date(double secondsSinceReferenceDate)
      : timeIntervalSinceReferenceDate(secondsSinceReferenceDate) {}

  // The device clock's current time.
  static Date now();
  static constexpr Date fromTimeIntervalSince1970(double seconds) {
    return Date(seconds - kReferenceOffset1970);
  }
  static constexpr Date distantPast() { return Date(-63114076800.0); }
  static constexpr Date distantFuture() { return Date(63113904000.0); }

  constexpr double timeIntervalSince1970() const {
    return timeIntervalSinceReferenceDate + kReferenceOffset1970;
  }
  constexpr double timeIntervalSince(Date other) const {
    return timeIntervalSinceReferenceDate - other.timeIntervalSinceReferenceDate;
  }
  // Seconds from now to this date (negative when it lies in the past).
  double timeIntervalSinceNow() const;
  constexpr Date addingTimeInterval(double seconds) const {
    return Date(timeIntervalSinceReferenceDate + seconds);
  }

  constexpr auto operator<=>(const Date&) const = default;
  constexpr bool operator==(const Date&) const = default;
};

// Encoded as the platform's default encoder does: a plain number of reference seconds.
void to_json(nlohmann::json& j, const Date& d);
void from_json(const nlohmann::json& j, Date& d);

}  // namespace platform::foundation
