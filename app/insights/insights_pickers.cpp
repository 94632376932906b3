/*
 * Builds a calendar over a draft copy of the starting day and watches that draft: a change hands
 * the new day to the caller and closes the sheet, with no confirm step between.
 */
#include "app/insights/insights_pickers.h"

#include "platform/ui/date_picker.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;

View insightsDatePickerBody(Context& ctx, Date initialDate,
                            const std::function<void(Date)>& onApply) {
  auto draftDate = ctx.state<Date>("draftDate", initialDate);
  auto dismiss = ctx.dismiss();
  auto apply = onApply;
  return NavigationStack(
      VStack({DatePicker("", draftDate, DatePickerComponents::date)
                  .datePickerStyle("graphical")
                  .labelsHidden()
                  .identifier("insightsDatePicker")},
             HorizontalAlignment::center, 0)
          .onChange<double>(draftDate.get().timeIntervalSinceReferenceDate,
                            [draftDate, apply, dismiss](const double&, const double&) {
                              // Reported before the sheet closes; without a callback the sheet
                              // still closes.
                              if (apply) apply(draftDate.get());
                              dismiss();
                            }));
}

}  // namespace murvi
