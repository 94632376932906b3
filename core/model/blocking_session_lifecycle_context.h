#pragma once
// What the session start and end hooks know of the session concerned, taken from the snapshots
// of its profile and of the session itself.

#include <optional>
#include <string>

#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct BlockingSessionLifecycleContext {
  std::optional<std::string> strategyId;
  std::optional<platform::foundation::Data> strategyData;
  std::string sessionId;
  platform::foundation::UUID profileId;
  platform::foundation::Date startedAt;

  bool operator==(const BlockingSessionLifecycleContext&) const = default;
};

// Called over a session's life: `sessionStarted` once it exists, `sessionEnded` when it ends.
class BlockingSessionLifecycleHandler {
 public:
  virtual ~BlockingSessionLifecycleHandler() = default;
  virtual void sessionStarted(const BlockingSessionLifecycleContext& context) = 0;
  virtual void sessionEnded(const BlockingSessionLifecycleContext& context) = 0;
};

}  // namespace murvi
