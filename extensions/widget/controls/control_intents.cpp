// The widget extension's perform of the two control intents.
#include "core/strategies/break_control_intent.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/profile_control_intent.h"
#include "platform/intents/intent_result.h"

namespace murvi {

namespace {
// The system performs these in the app; reaching the extension's copy means the app was not
// there to do it.
[[noreturn]] void appUnavailable() { throw MurviControlError::appUnavailable(); }
}  // namespace

platform::intents::IntentResult BreakControlIntent::perform() { appUnavailable(); }
platform::intents::IntentResult ProfileControlIntent::perform() { appUnavailable(); }

}  // namespace murvi
