/*
 * Keeps the emergency unblock count, its refill period and the owed stop in the standard defaults.
 * Getters read the defaults on each call, so the object holds no copy that could go stale, and
 * setters call objectWillChange before they write. Spending lowers the count and records the
 * session in one transaction; the record stays until clearStopOwed removes it. Refills happen only
 * when checkEmergencyUnblockReset is called.
 */
#include "core/strategies/emergency_unblock_settings.h"

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {

using platform::foundation::Clock;
using platform::foundation::DefaultsValue;
using platform::foundation::UserDefaults;

namespace {
// A stored count, or `fallback` before the user ever set one (a stored 0 stays 0).
std::int64_t integerOr(const char* key, std::int64_t fallback) {
  auto& defaults = UserDefaults::standard();
  return defaults.object(key) ? defaults.integer(key) : fallback;
}
}  // namespace

std::int64_t EmergencyUnblockSettings::emergencyUnblocksRemaining() const {
  return integerOr(kEmergencyUnblocksRemainingKey, kDefaultEmergencyUnblocks);
}
void EmergencyUnblockSettings::setEmergencyUnblocksRemaining(std::int64_t value) {
  objectWillChange();
  UserDefaults::standard().set(kEmergencyUnblocksRemainingKey, DefaultsValue(value));
}
void EmergencyUnblockSettings::spendOn(const std::string& sessionId) {
  objectWillChange();
  auto& defaults = UserDefaults::standard();
  defaults.transaction([&] {
    // With 3 left, this stores 2 together with the session's id. The subtraction has no lower
    // bound, so callers must first make sure that the count is above zero. A later call replaces
    // the id recorded here.
    defaults.set(kEmergencyUnblocksRemainingKey, DefaultsValue(emergencyUnblocksRemaining() - 1));
    defaults.set(kEmergencyUnblockStopOwedKey, DefaultsValue(sessionId));
  });
}
std::optional<std::string> EmergencyUnblockSettings::stopOwed() const {
  return UserDefaults::standard().string(kEmergencyUnblockStopOwedKey);
}
void EmergencyUnblockSettings::clearStopOwed() {
  UserDefaults::standard().removeObject(kEmergencyUnblockStopOwedKey);
}
std::int64_t EmergencyUnblockSettings::emergencyUnblocksResetPeriodInWeeks() const {
  return integerOr(kEmergencyUnblocksResetPeriodKey, kDefaultResetPeriodInWeeks);
}
void EmergencyUnblockSettings::setEmergencyUnblocksResetPeriodInWeeks(std::int64_t value) {
  objectWillChange();
  UserDefaults::standard().set(kEmergencyUnblocksResetPeriodKey, DefaultsValue(value));
}
double EmergencyUnblockSettings::lastEmergencyUnblocksResetDateTimestamp() const {
  return UserDefaults::standard().doubleValue(kLastEmergencyUnblocksResetDateKey);
}
void EmergencyUnblockSettings::setLastEmergencyUnblocksResetDateTimestamp(double value) {
  objectWillChange();
  UserDefaults::standard().set(kLastEmergencyUnblocksResetDateKey, DefaultsValue(value));
}

void EmergencyUnblockSettings::checkEmergencyUnblockReset() {
  double now = Clock::now().timeIntervalSinceReferenceDate;
  double last = lastEmergencyUnblocksResetDateTimestamp();
  // The first check only starts the clock; the count stays as it is.
  if (last == 0) {
    setLastEmergencyUnblocksResetDateTimestamp(now);
    return;
  }
  // With the default of 4 weeks the period is 4 * 604800 = 2419200 seconds, and a check at exactly
  // that age already refills.
  double period = static_cast<double>(emergencyUnblocksResetPeriodInWeeks()) * kSecondsPerWeek;
  if (now - last >= period) {
    // The count is set to 3, not raised by 3, so unused unblocks do not add up. The next period
    // starts at the time of this check, so several missed periods still give one refill.
    setEmergencyUnblocksRemaining(kDefaultEmergencyUnblocks);
    setLastEmergencyUnblocksResetDateTimestamp(now);
  }
}

std::optional<EmergencyUnblockSettings::Date> EmergencyUnblockSettings::nextEmergencyResetDate()
    const {
  double last = lastEmergencyUnblocksResetDateTimestamp();
  // Written as a negation so that NaN, like zero and negative values, gives no date.
  if (!(last > 0)) return std::nullopt;
  platform::foundation::DateComponents weeks;
  // Adds calendar weeks, whereas checkEmergencyUnblockReset counts fixed seconds; a change to the
  // period's unit has to be made in both.
  weeks.weekOfYear = static_cast<int>(emergencyUnblocksResetPeriodInWeeks());
  return platform::foundation::Calendar::current().date(weeks, Date(last));
}

}  // namespace murvi
