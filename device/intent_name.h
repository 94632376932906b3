#pragma once
// The intent a name typed on the phone's Shortcuts panel runs. Shortcuts lists the app's
// shortcuts and actions by their titles ("Session Info", "Get Active Session Info"), and a
// user types what it lists: such a title runs the intent it stands for. Not a search: the
// title must be the one listed, in any case.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json_fwd.h"

namespace murvi::device {

// Whether `name` can be an intent's type name ("GetActiveSessionInfoIntent"): letters, digits
// and underscores, not starting with a digit. A title has spaces, and is never one.
bool isIntentTypeName(std::string_view name);

// The intent of the shortcut or action titled `typed` in the app's list (its "shortcuts" and
// "actions", as the app answers the phone's question for them); none when nothing listed has
// that title. Spaces around either are not counted.
std::optional<std::string> intentTitled(const platform::foundation::Json& listed,
                                        std::string_view typed);

}  // namespace murvi::device
