#pragma once
// The home-screen quick actions the app registered, kept by the system across the app's
// launches (system/shortcut-items.json), so the home screen offers them while the app is not
// running and a quick action can launch it.

#include <vector>

namespace platform::app {
struct ShortcutItem;
}  // namespace platform::app

namespace murvi::device {

class ShortcutItemStore {
 public:
  // The stored items; none when nothing was stored or the file does not decode.
  static std::vector<platform::app::ShortcutItem> load();
  static void save(const std::vector<platform::app::ShortcutItem>& items);
};

}  // namespace murvi::device
