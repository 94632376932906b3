#include "platform/app/appearance.h"

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

namespace {
std::filesystem::path settingFile() {
  return foundation::DeviceDirectory::system() / "appearance.json";
}
}  // namespace

// A setting that does not read is named and counts as light, the phone's default.
bool Appearance::isDark() {
  return foundation::readDeviceFileOr<bool>(
      settingFile(),
      [](const foundation::Json& j) {
        return foundation::deviceFileMember<bool>(j, "dark").value_or(false);
      },
      false);
}

void Appearance::setDark(bool dark) {
  foundation::writeFileAtomically(settingFile(), foundation::Json{{"dark", dark}}.dump() + "\n");
}

}  // namespace platform::app
