#include "app/shell/murvi_app_delegate.h"

#include "app/shell/murvi_scene_delegate.h"
#include "app/shell/quick_action_manager.h"

namespace murvi {

platform::app::SceneConfiguration MurviAppDelegate::configurationForConnectingSceneSession(
    const platform::app::SceneSession& session,
    const platform::app::SceneConnectionOptions& options) const {
  // Ignored: whether the item was taken; the home screen starts a taken one once it has loaded.
  if (options.shortcutItem)
    (void)QuickActionManager::shared().handleShortcutItem(*options.shortcutItem);
  return {std::nullopt, session.role, MurviSceneDelegate::kClassName};
}

}  // namespace murvi
