#pragma once
// The window scene's delegate: a home-screen quick action chosen while the program runs or is
// suspended reaches the shared quick-action manager here, and the system learns whether it was
// taken.

#include <functional>

namespace platform::app {
struct ShortcutItem;
}  // namespace platform::app

namespace murvi {

class MurviSceneDelegate {
 public:
  static constexpr const char* kClassName = "MurviSceneDelegate";

  // Calls `completionHandler` with true only for a start-profile item with a valid profile UUID.
  void performActionForShortcutItem(const platform::app::ShortcutItem& item,
                                    const std::function<void(bool)>& completionHandler) const;
};

}  // namespace murvi
