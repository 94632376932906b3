#pragma once
// The ten titled form sections of the profile editor, top to bottom: Name, Blocking Strategy,
// apps, domains, Physical Unlocks, Schedule, Breaks, Session Protection, Stop Options and
// Notifications. Each wraps one field group; only the strategy section adds rows of its own,
// for the strategy's start settings.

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
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileStrategySection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingStrategyPicker;
  bool disabled = false;
  bool showsStartSettings = false;
  std::function<void(StrategyStartSettingsKind)> onUpdateStartSettings;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileAppsSection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingActivityPicker;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileDomainsSection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingDomainPicker;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileStrictUnlocksSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileScheduleSection {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingSchedulePicker;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileBreaksSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileStrictSafeguardsSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileSessionSafeguardsSection {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileNotificationsSection {
  BlockedProfileDraftPtr draft;
  BlockedProfiles::Ptr profile;
  bool disabled = false;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
