/*
 * Builds the pause errors, one factory per case, composing the user's sentence from the profile
 * name where there is one. Fields a case does not use are left as empty strings.
 */
#include "core/strategies/pause_active_session_error.h"

namespace murvi {

PauseActiveSessionError PauseActiveSessionError::unsupportedStrategy(
    const std::string& profileName) {
  return {Case::unsupportedStrategy, profileName, "",
          profileName + " does not use a strategy that supports pausing."};
}

PauseActiveSessionError PauseActiveSessionError::alreadyPaused(const std::string& profileName) {
  return {Case::alreadyPaused, profileName, "", profileName + " is already paused."};
}

PauseActiveSessionError PauseActiveSessionError::breakActive(const std::string& profileName) {
  return {Case::breakActive, profileName, "",
          "End the active break before pausing " + profileName + "."};
}

PauseActiveSessionError PauseActiveSessionError::schedulingFailed(const std::string& profileName,
                                                                  const std::string& reason) {
  // For profile "Work" and reason "denied", what() reads "Could not pause Work: denied", while
  // reason() keeps just "denied".
  return {Case::schedulingFailed, profileName, reason,
          "Could not pause " + profileName + ": " + reason};
}

PauseActiveSessionError PauseActiveSessionError::noActiveSession() {
  return {Case::noActiveSession, "", "", "No active Murvi session to pause."};
}

}  // namespace murvi
