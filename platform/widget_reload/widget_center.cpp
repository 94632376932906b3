/*
 * Records requests for fresh widget timelines in the shared reload log, and keeps no state of its
 * own.
 */
#include "platform/widget_reload/widget_center.h"

#include "platform/widget_reload/widget_reload_log.h"

namespace platform::widgets {

WidgetCenter& WidgetCenter::shared() {
  static WidgetCenter center;
  return center;
}

void WidgetCenter::reloadTimelines(const std::string& ofKind) {
  WidgetReloadLog::append(ReloadRequest::Target::timeline, ofKind);
}

void WidgetCenter::reloadAllTimelines() {
  // A missing kind stands for every widget.
  WidgetReloadLog::append(ReloadRequest::Target::timeline, std::nullopt);
}

}  // namespace platform::widgets
