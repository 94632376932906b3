#pragma once
// Control Center's side of the control widgets: asking the system to read a control's value
// again. A reload is only a request, recorded for the host (WidgetReloadLog).

#include <string>
#include <vector>

namespace platform::widgets {

class ControlCenter {
 public:
  static ControlCenter& shared();

  void reloadControls(const std::string& ofKind);
  // The controls of several kinds, asked for in one request to the system.
  void reloadControlsOfKinds(const std::vector<std::string>& kinds);
  void reloadAllControls();
};

}  // namespace platform::widgets
