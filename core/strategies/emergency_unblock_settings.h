#pragma once
// The emergency unblocks the user has left and their refill period, kept in the standard
// defaults. Spending one is session control and stays with the session controller; this type
// only holds the count, the period, when the current period began and the stop an unblock
// spent is still owed, and refills the count. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/date.h"
#include "platform/foundation/observable.h"

namespace murvi {

class EmergencyUnblockSettings : public platform::foundation::Observable {
 public:
  using Date = platform::foundation::Date;

  static constexpr const char* kEmergencyUnblocksRemainingKey = "emergencyUnblocksRemaining";
  static constexpr const char* kEmergencyUnblocksResetPeriodKey =
      "emergencyUnblocksResetPeriodInWeeks";
  static constexpr const char* kLastEmergencyUnblocksResetDateKey =
      "lastEmergencyUnblocksResetDate";
  static constexpr const char* kEmergencyUnblockStopOwedKey = "emergencyUnblockStopOwed";
  static constexpr std::int64_t kDefaultEmergencyUnblocks = 3;
  static constexpr std::int64_t kDefaultResetPeriodInWeeks = 4;
  static constexpr double kSecondsPerWeek = 604800;

  std::int64_t emergencyUnblocksRemaining() const;
  void setEmergencyUnblocksRemaining(std::int64_t value);
  std::int64_t emergencyUnblocksResetPeriodInWeeks() const;
  void setEmergencyUnblocksResetPeriodInWeeks(std::int64_t value);
  // Seconds since the reference date; 0 means no period has begun.
  double lastEmergencyUnblocksResetDateTimestamp() const;
  void setLastEmergencyUnblocksResetDateTimestamp(double value);

  // One unblock taken from the count and the session it ends kept, in one write: until the
  // stop is recorded, a program ended meanwhile owes that session its stop.
  void spendOn(const std::string& sessionId);
  // The session a spent unblock has not yet ended; none once its stop is recorded.
  std::optional<std::string> stopOwed() const;
  void clearStopOwed();

  // The first check begins the first period; a check after a whole period refills the count
  // and begins the next.
  void checkEmergencyUnblockReset();
  // When the current period ends; none before the first period began.
  std::optional<Date> nextEmergencyResetDate() const;
};

}  // namespace murvi
