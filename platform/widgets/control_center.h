#pragma once
// Control Center's side of the control widgets: asking the system to read a control's value
// again. A reload is only a request, recorded for the host (WidgetReloadLog).

#include <string>

namespace platform::widgets {

class ControlCenter {
 public:
  static ControlCenter& shared();

  void reloadControls(const std::string& ofKind);
  void reloadAllControls();
};

}  // namespace platform::widgets
