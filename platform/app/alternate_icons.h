#pragma once
// The app's home-screen icon as the system keeps it: the primary icon or one of the alternate
// icons the bundle declares. The choice lives in the device directory (system/app-icon.json),
// not with the app; a change answers later, on the main run loop, as the phone's does, and the
// host hears of it to redraw the home screen.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::app {

class AlternateIcons {
 public:
  // The alternate icons of the bundle's icon settings, with the image each one draws on the
  // home screen (its icon file) where the bundle names one.
  static void declare(std::vector<std::string> names,
                      std::map<std::string, std::string> images = {});
  static const std::vector<std::string>& declared();

  // Whether the device lets apps change their icon (a device may say no in its file).
  static bool supportsAlternateIcons();
  // The alternate icon in use; absent for the primary icon.
  static std::optional<std::string> alternateIconName();
  // The image the home screen draws for the icon in use; absent for the primary icon.
  static std::optional<std::string> iconImage();

  // Absent `name` restores the primary icon. `completion` gets the error's description, or
  // nothing on success.
  using Completion = std::function<void(std::optional<std::string> error)>;
  static void setAlternateIconName(const std::optional<std::string>& name, Completion completion);

  // The device's answer to whether icons may change (tests and the host).
  static void setSupported(bool supported);
};

}  // namespace platform::app
