/*
 * Splits UTF-8 into code points, classifies and lowercases characters, and counts the characters a
 * reader sees. Whole-text lowercasing and the cluster count both start from the decoded list, in
 * which malformed bytes stay as invalid points that each of them handles in its own way.
 * Classification asks the C library's locale and adds the ranges written here for what it leaves
 * out. The cluster count looks at the break classes of neighbouring points and keeps a little
 * state for emoji, flags and conjuncts, whose rules reach further back.
 */
#include "platform/foundation/unicode_text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <utility>

#include "platform/foundation/utf8_text.h"

namespace platform::foundation::unicode {

namespace {

// The C library's Unicode character classes and case mappings; null where the locale is
// missing, and then only ASCII is classified.
locale_t unicodeLocale() {
  // Made on first use and kept for the rest of the process. The calls ending in _l take it as an
  // argument, so the program's own locale is neither consulted nor changed.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

// Both ends of a range are included. The scan is linear, so the ranges need no particular order.
bool in(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](auto r) { return c >= r.first && c <= r.second; });
}

// Marks and numbers that the C library does not count as letters or digits.
bool isOtherMarkOrNumber(char32_t c) {
  // Through these ranges isAlphanumeric accepts characters such as the superscript two (U+00B2)
  // and the fraction one half (U+00BD).
  return in(
      c,
      {{0x0300, 0x036F},   {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
       {0x0670, 0x0670},   {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
       {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
       {0xE0100, 0xE01EF}, {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x2070, 0x2070},
       {0x2074, 0x2079},   {0x2080, 0x2089}, {0x2150, 0x215F}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
       {0x2776, 0x2793},   {0x3248, 0x324F}, {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF}});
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
    // A character is cased when at least one mapping changes it, so letters of scripts without
    // case, such as Hebrew, are not.
    return towlower_l(w, locale) != w || towupper_l(w, locale) != w;
  }
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Apostrophes, soft hyphens and combining marks do not end a word for the final sigma.
bool isCaseIgnorable(char32_t c) {
  return c == 0x27 || c == 0x2019 || c == 0xAD || c == 0xB7 || in(c, {{0x0300, 0x036F}});
}

// What the grapheme cluster rules tell apart. Extend also stands for the spacing marks: both
// join the character before them.
enum class Break {
  other,
  cr,
  lf,
  control,
  extend,
  zwj,
  regional,
  prepend,
  // The next five classes are Hangul: leading consonants, vowels, trailing consonants, and whole
  // syllables without and with a trailing consonant.
  l,
  v,
  t,
  lv,
  lvt,
  pictographic
};

bool isPictographic(char32_t c) {
  // The gaps at 0x1F1E6-0x1F1FF and 0x1F3FB-0x1F3FF are deliberate exclusions: regional indicators
  // pair up as flags, and skin tones extend the emoji before them.
  return in(c, {{0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},
                {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},
                {0x231A, 0x231B},   {0x2328, 0x2328},   {0x2388, 0x2388},   {0x23CF, 0x23CF},
                {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},
                {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x2767},
                {0x2794, 0x27BF},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},
                {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},
                {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F000, 0x1F0FF}, {0x1F10D, 0x1F10F},
                {0x1F12F, 0x1F12F}, {0x1F16C, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F18E, 0x1F18E},
                {0x1F191, 0x1F19A}, {0x1F1AD, 0x1F1E5}, {0x1F201, 0x1F20F}, {0x1F21A, 0x1F21A},
                {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A}, {0x1F23C, 0x1F23F}, {0x1F249, 0x1F3FA},
                {0x1F400, 0x1F53D}, {0x1F546, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F774, 0x1F77F},
                {0x1F7D5, 0x1F7FF}, {0x1F80C, 0x1F80F}, {0x1F848, 0x1F84F}, {0x1F85A, 0x1F85F},
                {0x1F888, 0x1F88F}, {0x1F8AE, 0x1F8FF}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
                {0x1F947, 0x1FAFF}, {0x1FC00, 0x1FFFD}});
}

// Letters that the viramas below join into one conjunct (Devanagari, Bengali, Gujarati, Oriya,
// Telugu and Malayalam).
bool isConjunctConsonant(char32_t c) {
  return in(
      c, {{0x0915, 0x0939}, {0x0958, 0x095F}, {0x0978, 0x097F}, {0x0995, 0x09A8}, {0x09AA, 0x09B0},
          {0x09B2, 0x09B2}, {0x09B6, 0x09B9}, {0x09DC, 0x09DD}, {0x09DF, 0x09DF}, {0x09F0, 0x09F1},
          {0x0A95, 0x0AA8}, {0x0AAA, 0x0AB0}, {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9}, {0x0AF9, 0x0AF9},
          {0x0B15, 0x0B28}, {0x0B2A, 0x0B30}, {0x0B32, 0x0B33}, {0x0B35, 0x0B39}, {0x0B5C, 0x0B5D},
          {0x0B5F, 0x0B5F}, {0x0B71, 0x0B71}, {0x0C15, 0x0C28}, {0x0C2A, 0x0C39}, {0x0C58, 0x0C5A},
          {0x0D15, 0x0D3A}});
}

bool isConjunctLinker(char32_t c) {
  // One virama for each of the six scripts whose consonants are listed above; a script added to
  // one function needs its entry in the other.
  return c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D;
}

Break breakClass(char32_t c) {
  // CR and LF are tested before the control range below, which contains them; classed as controls,
  // a CR LF pair would count as two clusters.
  if (c == 0x0D) return Break::cr;
  if (c == 0x0A) return Break::lf;
  if (c == 0x200D) return Break::zwj;
  // Joiners, skin tones, tag characters and the spacing marks that the C library files as
  // letters.
  if (c == 0x200C || in(c, {{0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xFF9E, 0xFF9F}}) ||
      c == 0x0E33 || c == 0x0EB3 || isMark(c)) {
    return Break::extend;
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E ||
      in(c, {{0x200B, 0x200B},
             {0x200E, 0x200F},
             {0x2028, 0x202E},
             {0x2060, 0x206F},
             {0xFEFF, 0xFEFF},
             {0xFFF0, 0xFFFB},
             {0xE0000, 0xE001F},
             {0xE0080, 0xE00FF}})) {
    return Break::control;
  }
  if (c >= 0x1F1E6 && c <= 0x1F1FF) return Break::regional;
  if (in(c, {{0x0600, 0x0605},
             {0x06DD, 0x06DD},
             {0x070F, 0x070F},
             {0x0890, 0x0891},
             {0x08E2, 0x08E2},
             {0x0D4E, 0x0D4E},
             {0x110BD, 0x110BD},
             {0x110CD, 0x110CD},
             {0x111C2, 0x111C3}})) {
    return Break::prepend;
  }
  if (in(c, {{0x1100, 0x115F}, {0xA960, 0xA97C}})) return Break::l;
  if (in(c, {{0x1160, 0x11A7}, {0xD7B0, 0xD7C6}})) return Break::v;
  if (in(c, {{0x11A8, 0x11FF}, {0xD7CB, 0xD7FB}})) return Break::t;
  // Syllables come in blocks of 28, the first without a trailing consonant: U+AC00 leaves
  // remainder 0 and is lv, U+AC01 leaves 1 and is lvt.
  if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? Break::lv : Break::lvt;
  if (isPictographic(c)) return Break::pictographic;
  return Break::other;
}

}  // namespace

// The points cover the text without gaps or overlap, so a caller can cut the original bytes at the
// begin and end of any of them.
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
      // C3 A9 gives 3 from the lead and 0x29 from the second byte: 3 << 6 | 0x29 = 0xE9. Leads C0
      // and C1 fall through to invalid, as they could only start overlong forms.
      more = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, c = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, c = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      // A second byte above 8F would pass U+10FFFF, the last code point.
      if (lead == 0xF4) hi = 0x8F;
    } else {
      p.valid = false;
    }
    for (int k = 0; p.valid && k < more; ++k) {
      // The offending byte is not consumed, so it is read again as a lead. E2 82 41 gives an
      // invalid point for the first two bytes and then a valid "A".
      if (i >= text.size() || s[i] < lo || s[i] > hi) {
        p.valid = false;
        break;
      }
      c = (c << 6) | (s[i++] & 0x3F);
      // Only the second byte can have a narrowed range; the bytes after it take the full one.
      lo = 0x80, hi = 0xBF;
    }
    // Zero is also the value of a real NUL character, so callers must look at valid and not at the
    // value.
    p.value = p.valid ? c : 0;
    p.end = i;
    out.push_back(p);
  }
  return out;
}

