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

std::optional<std::string> ProfileName::problem(std::string_view name) {
  auto count = length(name);
  if (count <= kMaximumLength) return std::nullopt;
  return "A profile name has at most " + std::to_string(kMaximumLength) +
         " characters; this one has " + std::to_string(count) + ".";
}

}  // namespace murvi
