#pragma once
// The sheets in which the insights screen's user picks a week or a month: a calendar whose
// first tap on another day reports that day and closes the sheet. Any day stands for its week
// or month; the screen's computations find which.

#include <functional>

#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace murvi {

// The calendar both pickers show.
platform::ui::View insightsDatePickerBody(
    platform::ui::Context& ctx, platform::foundation::Date initialDate,
    const std::function<void(platform::foundation::Date)>& onApply);

struct InsightsWeekPickerView {
  platform::foundation::Date draftDate;
  std::function<void(platform::foundation::Date)> onApply;
  platform::ui::View body(platform::ui::Context& ctx) const {
    return insightsDatePickerBody(ctx, draftDate, onApply);
  }
};

struct InsightsMonthPickerView {
  platform::foundation::Date draftDate;
  std::function<void(platform::foundation::Date)> onApply;
  platform::ui::View body(platform::ui::Context& ctx) const {
    return insightsDatePickerBody(ctx, draftDate, onApply);
  }
};

}  // namespace murvi
