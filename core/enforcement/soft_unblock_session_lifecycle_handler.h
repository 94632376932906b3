#pragma once
// Keeps the temporary-access bookkeeping in step with the running session: every session start
// begins from an empty store (and stops every grant interval), a temporary-access session gets
// a fresh allowance, and an ending session takes its grants and allowance with it.

#include <functional>
#include <string>

#include "core/model/blocking_session_lifecycle_context.h"

namespace murvi {

class SoftUnblockSessionLifecycleHandler : public BlockingSessionLifecycleHandler {
 public:
  // The two interval actions; the defaults stop the grant intervals through the scheduler.
  std::function<void()> stopAllScheduledGrants;
  std::function<void(const std::string& sessionId)> stopScheduledGrantsForSession;

  SoftUnblockSessionLifecycleHandler();
  SoftUnblockSessionLifecycleHandler(std::function<void()> stopAll,
                                     std::function<void(const std::string&)> stopForSession);

  void sessionStarted(const BlockingSessionLifecycleContext& context) override;
  void sessionEnded(const BlockingSessionLifecycleContext& context) override;
};

}  // namespace murvi
