#pragma once
// A widget's timeline: the entries a provider computed ahead, each drawn from its date on, and
// when the system should ask for the next timeline.

#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/widgets/widget_family.h"

namespace platform::widgets {

struct TimelineReloadPolicy {
  enum class Kind { atEnd, after, never };
  Kind kind = Kind::atEnd;
  std::optional<foundation::Date> date;  // for `after`

  static TimelineReloadPolicy atEnd() { return {}; }
  static TimelineReloadPolicy after(foundation::Date date) { return {Kind::after, date}; }
  static TimelineReloadPolicy never() { return {Kind::never, std::nullopt}; }

  bool operator==(const TimelineReloadPolicy&) const = default;
};

// {"kind":"after","date":...} as the host reads it.
void to_json(foundation::Json& j, const TimelineReloadPolicy& policy);

template <class Entry>
struct Timeline {
  std::vector<Entry> entries;
  TimelineReloadPolicy policy;
};

// What the system tells a provider about the request.
struct TimelineProviderContext {
  WidgetFamily family = WidgetFamily::systemSmall;
  bool isPreview = false;  // the widget gallery
  ui::Size displaySize;
};

}  // namespace platform::widgets
