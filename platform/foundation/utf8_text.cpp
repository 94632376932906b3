#include "platform/foundation/utf8_text.h"

#include <cstdint>

namespace platform::foundation {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence at `i`, or 0 with `subpart` set to the number of
// bytes that form the maximal ill-formed prefix (at least one).
std::size_t sequenceAt(std::string_view s, std::size_t i, std::size_t& subpart) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t lead = byte(i);
  subpart = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) return 0;
    std::uint8_t c = byte(i + k);
    bool fits = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    if (!fits) return 0;
    subpart = k + 1;
  }
  return length;
}

}  // namespace

std::string replacingInvalidUtf8(std::string_view bytes) {
  std::string out;
  std::size_t copied = 0;  // bytes of `bytes` already in `out`
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t subpart = 0;
    if (std::size_t length = sequenceAt(bytes, i, subpart)) {
      i += length;
      continue;
    }
    if (out.empty()) out.reserve(bytes.size() + 2);
    out.append(bytes.substr(copied, i - copied));
    out.append(kReplacement);
    i += subpart;
    copied = i;
  }
  if (copied == 0) return std::string(bytes);
  out.append(bytes.substr(copied));
  return out;
}

}  // namespace platform::foundation
