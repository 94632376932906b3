/*
 * Turns a reload policy into the small JSON object the host reads.
 */
#include "platform/widgets/timeline.h"

#include "platform/foundation/json_coding.h"

namespace platform::widgets {

void to_json(foundation::Json& j, const TimelineReloadPolicy& policy) {
  switch (policy.kind) {
    case TimelineReloadPolicy::Kind::atEnd:
      j = {{"kind", "atEnd"}};
      return;
    case TimelineReloadPolicy::Kind::never:
      j = {{"kind", "never"}};
      return;
    case TimelineReloadPolicy::Kind::after:
      j = {{"kind", "after"}};
      // An `after` policy that carries no date is written without the "date" member, not with a
      // null.
      if (policy.date) j["date"] = policy.date->timeIntervalSinceReferenceDate;
      return;
  }
}

}  // namespace platform::widgets
