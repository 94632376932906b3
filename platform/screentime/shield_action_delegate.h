#pragma once
// Answers the buttons of the blocking screen. The system calls one override per press and
// waits for the completion, which must be called exactly once.

#include <functional>

#include "platform/screentime/token.h"

namespace platform::screentime {

enum class ShieldAction { primaryButtonPressed, secondaryButtonPressed };

// close: dismiss the shielded app; defer: keep the screen and ask again later; none: keep the
// screen as it is.
enum class ShieldActionResponse { none, close, defer };

const char* shieldActionResponseName(ShieldActionResponse response);

class ShieldActionDelegate {
 public:
  using Completion = std::function<void(ShieldActionResponse)>;
  virtual ~ShieldActionDelegate() = default;

  virtual void handle(ShieldAction, const ApplicationToken&, Completion completion) {
    completion(ShieldActionResponse::close);
  }
  virtual void handle(ShieldAction, const WebDomainToken&, Completion completion) {
    completion(ShieldActionResponse::close);
  }
  virtual void handle(ShieldAction, const ActivityCategoryToken&, Completion completion) {
    completion(ShieldActionResponse::close);
  }
};

}  // namespace platform::screentime
