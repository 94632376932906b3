#pragma once
// Why a Control Center control (or the profile-stop intent) could not do what was asked.
// `what()` is the description the user sees.

#include <stdexcept>
#include <string>

namespace murvi {

class MurviControlError : public std::runtime_error {
 public:
  enum class Case {
    actionFailed,
    appUnavailable,
    profileUnavailable,
    anotherProfileActive,
    backgroundStopDisabled,
    sessionChanged
  };

  // The message is the description, unchanged.
  static MurviControlError actionFailed(const std::string& message);
  static MurviControlError appUnavailable();
  static MurviControlError profileUnavailable();
  static MurviControlError anotherProfileActive();
  static MurviControlError backgroundStopDisabled();
  static MurviControlError sessionChanged();

  Case errorCase() const { return case_; }
  const std::string& message() const { return message_; }  // `actionFailed` only

  bool operator==(const MurviControlError& other) const {
    return case_ == other.case_ && message_ == other.message_;
  }

 private:
  MurviControlError(Case c, std::string message, const std::string& description)
      : std::runtime_error(description), case_(c), message_(std::move(message)) {}
  Case case_;
  std::string message_;
};

}  // namespace murvi
