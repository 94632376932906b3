#pragma once
// Why a break of the running session cannot be taken. Thrown by the session controller and by
// the break control; `what()` is the description the user sees.

#include <stdexcept>
#include <string>

namespace murvi {

class BreakSessionError : public std::runtime_error {
 public:
  enum class Case {
    breaksUnavailable,
    pauseActive,
    allowanceExhausted,
    schedulingFailed,
    noActiveSession
  };

  static BreakSessionError breaksUnavailable(const std::string& profileName);
  static BreakSessionError pauseActive(const std::string& profileName);
  static BreakSessionError allowanceExhausted(const std::string& profileName);
  static BreakSessionError schedulingFailed(const std::string& reason);
  static BreakSessionError noActiveSession();

  Case errorCase() const { return case_; }
  // The profile name, or the reason of `schedulingFailed`; empty for `noActiveSession`.
  const std::string& payload() const { return payload_; }

  bool operator==(const BreakSessionError& other) const {
    return case_ == other.case_ && payload_ == other.payload_;
  }

 private:
  BreakSessionError(Case c, std::string payload, const std::string& description)
      : std::runtime_error(description), case_(c), payload_(std::move(payload)) {}
  Case case_;
  std::string payload_;
};

}  // namespace murvi
