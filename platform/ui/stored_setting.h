#pragma once
// Reading and writing one setting of the defaults for ctx.appStorage: the stored value with
// the platform's conversions, or the screen's default when the key is absent.

#include <cstdint>
#include <string>

#include "platform/foundation/data.h"
#include "platform/foundation/date.h"

namespace platform::foundation {
class UserDefaults;
}  // namespace platform::foundation

namespace platform::ui {

bool readSetting(foundation::UserDefaults& store, const std::string& key, bool fallback);
int readSetting(foundation::UserDefaults& store, const std::string& key, int fallback);
std::int64_t readSetting(foundation::UserDefaults& store, const std::string& key,
                         std::int64_t fallback);
double readSetting(foundation::UserDefaults& store, const std::string& key, double fallback);
std::string readSetting(foundation::UserDefaults& store, const std::string& key,
                        const std::string& fallback);
foundation::Date readSetting(foundation::UserDefaults& store, const std::string& key,
                             foundation::Date fallback);
foundation::Data readSetting(foundation::UserDefaults& store, const std::string& key,
                             const foundation::Data& fallback);

void writeSetting(foundation::UserDefaults& store, const std::string& key, bool value);
void writeSetting(foundation::UserDefaults& store, const std::string& key, int value);
void writeSetting(foundation::UserDefaults& store, const std::string& key, std::int64_t value);
void writeSetting(foundation::UserDefaults& store, const std::string& key, double value);
void writeSetting(foundation::UserDefaults& store, const std::string& key,
                  const std::string& value);
void writeSetting(foundation::UserDefaults& store, const std::string& key, foundation::Date value);
void writeSetting(foundation::UserDefaults& store, const std::string& key,
                  const foundation::Data& value);

// The standard store of the current device, and a number that moves with every change of
// `store` (for the runtime's checks).
foundation::UserDefaults& standardDefaults();
std::string settingsSourceKey(foundation::UserDefaults& store);
std::uint64_t settingsVersion(foundation::UserDefaults& store);

}  // namespace platform::ui
