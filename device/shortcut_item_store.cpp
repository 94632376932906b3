/*
 * Keeps the quick actions as one JSON file in the device's system directory. Nothing stays in
 * memory: each load reads the file again, and each save replaces the whole list.
 */
#include "device/shortcut_item_store.h"

#include "platform/app/shortcut_item.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {

namespace foundation = platform::foundation;

namespace {
std::filesystem::path storeFile() {
  return foundation::DeviceDirectory::system() / "shortcut-items.json";
}
}  // namespace

// A file that does not read is named and counts as no quick actions.
std::vector<platform::app::ShortcutItem> ShortcutItemStore::load() {
  using Items = std::vector<platform::app::ShortcutItem>;
  return foundation::readDeviceFileOr<Items>(storeFile(), foundation::coding::decodeValue<Items>,
                                             Items{});
}

void ShortcutItemStore::save(const std::vector<platform::app::ShortcutItem>& items) {
  // Written atomically, so a reader finds the old list or the new one, not a half-written file.
  foundation::writeFileAtomically(storeFile(), foundation::encodeToString(items));
}

}  // namespace murvi::device