bool isWhiteSpace(char32_t c) {
  // The zero-width space U+200B is not in the set, so trimming leaves it in place.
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
  // ASCII is classified without the locale, which a program would otherwise open, map and read
  // for the colour texts it parses at start.
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (locale_t locale = unicodeLocale()) {
    if (iswalnum_l(static_cast<wint_t>(c), locale)) return true;
  }
  // Reached when the locale says no as well as when it is missing.
  return isOtherMarkOrNumber(c);
}

// The sigma rule needs its neighbours: a word of capital sigma, alpha, sigma gets an ordinary
// small sigma first, with no cased letter before it, and the final form last, with one before and
// none after.
std::string lowercased(std::string_view text) {
  auto points = codePoints(text);
  std::string out;
  // Only an estimate: a malformed byte grows from one byte to the three of U+FFFD, and U+0130 from
  // two to three.
  out.reserve(text.size());
  // Walks from a point in the direction of step, past case-ignorable characters, and tells whether
  // the first other one is cased. The end of the text and a malformed byte both answer no. The
  // index is signed so that a backward walk can reach -1 and stop.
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
      appendUtf8(out, 0xFFFD);
    } else if (p.value == 0x0130) {
      // A capital I with dot keeps its dot as a combining mark.
      appendUtf8(out, 'i');
      appendUtf8(out, 0x0307);
    } else if (p.value == 0x03A3 && casedAround(i, -1) && !casedAround(i, 1)) {
      appendUtf8(out, 0x03C2);  // a capital sigma ending a word becomes the final form
    } else {
      appendUtf8(out, lower(p.value));
    }
  }
  return out;
}

