/*
 * Keeps the count and the last prompted version in the user defaults, and checkForReview tests
 * both before it asks. It reads the count but never raises it; that is left to callers of
 * setLaunchCount.
 */
#include "app/shell/rating_manager.h"

#include "platform/app/application.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {

using platform::foundation::UserDefaults;

std::int64_t RatingManager::launchCount() const {
  return UserDefaults::standard().integer(kLaunchCountKey);
}

void RatingManager::setLaunchCount(std::int64_t count) {
  UserDefaults::standard().set(kLaunchCountKey, count);
}

std::optional<std::string> RatingManager::lastVersionPromptedForReview() const {
  return UserDefaults::standard().string(kLastVersionPromptedKey);
}

void RatingManager::checkForReview() {
  auto version = platform::app::Application::bundleShortVersion();
  auto last = lastVersionPromptedForReview();
  if (last && *last == version) return;
  // A count of 2 stops here and 3 goes on. The version is not recorded on this path, so a later
  // check can still ask.
  if (launchCount() < kStartsBeforeReview) return;
  shouldRequestReview = true;
  // Recorded before asking: a request that finds no active scene still counts for this version.
  UserDefaults::standard().set(kLastVersionPromptedKey, version);
  requestReview();
}

void RatingManager::requestReview() { platform::app::Application::shared().requestReview(); }

}  // namespace murvi
