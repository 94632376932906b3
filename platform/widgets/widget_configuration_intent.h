#pragma once
// The intent behind a configurable widget's settings: the system shows its parameters when the
// user edits the widget, keeps the chosen values per placed widget and hands the filled-in
// intent to the timeline provider with every request. Performing one does nothing.

#include "platform/intents/app_intent.h"

namespace platform::widgets {

class WidgetConfigurationIntent : public intents::AppIntent {
 public:
  intents::IntentResult perform() override;
};

}  // namespace platform::widgets
