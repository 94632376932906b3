#include "core/enforcement/session_lifecycle_hooks.h"

#include <exception>

#include "core/enforcement/soft_unblock_session_lifecycle_handler.h"
#include "platform/foundation/console.h"

namespace murvi {

void runSessionStartedHook(const BlockingSessionLifecycleContext& context) {
  try {
    SoftUnblockSessionLifecycleHandler().sessionStarted(context);
  } catch (const std::exception& e) {
    // Ignored: the session runs without temporary-access bookkeeping.
    platform::foundation::printErrorLine(std::string("Session start hook failed: ") + e.what());
  }
}

void runSessionEndedHook(const BlockingSessionLifecycleContext& context) {
  try {
    SoftUnblockSessionLifecycleHandler().sessionEnded(context);
  } catch (const std::exception& e) {
    // Ignored: the next session start clears whatever was left.
    platform::foundation::printErrorLine(std::string("Session end hook failed: ") + e.what());
  }
}

}  // namespace murvi
