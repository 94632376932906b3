/*
 * Records requests to reload controls in the shared reload log, and keeps no state of its own.
 */
#include "platform/widget_reload/control_center.h"

#include "platform/widget_reload/widget_reload_log.h"

namespace platform::widgets {

ControlCenter& ControlCenter::shared() {
  static ControlCenter center;
  return center;
}

void ControlCenter::reloadControls(const std::string& ofKind) {
  WidgetReloadLog::append(ReloadRequest::Target::control, ofKind);
}

void ControlCenter::reloadControlsOfKinds(const std::vector<std::string>& kinds) {
  // Adds one row per kind; an empty list adds none.
  WidgetReloadLog::append(ReloadRequest::Target::control, kinds);
}

void ControlCenter::reloadAllControls() {
  // A missing kind stands for every control.
  WidgetReloadLog::append(ReloadRequest::Target::control, std::nullopt);
}

}  // namespace platform::widgets
