#pragma once
// The phone's light or dark appearance, a system setting kept in the device directory
// (system/appearance.json). The host draws the app's screen in it and tells the running
// program, whose screens read it as their colour scheme.

namespace platform::app {

class Appearance {
 public:
  // An absent or unreadable setting is light, as a new phone is.
  static bool isDark();
  static void setDark(bool dark);
};

}  // namespace platform::app
