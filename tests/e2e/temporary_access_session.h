#pragma once
// A "Temporary Access + QR" session as the home screen starts it: a profile "Deep Work" with
// two opens of ten minutes over `selection`, saved and started through the session controller
// on the device's real stores. For the whole-device tests and the page's fixture that sets a
// device up.

#include <optional>
#include <string>

#include "core/model/blocked_profiles.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/data.h"

namespace murvi::e2e {

// The controller's error, or nullopt when the session runs.
inline std::optional<std::string> startTemporaryAccessSession(
    platform::data::ModelContext& context, StrategyManager& controller,
    const platform::screentime::FamilyActivitySelection& selection, bool allowMode = false) {
  BlockedProfiles::Parameters in;
  in.name = "Deep Work";
  in.blockingStrategyId = "QRSoftUnblockBlockingStrategy";
  in.strategyData = platform::foundation::dataFromString(
      R"({"accessDurationInMinutes":10,"maximumUnblockCount":2})");
  in.askForStartSettings = false;
  in.selectedActivity = selection;
  in.enableAllowMode = allowMode;
  // The user let Murvi use Screen Time, without which the phone applies no restriction.
  platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
  auto profile = BlockedProfiles::create(in);
  context.insert(profile);
  context.save();
  controller.startBlocking(context, profile);
  if (auto error = controller.errorMessage.get()) return error;
  if (!controller.isBlocking()) return std::string("the session did not start");
  return std::nullopt;
}

}  // namespace murvi::e2e
