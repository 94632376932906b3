#pragma once
// The home-screen widgets' side: asking the system for fresh timelines. A reload is only a
// request, recorded for the host (WidgetReloadLog).

#include <string>

namespace platform::widgets {

class WidgetCenter {
 public:
  static WidgetCenter& shared();

  void reloadTimelines(const std::string& ofKind);
  void reloadAllTimelines();
};

}  // namespace platform::widgets
