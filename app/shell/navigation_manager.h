#pragma once
// Turns a link opened in the program into a pending request for the home screen: a "profile"
// link starts, stops or switches that profile, a "navigate" link opens the start-profile picker
// on it. Only the path counts; the home screen acts on the values and clears them.

#include <optional>
#include <string>

#include "platform/ui/observable.h"

namespace murvi {

class NavigationManager : public platform::ui::Observable {
 public:
  platform::ui::Published<std::optional<std::string>> profileId{this, std::nullopt};
  platform::ui::Published<std::optional<std::string>> link{this, std::nullopt};
  platform::ui::Published<std::optional<std::string>> navigateToProfileId{this, std::nullopt};

  // Links of another form, or text that is no URL, change nothing.
  void handleLink(const std::string& url);
  void clear();
};

}  // namespace murvi
