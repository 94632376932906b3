/*
 * Builds the break errors, each pairing a case and payload with the sentence shown to the user.
 * Equality ignores the sentence: two allowanceExhausted errors for the same profile name are
 * equal.
 */
#include "core/strategies/break_session_error.h"

namespace murvi {

BreakSessionError BreakSessionError::breaksUnavailable(const std::string& profileName) {
  return {Case::breaksUnavailable, profileName,
          "A break is not available for " + profileName +
              ". Check its break settings and blocking strategy."};
}

BreakSessionError BreakSessionError::pauseActive(const std::string& profileName) {
  return {Case::pauseActive, profileName,
          "End the active pause before taking a break from " + profileName + "."};
}

BreakSessionError BreakSessionError::allowanceExhausted(const std::string& profileName) {
  return {Case::allowanceExhausted, profileName, "No break time remains for " + profileName + "."};
}

BreakSessionError BreakSessionError::schedulingFailed(const std::string& reason) {
  // With the reason "limit reached", payload() returns just those words, while what() puts the
  // fixed sentence in front of them.
  return {Case::schedulingFailed, reason, "Could not schedule the end of the break: " + reason};
}

BreakSessionError BreakSessionError::noActiveSession() {
  return {Case::noActiveSession, "", "Start a Murvi session before taking a break."};
}

}  // namespace murvi
