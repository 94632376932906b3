#pragma once
// The small texts the profile form writes: durations in minutes, the count of chosen apps,
// and counts and cuts of user-perceived characters (a flag or an accented letter is one).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screentime/family_activity_selection.h"

namespace murvi {

// "45 min", "1h", "1h 30m".
std::string formatDurationMinutes(std::int64_t minutes);
// Categories, apps and web domains together: "3 items" (also "1 items").
std::string selectionItemCountText(const platform::screentime::FamilyActivitySelection& selection);
std::size_t selectionItemCount(const platform::screentime::FamilyActivitySelection& selection);

std::size_t userPerceivedCharacterCount(const std::string& text);
// The first `count` user-perceived characters of `text`.
std::string userPerceivedPrefix(const std::string& text, std::size_t count);

}  // namespace murvi
