#include "extensions/shield_action/shield_action_extension.h"

#include <algorithm>
#include <exception>

#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/installed_apps.h"

namespace murvi {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using screentime::ShieldAction;
using screentime::ShieldActionResponse;

const foundation::Logger& ShieldActionExtension::logger() {
  static const foundation::Logger log("com.murvi", "SoftUnblockShieldAction");
  return log;
}

std::int64_t ShieldActionExtension::accessSeconds(const SharedData::ProfileSnapshot& snapshot) {
  if (!snapshot.strategyData) return 900;
  auto data = foundation::decodeFromData<SoftUnblockStrategyData>(*snapshot.strategyData);
  if (!data) return 900;
  return std::clamp<std::int64_t>(data->accessDurationInMinutes, 5, 60) * 60;
}

bool ShieldActionExtension::restricts(const SharedData::ProfileSnapshot& snapshot,
                                      const SoftUnblockResource& resource) {
  const auto& selection = snapshot.selectedActivity;
  if (const auto* category = resource.categoryToken()) {
    // Allow mode shields every category but the allowed apps; an open is granted per app only.
    return !snapshot.enableAllowMode && selection.categoryTokens.count(*category) > 0;
  }
  const auto* app = resource.applicationToken();
  if (!app) return false;
  if (snapshot.enableAllowMode) {
    // Everything not allowed is shielded, but only an installed app has a shield to open.
    return selection.applicationTokens.count(*app) == 0 &&
           screentime::InstalledApps::load().app(*app) != nullptr;
  }
  if (selection.applicationTokens.count(*app) > 0) return true;
  auto category = screentime::InstalledApps::load().categoryOf(*app);
  return category && selection.categoryTokens.count(*category) > 0;
}

void ShieldActionExtension::handlePrimaryButton(ShieldAction action,
                                                const SoftUnblockResource& resource,
                                                const Completion& completion) {
  if (action != ShieldAction::primaryButtonPressed) return completion(ShieldActionResponse::close);

  auto now = foundation::Clock::now();
  auto state = SoftUnblockGrantStore::loadActiveSessionState(now);
  if (!state) return completion(ShieldActionResponse::close);
  auto found = SharedData::profileSnapshot(state->profileId.uuidString());
  if (!found) return completion(ShieldActionResponse::close);
  const auto& snapshot = *found;
  // Nothing to open, and nothing worth a log line: the item was never shielded by this profile.
  if (!restricts(snapshot, resource)) return completion(ShieldActionResponse::close);
  SoftUnblockGrant grant;
  grant.id = foundation::UUID();
  grant.sessionId = state->sessionId;
  grant.profileId = state->profileId;
  grant.resource = resource;
  grant.createdAt = foundation::Clock::now();
  grant.expiresAt =
      grant.createdAt.addingTimeInterval(static_cast<double>(accessSeconds(snapshot)));
  // One step of the suite, as a press of the same item in another process may run meanwhile.
  bool recorded = SoftUnblockGrantStore::suite().transaction([&] {
    // An item whose open still runs is already open (or about to be, once the monitor lifts
    // its shield); a second press must not spend another open on it.
    if (SoftUnblockGrantStore::isResourceGranted(resource, state->profileId, now)) return false;
    return SoftUnblockGrantStore::recordGrant(grant);
  });
  if (!recorded) return completion(ShieldActionResponse::close);

  try {
    SoftUnblockGrantScheduler::schedule(grant);
  } catch (const std::exception& error) {
    SoftUnblockGrantStore::releaseGrant(grant.id, grant.sessionId);
    logger().error(std::string("Failed to schedule a soft-unblock grant: ") + error.what());
  }
  // Closing also after a grant: the shield lifts when the monitor starts the grant's interval.
  completion(ShieldActionResponse::close);
}

void ShieldActionExtension::handle(ShieldAction action, const screentime::ApplicationToken& token,
                                   Completion completion) {
  handlePrimaryButton(action, SoftUnblockResource::application(token), completion);
}

void ShieldActionExtension::handle(ShieldAction, const screentime::WebDomainToken&,
                                   Completion completion) {
  completion(ShieldActionResponse::close);
}

void ShieldActionExtension::handle(ShieldAction action,
                                   const screentime::ActivityCategoryToken& token,
                                   Completion completion) {
  handlePrimaryButton(action, SoftUnblockResource::category(token), completion);
}

}  // namespace murvi
