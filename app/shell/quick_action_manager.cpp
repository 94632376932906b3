/*
 * Writes profiles out as quick actions and reads a chosen one back. shortcutItem stores the UUID
 * as text under kProfileIdKey, and handleShortcutItem parses that text into pendingProfileId, so
 * both must keep to the same type and key.
 */
#include "app/shell/quick_action_manager.h"

#include "platform/app/application.h"

namespace murvi {

using platform::app::Application;
using platform::app::ShortcutItem;
using platform::foundation::UUID;

QuickActionManager& QuickActionManager::shared() {
  // Never released: the delegates and the home screen may reach it at any time.
  static auto* manager = new QuickActionManager();
  return *manager;
}

ShortcutItem QuickActionManager::shortcutItem(const ProfileSnapshot& profile) {
  ShortcutItem item;
  item.type = kStartProfileType;
  item.localizedTitle = "Start " + profile.name;
  item.iconType = "play";
  item.userInfo = platform::foundation::Json{{kProfileIdKey, profile.id.uuidString()}};
  return item;
}

void QuickActionManager::updateShortcutItems(const std::vector<ProfileSnapshot>& profiles) {
  std::vector<ShortcutItem> items;
  for (const auto& profile : profiles) {
    // Profiles past the system's limit get no action, so the order of the list decides which ones
    // do.
    if (items.size() == Application::kMaxShortcutItems) break;
    items.push_back(shortcutItem(profile));
  }
  Application::shared().setShortcutItems(std::move(items));
}

bool QuickActionManager::handleShortcutItem(const ShortcutItem& item) {
  if (item.type != kStartProfileType) return false;
  auto entry = item.userInfo.find(kProfileIdKey);
  // A missing key or a value that is not text is refused before the text is read.
  if (entry == item.userInfo.end() || !entry->is_string()) return false;
  auto id = UUID::fromString(entry->get<std::string>());
  if (!id) return false;
  // Replaces a pending profile that has not been cleared yet: the latest action wins.
  pendingProfileId = *id;
  return true;
}

}  // namespace murvi
