/*
 * Ties dates to the device clock and to JSON, so intervals from now follow a frozen or shifted
 * clock.
 */
#include "platform/foundation/date.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"

namespace platform::foundation {

Date Date::now() { return Clock::now(); }

double Date::timeIntervalSinceNow() const { return timeIntervalSince(now()); }

void to_json(nlohmann::json& j, const Date& d) {
  // JSON has no number for NaN or infinity.
  j = requireFinite(d.timeIntervalSinceReferenceDate);
}

void from_json(const nlohmann::json& j, Date& d) {
  // Integers pass too; null throws.
  if (!j.is_number()) throw DecodingError("Expected to decode Double but found " + typeName(j));
  d = Date(j.get<double>());
}

}  // namespace platform::foundation
