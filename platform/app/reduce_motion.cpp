#include "platform/app/reduce_motion.h"

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

namespace {
std::filesystem::path settingFile() {
  return foundation::DeviceDirectory::system() / "accessibility.json";
}
}  // namespace

// A setting that does not read is named and counts as off, the phone's default.
bool ReduceMotion::isOn() {
  return foundation::readDeviceFileOr<bool>(
      settingFile(),
      [](const foundation::Json& j) {
        return foundation::deviceFileMember<bool>(j, "reduceMotion").value_or(false);
      },
      false);
}

void ReduceMotion::set(bool on) {
  foundation::writeFileAtomically(settingFile(),
                                  foundation::Json{{"reduceMotion", on}}.dump() + "\n");
}

}  // namespace platform::app
