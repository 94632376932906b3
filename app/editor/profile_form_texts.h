#pragma once
// The counts the profile form needs beside the program's duration texts: chosen apps, and
// user-perceived characters (a flag or an accented letter is one). The texts themselves
// (formatDurationMinutes, selectionItemCountText) are the program's, from app/ui.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ui/duration_text.h"
#include "platform/screentime/family_activity_selection.h"

namespace murvi {

// Categories, apps and web domains together, as the app picker counts them against the limit.
std::size_t selectionItemCount(const platform::screentime::FamilyActivitySelection& selection);

std::size_t userPerceivedCharacterCount(const std::string& text);
// The first `count` user-perceived characters of `text`.
std::string userPerceivedPrefix(const std::string& text, std::size_t count);

}  // namespace murvi
