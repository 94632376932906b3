/*
 * Chains four sheets onto a screen and returns the extended view. Each closure holds the shared
 * draft, which keeps it alive for as long as a sheet can still be opened, and gives its picker a
 * binding into that draft, so a choice lands there without a copy back. The picker also receives
 * the flag that presents it.
 */
#include "app/profiles/profile_picker_sheets.h"

#include "app/editor/app_picker.h"
#include "app/editor/blocked_profile_draft.h"
#include "app/editor/domain_picker.h"
#include "app/editor/schedule_picker.h"
#include "app/editor/strategy_picker.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

namespace ui = platform::ui;

ui::View withProfilePickerSheets(ui::View screen, const std::shared_ptr<BlockedProfileDraft>& draft,
                                 const ProfilePickerFlags& flags) {
  return screen
      .sheet(flags.showingActivityPicker,
             [draft, flag = flags.showingActivityPicker] {
               // The allow mode as it is when the sheet opens.
               return AppPicker{draft->selectedActivity.binding(), flag,
                                draft->enableAllowMode.get()}
                   .view();
             })
      .sheet(flags.showingDomainPicker,
             [draft, flag = flags.showingDomainPicker] {
               // Domains have an allow mode of their own, separate from the one for apps.
               return DomainPicker{draft->domains.binding(), flag,
                                   draft->enableAllowModeDomain.get()}
                   .view();
             })
      .sheet(flags.showingSchedulePicker,
             [draft, flag = flags.showingSchedulePicker] {
               return SchedulePicker{draft->schedule.binding(), flag}.view();
             })
      .sheet(flags.showingStrategyPicker, [draft, flag = flags.showingStrategyPicker] {
        // The strategy binding comes from a method of the draft, not from a field as in the other
        // pickers.
        return StrategyPicker{StrategyManager::availableStrategies(),
                              draft->selectedStrategyBinding(), flag}
            .view();
      });
}

}  // namespace murvi
