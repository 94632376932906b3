/*
 * Renders the profile editor's sections from a plain value, so a test can drive them without the
 * editor screen. view() embeds the host, and body then builds the form against a Context that
 * supplies the picker flags. Edits go into the shared draft, while a request for start settings
 * comes back through updatedKind, which the test can read after a tap.
 */
#pragma once
// The ten form sections in one form, over a draft, with the picker flags a hosting screen
// owns: what the profile editor shows, without its screen.

#include <memory>
#include <optional>

#include "app/editor/blocked_profile_sections.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileFormHost {
  BlockedProfileDraftPtr draft;
  BlockedProfiles::Ptr profile;
  bool disabled = false;
  bool showsStartSettings = true;
  // Held by shared pointer so that copies of the host share one value: what the rendered copy's
  // callback writes, the test reads from its own copy. It stays empty until a kind is chosen.
  std::shared_ptr<std::optional<StrategyStartSettingsKind>> updatedKind =
      std::make_shared<std::optional<StrategyStartSettingsKind>>();

  platform::ui::View body(platform::ui::Context& ctx) const {
    using namespace platform::ui;
    // These key strings are also how tests look the flags up, so renaming one here means renaming
    // it there.
    auto strategyPicker = ctx.state<bool>("showingStrategyPicker", false);
    auto activityPicker = ctx.state<bool>("showingActivityPicker", false);
    auto domainPicker = ctx.state<bool>("showingDomainPicker", false);
    auto schedulePicker = ctx.state<bool>("showingSchedulePicker", false);
    // A local copy of the pointer lets the callback below own the value and capture nothing of
    // this host.
    auto kind = updatedKind;
    return Form({BlockedProfileNameSection{draft, disabled}.view(),
                 BlockedProfileStrategySection{draft, strategyPicker, disabled, showsStartSettings,
                                               [kind](StrategyStartSettingsKind k) { *kind = k; }}
                     .view(),
                 BlockedProfileAppsSection{draft, activityPicker, disabled}.view(),
                 BlockedProfileDomainsSection{draft, domainPicker, disabled}.view(),
                 BlockedProfileStrictUnlocksSection{draft, disabled}.view(),
                 BlockedProfileScheduleSection{draft, schedulePicker, disabled}.view(),
                 BlockedProfileBreaksSection{draft, disabled}.view(),
                 BlockedProfileStrictSafeguardsSection{draft, disabled}.view(),
                 BlockedProfileSessionSafeguardsSection{draft, disabled}.view(),
                 BlockedProfileNotificationsSection{draft, profile, disabled}.view()});
  }
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
