#pragma once
// The four pickers of the profile form (apps, domains, schedule, strategy) presented as sheets
// of the screen that hosts the form, each bound to the draft and to its own flag.

#include <memory>

#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfileDraft;

struct ProfilePickerFlags {
  platform::ui::Binding<bool> showingActivityPicker;
  platform::ui::Binding<bool> showingDomainPicker;
  platform::ui::Binding<bool> showingSchedulePicker;
  platform::ui::Binding<bool> showingStrategyPicker;
};

platform::ui::View withProfilePickerSheets(platform::ui::View screen,
                                           const std::shared_ptr<BlockedProfileDraft>& draft,
                                           const ProfilePickerFlags& flags);

}  // namespace murvi
