#include "platform/app/authorization_center.h"

#include "platform/app/application.h"
#include "platform/app/system_prompt.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

namespace {

using foundation::Json;

std::filesystem::path statePath() {
  return foundation::DeviceDirectory::system() / AuthorizationCenter::kFileName;
}

// The members of the kept state, each of its type; the others are kept as they are.
Json decodeState(const Json& j) {
  (void)foundation::deviceFileMember<std::string>(j, "status");
  (void)foundation::deviceFileMember<std::string>(j, "answer");
  (void)foundation::deviceFileMember<bool>(j, "asking");
  return j;
}

// The state kept, for a change to it: a file of another shape is refused (DeviceFileReadError)
// and left as it was, never written over.
Json readState() {
  return foundation::readDeviceFile<Json>(statePath(), decodeState).value_or(Json::object());
}

// The state for a reader that goes on without it (a screen drawn every frame, a prompt's
// watcher): a refused file is named on standard error and reads as none kept.
Json readStateOrNone() {
  return foundation::readDeviceFileOr<Json>(statePath(), decodeState, Json::object());
}

const foundation::DeviceFileCheck kStateCheck{
    "system/family_controls.json", [](const std::filesystem::path& path) {
      (void)foundation::readDeviceFile<Json>(path, decodeState);
    }};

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
  auto status = readStateOrNone().value("status", std::string());
  if (status == "approved") return AuthorizationStatus::approved;
  if (status == "denied") return AuthorizationStatus::denied;
  return AuthorizationStatus::notDetermined;
}

std::optional<AuthorizationError> AuthorizationCenter::requestAuthorization() {
  if (authorizationStatus() == AuthorizationStatus::approved) return std::nullopt;
  // A denied program asks again: the prompt shows again, as it does on the phone. The status
  // stays what the user decided last until this prompt is answered (or a decision in Settings
  // answers it first).
  try {
    setAsking(true);
    bool asked = SystemPrompt::ask(SystemPrompt::kScreenTime, [] { return !isAsking(); });
    if (!asked)
      setStatus(promptAnswer() ? AuthorizationStatus::approved : AuthorizationStatus::denied);
  } catch (const foundation::DeviceFileReadError& error) {
    return unreadable(error);
  }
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
  try {
    if (!Application::shared().hasSender()) {
      setStatus(promptAnswer() ? AuthorizationStatus::approved : AuthorizationStatus::denied);
    } else {
      setAsking(true);
    }
  } catch (const foundation::DeviceFileReadError& error) {
    completion(unreadable(error));
    return;
  }
  SystemPrompt::askThen(
      SystemPrompt::kScreenTime, [] { return !isAsking(); },
      [this, completion = std::move(completion)] { completion(outcome()); });
}

// Nothing can be asked or recorded over a kept state that does not read: the request fails
// with the file and why, and the file is left for the user to mend.
AuthorizationError AuthorizationCenter::unreadable(const std::exception& error) {
  return AuthorizationError{kErrorDomain, kUnavailable, error.what()};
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

bool AuthorizationCenter::isAsking() {
  // A prompt whose state does not read has no decision to read either: it goes on waiting
  // until the file is mended and a decision recorded in it.
  try {
    return readState().value("asking", false);
  } catch (const foundation::DeviceFileReadError& error) {
    foundation::reportRefusedDeviceFile(error);
    return true;
  }
}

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
  return readStateOrNone().value("answer", std::string("allow")) != "deny";
}

void AuthorizationCenter::setPromptAnswer(bool allow) {
  auto state = readState();
  state["answer"] = allow ? "allow" : "deny";
  writeState(state);
}

}  // namespace platform::app
