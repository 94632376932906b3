#pragma once
// Shows this program's page in the system Settings app: the one way out of a refused camera
// or notification permission, shared by the code scanner's access screen and the profile
// editor's notification settings.

namespace murvi {

void openAppSettings();

}  // namespace murvi
