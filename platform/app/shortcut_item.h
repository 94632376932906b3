#pragma once
// A home-screen quick action as the app registers it and as the system hands it back when the
// user chooses it.

#include <optional>
#include <string>

#include "platform/foundation/json_coding.h"

namespace platform::app {

struct ShortcutItem {
  std::string type;
  std::string localizedTitle;
  std::optional<std::string> localizedSubtitle;
  std::string iconType;  // a system icon name ("play"); empty for none
  foundation::Json userInfo = foundation::Json::object();
  bool operator==(const ShortcutItem&) const = default;
};

void to_json(foundation::Json& j, const ShortcutItem& item);
void from_json(const foundation::Json& j, ShortcutItem& item);

}  // namespace platform::app
