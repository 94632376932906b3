/*
 * Passes a chosen quick action to the shared QuickActionManager and reports its verdict through
 * the completion handler, which may be empty.
 */
#include "app/shell/murvi_scene_delegate.h"

#include "app/shell/quick_action_manager.h"
#include "platform/app/shortcut_item.h"

namespace murvi {

void MurviSceneDelegate::performActionForShortcutItem(
    const platform::app::ShortcutItem& item,
    const std::function<void(bool)>& completionHandler) const {
  bool handled = QuickActionManager::shared().handleShortcutItem(item);
  if (completionHandler) completionHandler(handled);
}

}  // namespace murvi
