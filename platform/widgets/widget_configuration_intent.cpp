/*
 * Lets a configuration intent be performed like another, answering with a default result.
 */
#include "platform/widgets/widget_configuration_intent.h"

#include "platform/intents/intent_result.h"

namespace platform::widgets {

intents::IntentResult WidgetConfigurationIntent::perform() {
  return intents::IntentResult::result();
}

}  // namespace platform::widgets
