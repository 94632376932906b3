#include "platform/app/authorization_center.h"

#include "platform/app/application.h"
#include "platform/app/system_prompt.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

namespace {

using foundation::Json;

std::filesystem::path statePath() {
  return foundation::DeviceDirectory::system() / AuthorizationCenter::kFileName;
}

Json readState() {
  auto text = foundation::readFile(statePath());
  if (!text) return Json::object();
  auto j = Json::parse(*text, nullptr, false);
  return j.is_object() ? j : Json::object();
}

void writeState(const Json& state) {
  std::filesystem::create_directories(statePath().parent_path());
  foundation::writeFileAtomically(statePath(), state.dump());
}

const char* name(AuthorizationStatus status) {
  switch (status) {
    case AuthorizationStatus::approved:
      return "approved";
    case AuthorizationStatus::denied:
      return "denied";
    case AuthorizationStatus::notDetermined:
      break;
  }
  return "notDetermined";
}

}  // namespace

AuthorizationCenter& AuthorizationCenter::shared() {
  static AuthorizationCenter center;
  return center;
}

AuthorizationStatus AuthorizationCenter::authorizationStatus() const {
  auto state = readState();
  auto status = state.value("status", std::string());
  if (status == "approved") return AuthorizationStatus::approved;
  if (status == "denied") return AuthorizationStatus::denied;
  return AuthorizationStatus::notDetermined;
}

std::optional<AuthorizationError> AuthorizationCenter::requestAuthorization() {
  if (authorizationStatus() == AuthorizationStatus::approved) return std::nullopt;
  // A denied program asks again: the prompt shows again, as it does on the phone. The status
  // stays what the user decided last until this prompt is answered (or a decision in Settings
  // answers it first).
  setAsking(true);
  bool asked = SystemPrompt::ask(SystemPrompt::kScreenTime, [] { return !isAsking(); });
  if (!asked)
    setStatus(promptAnswer() ? AuthorizationStatus::approved : AuthorizationStatus::denied);
  return outcome();
}

void AuthorizationCenter::requestAuthorization(
    std::function<void(std::optional<AuthorizationError>)> completion) {
  if (authorizationStatus() == AuthorizationStatus::approved) {
    completion(std::nullopt);
    return;
  }
  // As above: the status stays the user's last decision while the prompt shows, and any
  // decision (the prompt's or one made in Settings) answers it.
  if (!Application::shared().hasSender()) {
    setStatus(promptAnswer() ? AuthorizationStatus::approved : AuthorizationStatus::denied);
  } else {
    setAsking(true);
  }
  SystemPrompt::askThen(
      SystemPrompt::kScreenTime, [] { return !isAsking(); },
      [this, completion = std::move(completion)] { completion(outcome()); });
}

std::optional<AuthorizationError> AuthorizationCenter::outcome() const {
  if (authorizationStatus() == AuthorizationStatus::approved) return std::nullopt;
  return AuthorizationError{kErrorDomain, kAuthorizationCanceled,
                            "Murvi was not allowed to use Screen Time, so it cannot block apps. "
                            "Allow it here, or in Settings under Screen Time."};
}

void AuthorizationCenter::setStatus(AuthorizationStatus status) {
  auto state = readState();
  state["status"] = name(status);
  // Any decision answers the prompt that was showing.
  state.erase("asking");
  writeState(state);
}

bool AuthorizationCenter::isAsking() { return readState().value("asking", false); }

void AuthorizationCenter::setAsking(bool asking) {
  auto state = readState();
  if (asking) {
    state["asking"] = true;
  } else {
    state.erase("asking");
  }
  writeState(state);
}

bool AuthorizationCenter::promptAnswer() {
  return readState().value("answer", std::string("allow")) != "deny";
}

void AuthorizationCenter::setPromptAnswer(bool allow) {
  auto state = readState();
  state["answer"] = allow ? "allow" : "deny";
  writeState(state);
}

}  // namespace platform::app
