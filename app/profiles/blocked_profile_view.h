#pragma once
// The screen that creates a profile or edits one, on a draft that reaches the store only when
// saved. It hosts the profile's edit lock: it shows whether the profile is locked, opens the
// password sheet, holds the authorization an unlock yields and gives it up on every occasion
// that should lock the profile again (background, a session starting, leaving the screen).
// Editing is refused while any session runs.

#include <functional>
#include <optional>
#include <string>

#include "core/model/blocked_profiles.h"
#include "core/model/profile_edit_authorization.h"
#include "core/strategies/strategy_start_settings_kind.h"
#include "platform/ui/ui.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

// Which alert the profile screens show; an alert is identified by its type.
struct AlertIdentifier {
  // `scheduleNotSet`: the profile was saved but the system refused its schedule; the editor
  // closes once the user has read why.
  enum class AlertType { error, deleteProfile, removePassword, scheduleNotSet };
  AlertType id = AlertType::error;
  std::optional<std::string> errorMessage;
  bool operator==(const AlertIdentifier& other) const { return id == other.id; }
};

struct BlockedProfileView {
  using InsightsScreen = std::function<platform::ui::View(const BlockedProfiles::Ptr&)>;

  // The shared container's main context; outlives the screen.
  platform::data::ModelContext* context = nullptr;
  // The profile to edit; none creates a new one.
  BlockedProfiles::Ptr profile;
  // The profile's insights, in a sheet with its own navigation; lent by the home screen.
  InsightsScreen insights;

  // Needs the StrategyManager, the NFCWriter and the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // The link written to tags and shown as a QR code: https, the product's host, and
  // "/profile/" with the profile's upper-case UUID.
  static std::string profileLink(const BlockedProfiles& profile);

  // What the start-settings sheet offers until its content's height is known: the
  // temporary-access settings open large, the timer and pause lengths at medium.
  static std::vector<platform::ui::Detent> startSettingsFallbackDetents(
      StrategyStartSettingsKind kind);
};

}  // namespace murvi
