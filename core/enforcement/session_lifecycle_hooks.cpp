#include "core/enforcement/session_lifecycle_hooks.h"

#include <exception>
#include <iostream>

#include "core/enforcement/soft_unblock_session_lifecycle_handler.h"

namespace murvi {

void runSessionStartedHook(const BlockingSessionLifecycleContext& context) {
  try {
    SoftUnblockSessionLifecycleHandler().sessionStarted(context);
  } catch (const std::exception& e) {
    // Ignored: the session runs without temporary-access bookkeeping.
    std::cerr << "Session start hook failed: " << e.what() << std::endl;
  }
}

void runSessionEndedHook(const BlockingSessionLifecycleContext& context) {
  try {
    SoftUnblockSessionLifecycleHandler().sessionEnded(context);
  } catch (const std::exception& e) {
    // Ignored: the next session start clears whatever was left.
    std::cerr << "Session end hook failed: " << e.what() << std::endl;
  }
}

}  // namespace murvi
