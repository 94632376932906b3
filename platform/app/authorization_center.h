#pragma once
// Screen Time authorization of this app for the individual user. The device keeps the status
// in its system folder ("system/family_controls.json": {"status": ..., "answer": ..., "asking":
// true while a prompt shows}), so the host and tests can see and set it. A request when the status
// is not yet approved shows the system's prompt (SystemPrompt) and waits for the user's decision;
// where no one can be asked (no host, or a host without a page) the device's "answer" decides it
// ("allow", the default, or "deny").

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace platform::app {

enum class AuthorizationStatus { notDetermined, denied, approved };

struct AuthorizationError {
  std::string domain;
  long code = 0;
  std::string localizedDescription;
};

class AuthorizationCenter {
 public:
  static constexpr const char* kFileName = "family_controls.json";
  static constexpr const char* kErrorDomain = "FamilyControls.FamilyControlsError";
  // The system cannot ask (its record of the user's decisions does not read).
  static constexpr long kUnavailable = 1;
  // The user declined the prompt.
  static constexpr long kAuthorizationCanceled = 5;

  static AuthorizationCenter& shared();

  AuthorizationStatus authorizationStatus() const;
  // nullopt on success; the prompt's refusal otherwise (the status is then denied). Waits for
  // the user's answer: never on the main thread, whose run loop would stand still meanwhile.
  std::optional<AuthorizationError> requestAuthorization();
  // The same without waiting, as the phone's own request is: `completion` gets the outcome on
  // the main run loop once the user answered (at once where no one can be asked).
  void requestAuthorization(std::function<void(std::optional<AuthorizationError>)> completion);

  // The device's side (the host, tests). A kept state of the wrong shape is named by the
  // readers and left as it is: the setters then throw foundation::DeviceFileReadError.
  // Records the user's decision; it answers the prompt if one is showing.
  static void setStatus(AuthorizationStatus status);
  // Whether a prompt waits for the user's decision.
  static bool isAsking();
  static void setAsking(bool asking);
  static void setPromptAnswer(bool allow);
  static bool promptAnswer();

 private:
  std::optional<AuthorizationError> outcome() const;
  static AuthorizationError unreadable(const std::exception& error);
};

}  // namespace platform::app
