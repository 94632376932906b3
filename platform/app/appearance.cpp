#include "platform/app/appearance.h"

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

namespace {
std::filesystem::path settingFile() {
  return foundation::DeviceDirectory::system() / "appearance.json";
}
}  // namespace

bool Appearance::isDark() {
  auto text = foundation::readFile(settingFile());
  if (!text) return false;
  auto j = foundation::Json::parse(*text, nullptr, false);
  return j.is_object() && j.value("dark", false) == true;
}

void Appearance::setDark(bool dark) {
  foundation::writeFileAtomically(settingFile(), foundation::Json{{"dark", dark}}.dump() + "\n");
}

}  // namespace platform::app
