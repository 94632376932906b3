#pragma once
// Several settings written as one change of the device's managed-settings database.

#include <functional>

namespace platform::screentime {

// Runs `body`, whose assignments to managed settings (of any named store) are written together
// when it returns: other processes see all of them or none, and the database file takes one
// write instead of one per setting. When `body` throws, none of them is written. Other threads
// of this process wait until it ends; a call from inside `body` joins it.
void writeManagedSettingsTogether(const std::function<void()>& body);

}  // namespace platform::screentime
