#include "core/model/profile_name.h"

#include <cstdint>

namespace murvi {

namespace {

// The code point at `at` and the bytes it takes; an ill-formed byte stands for itself.
std::pair<std::uint32_t, std::size_t> decode(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t size = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  if (size == 0 || at + size > text.size()) return {0xFFFD, 1};
  std::uint32_t cp = size == 1 ? lead : lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  return {cp, size};
}

bool breaksLine(std::uint32_t cp) {
  return cp == '\t' || cp == '\n' || cp == '\v' || cp == '\f' || cp == '\r' || cp == 0x85 ||
         cp == 0x2028 || cp == 0x2029;
}

bool invisibleControl(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||
         // Arabic letter mark, left-to-right and right-to-left marks.
         cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         // Embeddings, overrides and their pop; isolates and theirs.
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Characters that take no room on screen: joiners and non-joiners, zero-width spaces, the word
// joiner and invisible operators, the byte-order mark, the soft hyphen, variation selectors and
// tag characters.
bool zeroWidth(std::uint32_t cp) {
  return cp == 0x00AD || cp == 0x034F || cp == 0x180E || (cp >= 0x200B && cp <= 0x200D) ||
         (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0xE0000 && cp <= 0xE0FFF);
}

}  // namespace

std::string ProfileName::cleaned(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (std::size_t at = 0; at < typed.size();) {
    auto [cp, size] = decode(typed, at);
    if (breaksLine(cp)) {
      out += ' ';
    } else if (!invisibleControl(cp)) {
      out.append(typed.substr(at, size));
    }
    at += size;
  }
  return out;
}

std::size_t ProfileName::length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) at += decode(text, at).second;
  return count;
}

std::optional<std::string> ProfileName::problem(std::string_view typed) {
  bool visible = typed.empty();
  for (std::size_t at = 0; at < typed.size() && !visible;) {
    auto [cp, size] = decode(typed, at);
    visible = !breaksLine(cp) && !invisibleControl(cp) && !zeroWidth(cp);
    at += size;
  }
  if (!visible) return std::string("Name your profile.");
  auto count = length(cleaned(typed));
  if (count <= kMaximumLength) return std::nullopt;
  return "A profile name has at most " + std::to_string(kMaximumLength) +
         " characters; this one has " + std::to_string(count) + ".";
}

}  // namespace murvi