char32_t lowercased(char32_t c) { return lower(c); }

bool isUppercase(char32_t c) {
  if (locale_t locale = unicodeLocale()) return iswupper_l(static_cast<wint_t>(c), locale);
  return c >= 'A' && c <= 'Z';
}

bool isLetter(char32_t c) {
  if (locale_t locale = unicodeLocale()) return iswalpha_l(static_cast<wint_t>(c), locale);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isMark(char32_t c) {
  // Looked up once. wctype_l returns zero where the locale has no such class, and the ranges below
  // then decide alone.
  static const wctype_t combining =
      unicodeLocale() ? wctype_l("combining", unicodeLocale()) : wctype_t{};
  if (combining && iswctype_l(static_cast<wint_t>(c), combining, unicodeLocale())) return true;
  return in(c, {{0x0300, 0x036F},
                {0x1AB0, 0x1AFF},
                {0x1DC0, 0x1DFF},
                {0x20D0, 0x20FF},
                {0xFE00, 0xFE0F},
                {0xFE20, 0xFE2F},
                {0xE0100, 0xE01EF}});
}

std::size_t graphemeClusterCount(std::string_view text) {
  std::size_t count = 0;
  Break previous = Break::control;
  bool first = true;
  // After a pictograph and any extenders: whether a ZWJ just followed it (it then joins the
  // next pictograph), and how many regional indicators in a row, for pairing flags.
  bool pictographSequence = false, joinedPictograph = false;
  std::size_t regionalRun = 0;
  // After a consonant and its marks: whether a virama among them links it to the next consonant.
  bool conjunct = false, linked = false;
  for (const CodePoint& p : codePoints(text)) {
    // A malformed point stands as U+FFFD with class other, so it normally counts as one cluster
    // and can still carry combining marks.
    const char32_t value = p.valid ? p.value : 0xFFFD;
    const Break current = p.valid ? breakClass(p.value) : Break::other;
    bool joins = false;
    // The first point starts a cluster whatever it is, so the initial value of previous is not
    // consulted.
    if (!first) {
      using B = Break;
      if (previous == B::cr && current == B::lf) {
        joins = true;
      } else if (previous == B::control || previous == B::cr || previous == B::lf ||
                 current == B::control || current == B::cr || current == B::lf) {
        // Decided before the extend and prepend rules, so a combining mark after a line break
        // starts a cluster of its own.
        joins = false;
      } else if (previous == B::l &&
                 (current == B::l || current == B::v || current == B::lv || current == B::lvt)) {
        // Hangul parts build one syllable: U+1100, U+1161, U+11A8 are l, v, t and count once.
        joins = true;
      } else if ((previous == B::lv || previous == B::v) && (current == B::v || current == B::t)) {
        joins = true;
      } else if ((previous == B::lvt || previous == B::t) && current == B::t) {
        joins = true;
      } else if (current == B::extend || current == B::zwj || previous == B::prepend) {
        joins = true;
      } else if (linked && isConjunctConsonant(value)) {
        // Joins U+0937 to U+0915 when the virama U+094D between them was classed as extend.
        joins = true;
      } else if (previous == B::zwj && current == B::pictographic && joinedPictograph) {
        // U+1F468, U+200D, U+1F469 count once. After a plain letter and a ZWJ the flag is unset,
        // and the pictograph starts a new cluster.
        joins = true;
      } else if (previous == B::regional && current == B::regional) {
        // The run counts the indicators before this one. For four in a row it is 0, 1, 2, 3, so
        // the second and fourth join and two flags are counted.
        joins = regionalRun % 2 == 1;
      }
    }
    if (!joins) ++count;
    first = false;
    // From here the state moves on for the next point; it must not be updated earlier, as the
    // rules above read it as the previous point left it.
    if (current == Break::pictographic) {
      pictographSequence = true;
    } else if (current != Break::extend && current != Break::zwj) {
      // Extenders and ZWJ keep the sequence alive, so a skin tone may stand between an emoji and
      // its ZWJ.
      pictographSequence = false;
    }
    joinedPictograph = pictographSequence && current == Break::zwj;
    if (isConjunctConsonant(value)) {
      conjunct = true, linked = false;
    } else if (conjunct && (current == Break::extend || current == Break::zwj)) {
      // Once a virama is seen, later marks do not undo the link; a new consonant starts again
      // unlinked.
      linked = linked || isConjunctLinker(value);
    } else {
      conjunct = false, linked = false;
    }
    regionalRun = current == Break::regional ? regionalRun + 1 : 0;
    previous = current;
  }
  return count;
}

}  // namespace platform::foundation::unicode
