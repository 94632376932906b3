#pragma once
// System symbol names mapped to glyphs of the Fork Awesome icon font (Debian package
// fonts-fork-awesome), which the HTML renderer draws symbols with. Unmapped names are shown
// as their name, so a missing glyph is visible rather than silently blank.

#include <optional>
#include <string>

namespace platform::ui {

// The glyph's code point, or nullopt for a name without a glyph.
std::optional<char32_t> symbolGlyph(const std::string& systemName);

}  // namespace platform::ui
