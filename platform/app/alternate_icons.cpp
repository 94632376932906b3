#include "platform/app/alternate_icons.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/run_loop.h"

namespace platform::app {

using foundation::Json;

namespace {

std::vector<std::string>& declaredNames() {
  static std::vector<std::string> names;
  return names;
}

std::map<std::string, std::string>& declaredImages() {
  static std::map<std::string, std::string> images;
  return images;
}

std::filesystem::path iconFile() { return foundation::DeviceDirectory::system() / "app-icon.json"; }

Json decodeIconFile(const Json& j) {
  (void)foundation::deviceFileMember<bool>(j, "supportsAlternateIcons");
  (void)foundation::deviceFileMember<std::string>(j, "alternateIconName");
  (void)foundation::deviceFileMember<std::string>(j, "iconImage");
  return j;
}

// The kept icon, for a change to it: a file that does not read is refused
// (DeviceFileReadError) and left as it was.
Json readIconFile() {
  return foundation::readDeviceFile<Json>(iconFile(), decodeIconFile).value_or(Json::object());
}

// A file that does not read is named and counts as the primary icon on a device that supports
// changing it.
Json readIconFileOrNone() {
  return foundation::readDeviceFileOr<Json>(iconFile(), decodeIconFile, Json::object());
}

void writeIconFile(const Json& j) { foundation::writeFileAtomically(iconFile(), j.dump(2) + "\n"); }

}  // namespace

void AlternateIcons::declare(std::vector<std::string> names,
                             std::map<std::string, std::string> images) {
  declaredNames() = std::move(names);
  declaredImages() = std::move(images);
}

const std::vector<std::string>& AlternateIcons::declared() { return declaredNames(); }

bool AlternateIcons::supportsAlternateIcons() {
  auto j = readIconFileOrNone();
  auto supported = j.find("supportsAlternateIcons");
  return supported == j.end() || !supported->is_boolean() || supported->get<bool>();
}

std::optional<std::string> AlternateIcons::alternateIconName() {
  auto j = readIconFileOrNone();
  auto name = j.find("alternateIconName");
  if (name == j.end() || !name->is_string()) return std::nullopt;
  return name->get<std::string>();
}

std::optional<std::string> AlternateIcons::iconImage() {
  auto j = readIconFileOrNone();
  auto image = j.find("iconImage");
  if (!alternateIconName() || image == j.end() || !image->is_string()) return std::nullopt;
  return image->get<std::string>();
}

void AlternateIcons::setAlternateIconName(const std::optional<std::string>& name,
                                          Completion completion) {
  std::optional<std::string> error;
  const auto& names = declaredNames();
  if (!supportsAlternateIcons()) {
    error = "Alternate icons are not supported on this device.";
  } else if (name && std::find(names.begin(), names.end(), *name) == names.end()) {
    error = "The requested app icon is not available.";
  } else {
    // A kept icon file that does not read is not written over: the change fails with its
    // reason.
    try {
      auto j = readIconFile();
      if (name)
        j["alternateIconName"] = *name;
      else
        j.erase("alternateIconName");
      // The system keeps the icon's image with its name, for the home screen to draw.
      auto image = name ? declaredImages().find(*name) : declaredImages().end();
      if (image != declaredImages().end())
        j["iconImage"] = image->second;
      else
        j.erase("iconImage");
      writeIconFile(j);
      Application::shared().iconDidChange(name);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  foundation::RunLoop::main().post([completion = std::move(completion), error] {
    if (completion) completion(error);
  });
}

void AlternateIcons::setSupported(bool supported) {
  auto j = readIconFile();
  j["supportsAlternateIcons"] = supported;
  writeIconFile(j);
}

}  // namespace platform::app
