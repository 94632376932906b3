#pragma once
// The phone's Reduce Motion accessibility setting, kept in the device directory
// (system/accessibility.json). The host tells the running program, whose screens read it as
// their reduce-motion environment value and draw what each says under it.

namespace platform::app {

class ReduceMotion {
 public:
  // An absent or unreadable setting is off, as on a new phone.
  static bool isOn();
  static void set(bool on);
};

}  // namespace platform::app
