#pragma once
// Date pickers: a date and/or a time of day chosen within an optional range, drawn in the
// compact (fields), graphical (a month calendar) or wheel (columns) style chosen with
// `.datePickerStyle(...)`. Dates are shown and picked in the device's time zone.
//
//   DatePicker("Day", selectedDay, DateRange{.upper = ctx.now()}, DatePickerComponents::date)
//       .datePickerStyle("graphical")

#include <optional>
#include <string>

#include "platform/foundation/date.h"
#include "platform/ui/binding.h"
#include "platform/ui/view.h"

namespace platform::ui {

enum class DatePickerComponents : unsigned { date = 1, hourAndMinute = 2 };
constexpr DatePickerComponents operator|(DatePickerComponents a, DatePickerComponents b) {
  return static_cast<DatePickerComponents>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(DatePickerComponents set, DatePickerComponents c) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(c)) != 0;
}

// The dates a picker offers: from `lower` through `upper`, either end open.
struct DateRange {
  std::optional<platform::foundation::Date> lower{};
  std::optional<platform::foundation::Date> upper{};
  platform::foundation::Date clamp(platform::foundation::Date date) const;
  bool operator==(const DateRange&) const = default;
};

// Inputs (on the DatePicker node): "select" with a date (seconds since the reference date),
// "yyyy-MM-dd", "HH:mm" or {"year","month","day","hour","minute"} (the parts given change);
// "setYear" ... "setMinute" with a number (the wheel's columns). The graphical style's
// month ("DatePickerMonth" inside it) takes "select" with a day of the shown month and
// "showMonth" with +1 or -1. A date outside the range is moved to its nearest end.
View DatePicker(const std::string& title, Binding<platform::foundation::Date> selection,
                DateRange in = {},
                DatePickerComponents displayed = DatePickerComponents::date |
                                                 DatePickerComponents::hourAndMinute);
View DatePicker(const std::string& title, Binding<platform::foundation::Date> selection,
                DatePickerComponents displayed);

}  // namespace platform::ui
