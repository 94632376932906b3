#include "platform/app/reduce_motion.h"

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

namespace {
std::filesystem::path settingFile() {
  return foundation::DeviceDirectory::system() / "accessibility.json";
}
}  // namespace

bool ReduceMotion::isOn() {
  auto text = foundation::readFile(settingFile());
  if (!text) return false;
  auto j = foundation::Json::parse(*text, nullptr, false);
  if (!j.is_object()) return false;
  auto on = j.find("reduceMotion");
  return on != j.end() && on->is_boolean() && on->get<bool>();
}

void ReduceMotion::set(bool on) {
  foundation::writeFileAtomically(settingFile(),
                                  foundation::Json{{"reduceMotion", on}}.dump() + "\n");
}

}  // namespace platform::app
