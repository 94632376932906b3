#pragma once
// Decides when to ask the system for the rating prompt: at most once per app version, and only
// after the user has started or stopped sessions from the home screen at least three times.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/observable.h"

namespace murvi {

class RatingManager : public platform::ui::Observable {
 public:
  static constexpr const char* kLaunchCountKey = "launchCount";
  static constexpr const char* kLastVersionPromptedKey = "lastVersionPromptedForReview";
  static constexpr std::int64_t kStartsBeforeReview = 3;

  platform::ui::Published<bool> shouldRequestReview{this, false};

  std::int64_t launchCount() const;
  void setLaunchCount(std::int64_t count);
  std::optional<std::string> lastVersionPromptedForReview() const;

  void checkForReview();
  void requestReview();
};

}  // namespace murvi
