#pragma once
// How the system connects the app's window scene: the session being connected, what the launch
// brought along (the home-screen quick action it came from), and the configuration the
// application delegate answers with, which names the class of the scene's delegate.

#include <optional>
#include <string>

#include "platform/app/shortcut_item.h"

namespace platform::app {

struct SceneSession {
  static constexpr const char* kWindowApplicationRole = "UIWindowSceneSessionRoleApplication";
  std::string role = kWindowApplicationRole;
  bool operator==(const SceneSession&) const = default;
};

struct SceneConnectionOptions {
  std::optional<ShortcutItem> shortcutItem;
  bool operator==(const SceneConnectionOptions&) const = default;
};

struct SceneConfiguration {
  std::optional<std::string> name;
  std::string sessionRole;
  std::string delegateClass;
  bool operator==(const SceneConfiguration&) const = default;
};

}  // namespace platform::app
