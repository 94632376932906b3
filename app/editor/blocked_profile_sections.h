#pragma once
// The ten titled form sections of the profile editor, top to bottom: Name, Blocking Strategy,
// apps, domains, Physical Unlocks, Schedule, Breaks, Session Protection, Stop Options and
// Notifications. Each wraps one field group; only the strategy section adds rows of its own,
// for the strategy's start settings. A section's view is the form section itself, so a form
// lays it out as a section; the parts that follow the draft are components inside it.

#include <functional>
#include <optional>

#include "app/editor/blocked_profile_notifications_fields.h"
#include "app/editor/blocked_profile_safeguard_fields.h"
#include "app/editor/blocked_profile_selection_fields.h"
#include "core/strategies/strategy_start_settings_kind.h"

namespace murvi {

struct BlockedProfileNameSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileStrategySection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingStrategyPicker;
  bool disabled = false;
  bool showsStartSettings = false;
  std::function<void(StrategyStartSettingsKind)> onUpdateStartSettings;
  platform::ui::View view() const;
};

struct BlockedProfileAppsSection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingActivityPicker;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileDomainsSection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingDomainPicker;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileStrictUnlocksSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileScheduleSection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingSchedulePicker;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileBreaksSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileStrictSafeguardsSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileSessionSafeguardsSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View view() const;
};

struct BlockedProfileNotificationsSection {
  BlockedProfileDraftPtr draft;
  BlockedProfiles::Ptr profile;
  bool disabled = false;
  platform::ui::View view() const;
};

}  // namespace murvi
