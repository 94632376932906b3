/*
 * Forwards to the shared application object; callers get no result back.
 */
#include "app/unlock/open_app_settings.h"

#include "platform/app/application.h"

namespace murvi {

void openAppSettings() { platform::app::Application::shared().openSettings(); }

}  // namespace murvi
