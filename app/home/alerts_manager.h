#pragma once
// Decides which problems the home screen reports as alerts, publishes them in their fixed order
// (Screen Time access first, then one schedule repair per profile in list order), keeps the
// alert whose detail sheet is open, and says why an alert's action may not run now. Nothing is
// stored: every refresh recomputes from the profiles and the live authorization and monitoring
// state. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "app/home/home_alert.h"
#include "core/model/blocked_profiles.h"
#include "platform/app/authorization_center.h"
#include "platform/ui/observable.h"

namespace murvi {

class AlertsManager : public platform::ui::Observable {
 public:
  // The process's one manager, created on first use.
  static AlertsManager& shared();

  platform::ui::Published<std::vector<HomeAlert>> alerts{this, {}};
  platform::ui::Published<std::optional<HomeAlert>> selectedAlert{this, std::nullopt};

  // Rebuilds `alerts` (always assigned, so observers hear of it even when unchanged), then
  // drops a selection that is no longer listed.
  void refreshAlerts(const std::vector<BlockedProfiles::Ptr>& profiles,
                     platform::app::AuthorizationStatus authorizationStatus);
  void validateSelectedAlert();

  static HomeAlert makeScheduleAlert(const BlockedProfiles& profile);
  static HomeAlert screenTimeAccessAlert();
  static BlockedProfiles::Ptr findProfile(const platform::foundation::UUID& profileId,
                                          const std::vector<BlockedProfiles::Ptr>& profiles);
  // None when the action may run. A missing profile is reported before a running session.
  static std::optional<std::string> disabledReason(
      const HomeAlert& alert, const std::vector<BlockedProfiles::Ptr>& profiles, bool isBlocking);
};

}  // namespace murvi
