#pragma once
// The system's record of widget and control reload requests (system/widgets.sqlite). Every
// program of a device appends here; the host reads it to ask the widget extension again.
// It models only that a reload was asked for: the system decides when the provider runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date.h"

namespace platform::widgets {

struct ReloadRequest {
  enum class Target { control, timeline };

  std::int64_t id = 0;  // grows with every request of the device
  Target target = Target::timeline;
  std::optional<std::string> kind;  // absent: every kind of the target
  foundation::Date requestedAt;     // the device clock when asked

  bool operator==(const ReloadRequest&) const = default;
};

const char* targetName(ReloadRequest::Target target);  // "control" or "timeline"

class WidgetReloadLog {
 public:
  static void append(ReloadRequest::Target target, const std::optional<std::string>& kind);
  // One request per kind, in order, written in one commit of the log: a program that asks for
  // several kinds at once pays for one write, and the host never sees only some of them.
  static void append(ReloadRequest::Target target, const std::vector<std::string>& kinds);
  // The requests with an id above `afterId`, oldest first.
  static std::vector<ReloadRequest> requests(std::int64_t afterId = 0);
};

}  // namespace platform::widgets
