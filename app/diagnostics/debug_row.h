#pragma once
// The building blocks of the debug cards: a label and value row, a titled group, and the way
// cards write values (Booleans "true"/"false", absent values "nil", dates short and medium).

#include <optional>
#include <string>

#include "core/model/blocked_profile_schedule.h"
#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace murvi {

struct DebugRow {
  std::string label;
  std::string value;
  platform::ui::View body(platform::ui::Context&) const;
};

struct DebugSection {
  std::string title;
  platform::ui::View content;
  platform::ui::View body(platform::ui::Context&) const;
};

// Short date and medium time in the current locale, calendar and zone.
std::string debugDateText(platform::foundation::Date date);
std::string debugText(bool value);
std::string debugText(const std::optional<std::string>& value);
std::string debugText(const std::optional<platform::foundation::Date>& value);
// "Sunday" ... "Saturday".
std::string weekdayName(Weekday day);

// A card's body: rows in groups, a divider between consecutive groups.
platform::ui::View debugCard(std::vector<std::vector<platform::ui::View>> groups);
inline platform::ui::View row(const std::string& label, const std::string& value) {
  return platform::ui::embed(DebugRow{label, value});
}

}  // namespace murvi
