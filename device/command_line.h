#pragma once
// murvi-device's commands, for people and scripts. Each works on the device directory in use
// (--device DIR, taken out before). A command whose programs are not built yet says so and
// fails; none pretends to have done what it could not.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date.h"

namespace murvi::device {

// `arguments` without the program name and the device argument. Returns the exit status.
int runCommandLine(const std::vector<std::string>& arguments, const std::filesystem::path& binDir,
                   std::ostream& out, std::ostream& err);

// "2025-01-06T09:00:00Z", "2025-01-06T10:00:00+01:00", or without a zone in local time
// ("2025-01-06T09:00", "2025-01-06 09:00:30"). nullopt for anything else.
std::optional<platform::foundation::Date> parseTime(const std::string& text);
// Local time with its offset: "2025-01-06T10:00:00+01:00".
std::string formatTime(platform::foundation::Date date);

}  // namespace murvi::device
