#pragma once
// What the session controller needs of the Live Activity: start (or update) it for a session,
// send break and pause changes, end it. The app shell's LiveActivityManager provides it and is
// handed to the controller at launch; core never reaches into the app. None of the operations
// throws or returns anything.

#include <memory>

namespace murvi {

class BlockedProfileSession;

class LiveActivityService {
 public:
  virtual ~LiveActivityService() = default;
  virtual void startActivity(const std::shared_ptr<BlockedProfileSession>& session) = 0;
  virtual void updateBreakState(const std::shared_ptr<BlockedProfileSession>& session) = 0;
  virtual void updatePauseState(const std::shared_ptr<BlockedProfileSession>& session) = 0;
  virtual void endActivity() = 0;
  // Sends a fresh content state for the running session (after a change of look).
  virtual void updateActivity(const std::shared_ptr<BlockedProfileSession>& session) {
    (void)session;
  }
};

}  // namespace murvi
