#pragma once
// Every sheet, cover and alert flag of the home screen in one value, owned by the home screen
// and handed to its presentations as a binding. A flag goes back to false, an item to none,
// when what it shows is dismissed.

#include <optional>
#include <string>

#include "app/home/dashboard_insights_context.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct HomePresentationState {
  bool isProfileListPresent = false;
  bool showNewProfileView = false;
  bool showGuidedProfileCreationView = false;
  bool showStartProfilePicker = false;
  bool showDonationView = false;
  bool showSettingsView = false;
  bool showActiveProfileSessionView = false;
  BlockedProfiles::Ptr profileToEdit;
  BlockedProfiles::Ptr profileToShowStats;
  std::optional<DashboardInsightsContext> dashboardInsightsContext;
  // Kept after use: the last "navigate" link's profile until the next link replaces it.
  std::optional<platform::foundation::UUID> navigateToProfileId;
  bool showingAlert = false;
  std::string alertTitle;
  std::string alertMessage;

  // Title first, then message, then the flag.
  void showAlert(const std::string& title, const std::string& message) {
    alertTitle = title;
    alertMessage = message;
    showingAlert = true;
  }
};

}  // namespace murvi
