/*
 * Carries a pause refusal as a case with its profile name and reason, beside the finished sentence
 * held by runtime_error. New errors come from the static factories, since the constructor is
 * private; that keeps case, fields and sentence in step. Callers can branch on errorCase() and
 * show what().
 */
#pragma once
// Why the running session cannot be paused. Thrown by the session controller for the pause
// intent; `what()` is the description the user sees.

#include <stdexcept>
#include <string>

namespace murvi {

class PauseActiveSessionError : public std::runtime_error {
 public:
  enum class Case {
    unsupportedStrategy,
    alreadyPaused,
    breakActive,
    schedulingFailed,
    noActiveSession
  };

  static PauseActiveSessionError unsupportedStrategy(const std::string& profileName);
  static PauseActiveSessionError alreadyPaused(const std::string& profileName);
  static PauseActiveSessionError breakActive(const std::string& profileName);
  static PauseActiveSessionError schedulingFailed(const std::string& profileName,
                                                  const std::string& reason);
  static PauseActiveSessionError noActiveSession();

  Case errorCase() const { return case_; }
  const std::string& profileName() const { return profileName_; }
  const std::string& reason() const { return reason_; }  // `schedulingFailed` only

  // Leaves what() out: the factories derive it from these three fields, so equal errors also carry
  // equal text.
  bool operator==(const PauseActiveSessionError& other) const {
    return case_ == other.case_ && profileName_ == other.profileName_ && reason_ == other.reason_;
  }

 private:
  // Not explicit, because the factories return braced lists, which an explicit constructor would
  // reject.
  PauseActiveSessionError(Case c, std::string name, std::string reason,
                          const std::string& description)
      : std::runtime_error(description),
        case_(c),
        profileName_(std::move(name)),
        reason_(std::move(reason)) {}
  Case case_;
  std::string profileName_;
  std::string reason_;
};

}  // namespace murvi
