/*
 * Turns the authorization status and the profile list into the published alerts and keeps the open
 * selection in step with them. A refresh builds the list, publishes it, then checks the selection
 * against it by id. Whether an alert's action may run is worked out separately, from the profiles
 * passed in at that moment.
 */
#include "app/home/alerts_manager.h"

namespace murvi {

using platform::app::AuthorizationStatus;

AlertsManager& AlertsManager::shared() {
  static AlertsManager manager;
  return manager;
}

HomeAlert AlertsManager::screenTimeAccessAlert() {
  return HomeAlert{.type = HomeAlert::AlertType::screenTimeAccess(),
                   .title = "Screen Time access needed",
                   .message = "Blocking is paused until access is restored.",
                   .detailMessage =
                       "Murvi needs Screen Time access to block apps and websites. Grant access "
                       "again to restore blocking.",
                   .primaryActionTitle = "Allow Screen Time Access",
                   .iconName = "exclamationmark.shield.fill"};
}

// The alert carries the profile's id and copies of its name, not the profile itself. A renamed
// profile therefore shows its old name until the next refresh.
HomeAlert AlertsManager::makeScheduleAlert(const BlockedProfiles& profile) {
  return HomeAlert{
      .type = HomeAlert::AlertType::scheduleOutOfSync(profile.id()),
      .title = "Schedule needs repair",
      .message = profile.name() + "'s schedule is not running.",
      .detailMessage =
          profile.name() +
          "'s schedule is saved, but iOS is no longer monitoring it. This usually can happen "
          "when you combine murvi with other blocking apps, it is recommended to turn those apps "
          "off.",
      .primaryActionTitle = "Fix Schedule",
      .iconName = "calendar.badge.exclamationmark"};
}

void AlertsManager::refreshAlerts(const std::vector<BlockedProfiles::Ptr>& profiles,
                                  AuthorizationStatus authorizationStatus) {
  // Filled locally and assigned once, so observers see the finished list and no half-built one.
  std::vector<HomeAlert> list;
  if (authorizationStatus != AuthorizationStatus::approved) list.push_back(screenTimeAccessAlert());
  for (const auto& profile : profiles) {
    if (profile && profile->isScheduleOutOfSync()) list.push_back(makeScheduleAlert(*profile));
  }
  alerts = std::move(list);
  // Has to follow the assignment, because it reads the published list. If the open alert is for a
  // schedule that is back in sync, the new list lacks its id and the selection is cleared.
  validateSelectedAlert();
}

void AlertsManager::validateSelectedAlert() {
  auto selected = selectedAlert.get();
  if (!selected) return;
  auto id = selected->id();
  for (const auto& alert : alerts.get()) {
    // The stored alert stays as it was selected, texts included.
    if (alert.id() == id) return;
  }
  selectedAlert = std::nullopt;
}

// Skips null entries and returns null when no profile has the id, so callers must check the
// result.
BlockedProfiles::Ptr AlertsManager::findProfile(const platform::foundation::UUID& profileId,
                                                const std::vector<BlockedProfiles::Ptr>& profiles) {
  for (const auto& profile : profiles) {
    if (profile && profile->id() == profileId) return profile;
  }
  return nullptr;
}

std::optional<std::string> AlertsManager::disabledReason(
    const HomeAlert& alert, const std::vector<BlockedProfiles::Ptr>& profiles, bool isBlocking) {
  auto* schedule = alert.schedule();
  // An alert that concerns no schedule has no condition to meet, so its action may run even during
  // a blocking session.
  if (!schedule) return std::nullopt;
  if (!findProfile(schedule->profileId, profiles))
    return "The affected profile could not be found.";
  if (isBlocking) return "Stop the active profile before repairing this schedule.";
  return std::nullopt;
}

}  // namespace murvi
