#include "device/shortcut_item_store.h"

#include "platform/app/shortcut_item.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {

namespace foundation = platform::foundation;

namespace {
std::filesystem::path storeFile() {
  return foundation::DeviceDirectory::system() / "shortcut-items.json";
}
}  // namespace

std::vector<platform::app::ShortcutItem> ShortcutItemStore::load() {
  auto text = foundation::readFile(storeFile());
  if (!text) return {};
  return foundation::decodeFromString<std::vector<platform::app::ShortcutItem>>(*text).value_or(
      std::vector<platform::app::ShortcutItem>{});
}

void ShortcutItemStore::save(const std::vector<platform::app::ShortcutItem>& items) {
  foundation::writeFileAtomically(storeFile(), foundation::encodeToString(items));
}

}  // namespace murvi::device
