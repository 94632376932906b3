#pragma once
// Every sheet, cover and alert the home screen can present, each opened by one flag or item
// of the home screen's presentation state (or by a value a manager publishes), and each
// dismissal writing back only that flag or item. It keeps no state of its own.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/home/home_alert.h"
#include "app/home/home_presentation_state.h"
#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/foundation/shared_list.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomePresentations {
  // The Screen Time authorizer's failure, as the home screen's host sees it.
  struct AuthorizationFailure {
    platform::ui::Binding<bool> isShown;
    std::string message;
  };

  platform::ui::Binding<HomePresentationState> presentation;
  platform::ui::Binding<bool> showIntroScreen;
  platform::foundation::SharedList<BlockedProfiles::Ptr> profiles;
  std::function<void(const BlockedProfiles::Ptr&)> onStartProfile;
  std::function<void(const BlockedProfiles::Ptr&)> onStopProfile;
  std::function<std::optional<std::string>(const HomeAlert&)> alertDisabledReason;
  std::function<void(const HomeAlert&)> onAlertPrimaryAction;
  std::function<void()> onDismissError;
  AuthorizationFailure authorizationFailure;
  std::function<platform::ui::View()> introScreen;
  platform::data::ModelContext* context = nullptr;

  // Attaches the presentations around `content`, first attached innermost. Needs the
  // StrategyManager, the AlertsManager and the ThemeManager in the environment.
  platform::ui::View apply(platform::ui::View content, platform::ui::Context& ctx) const;
};

}  // namespace murvi
