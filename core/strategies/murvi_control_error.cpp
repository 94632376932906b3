/*
 * Builds the control errors, one factory per case, pairing each case with the text that what()
 * returns. Outside actionFailed the message field stays empty, so equality between those errors
 * comes down to the case.
 */
#include "core/strategies/murvi_control_error.h"

namespace murvi {

MurviControlError MurviControlError::actionFailed(const std::string& message) {
  // The text goes in twice: once for message(), which equality compares, and once for what().
  return {Case::actionFailed, message, message};
}
MurviControlError MurviControlError::appUnavailable() {
  return {Case::appUnavailable, "", "Open Murvi and try the control again."};
}
MurviControlError MurviControlError::profileUnavailable() {
  return {Case::profileUnavailable, "",
          "Choose an existing Murvi profile in this control's settings."};
}
MurviControlError MurviControlError::anotherProfileActive() {
  return {Case::anotherProfileActive, "", "Another Murvi profile is already active."};
}
MurviControlError MurviControlError::backgroundStopDisabled() {
  return {Case::backgroundStopDisabled, "",
          "Background stops are disabled for this profile. Stop it in Murvi."};
}
MurviControlError MurviControlError::sessionChanged() {
  return {Case::sessionChanged, "", "The active session has changed. Try the control again."};
}

}  // namespace murvi
