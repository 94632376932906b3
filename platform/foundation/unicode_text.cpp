#include "platform/foundation/unicode_text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <utility>

namespace platform::foundation::unicode {

namespace {

// The C library's Unicode character classes and case mappings; null where the locale is
// missing, and then only ASCII is classified.
locale_t unicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

bool in(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](auto r) { return c >= r.first && c <= r.second; });
}

// Marks and numbers that the C library does not count as letters or digits.
bool isOtherMarkOrNumber(char32_t c) {
  return in(
      c,
      {{0x0300, 0x036F},   {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
       {0x0670, 0x0670},   {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
       {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
       {0xE0100, 0xE01EF}, {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x2070, 0x2070},
       {0x2074, 0x2079},   {0x2080, 0x2089}, {0x2150, 0x215F}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
       {0x2776, 0x2793},   {0x3248, 0x324F}, {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF}});
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t lower(char32_t c) {
  if (locale_t locale = unicodeLocale()) {
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
  }
  return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

bool isCased(char32_t c) {
  if (locale_t locale = unicodeLocale()) {
    auto w = static_cast<wint_t>(c);
    return towlower_l(w, locale) != w || towupper_l(w, locale) != w;
  }
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Apostrophes, soft hyphens and combining marks do not end a word for the final sigma.
bool isCaseIgnorable(char32_t c) {
  return c == 0x27 || c == 0x2019 || c == 0xAD || c == 0xB7 || in(c, {{0x0300, 0x036F}});
}

}  // namespace

std::vector<CodePoint> codePoints(std::string_view text) {
  std::vector<CodePoint> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    CodePoint p;
    p.begin = i;
    unsigned char lead = s[i++];
    int more = 0;
    char32_t c = 0;
    // The allowed range of the second byte excludes overlong forms and surrogates.
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead < 0x80) {
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, c = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, c = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      p.valid = false;
    }
    for (int k = 0; p.valid && k < more; ++k) {
      if (i >= text.size() || s[i] < lo || s[i] > hi) {
        p.valid = false;
        break;
      }
      c = (c << 6) | (s[i++] & 0x3F);
      lo = 0x80, hi = 0xBF;
    }
    p.value = p.valid ? c : 0;
    p.end = i;
    out.push_back(p);
  }
  return out;
}

bool isWhiteSpace(char32_t c) {
  return in(c, {{0x09, 0x0D},
                {0x20, 0x20},
                {0x85, 0x85},
                {0xA0, 0xA0},
                {0x1680, 0x1680},
                {0x2000, 0x200A},
                {0x2028, 0x2029},
                {0x202F, 0x202F},
                {0x205F, 0x205F},
                {0x3000, 0x3000}});
}

bool isAlphanumeric(char32_t c) {
  if (locale_t locale = unicodeLocale()) {
    if (iswalnum_l(static_cast<wint_t>(c), locale)) return true;
  } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    return true;
  }
  return isOtherMarkOrNumber(c);
}

std::string lowercased(std::string_view text) {
  auto points = codePoints(text);
  std::string out;
  out.reserve(text.size());
  auto casedAround = [&](std::size_t at, int step) {
    for (auto k = static_cast<std::ptrdiff_t>(at) + step;
         k >= 0 && k < static_cast<std::ptrdiff_t>(points.size()); k += step) {
      const auto& p = points[static_cast<std::size_t>(k)];
      if (p.valid && isCaseIgnorable(p.value)) continue;
      return p.valid && isCased(p.value);
    }
    return false;
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    if (!p.valid) {
      append(out, 0xFFFD);
    } else if (p.value == 0x0130) {
      // A capital I with dot keeps its dot as a combining mark.
      append(out, 'i');
      append(out, 0x0307);
    } else if (p.value == 0x03A3 && casedAround(i, -1) && !casedAround(i, 1)) {
      append(out, 0x03C2);  // a capital sigma ending a word becomes the final form
    } else {
      append(out, lower(p.value));
    }
  }
  return out;
}

}  // namespace platform::foundation::unicode
