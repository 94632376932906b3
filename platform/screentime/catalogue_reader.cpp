/*
 * Parses the catalogue text in one forward pass, with at_ moving towards end_ and each step either
 * consuming what it expects or returning false. A false from any depth travels up to read, which
 * drops the partly filled result and returns nullopt, so no step has to undo its work or restore
 * at_. The nesting runs from catalogue through records and record to text, which copies plain
 * ASCII in runs and passes escapes and multi-byte characters to character.
 */
#include "platform/screentime/catalogue_reader.h"

#include <array>
#include <type_traits>
#include <utility>

namespace platform::screentime {

namespace {

// The order of the names is the order in which categoryFromTexts and appFromTexts use the values,
// so a change here needs the same change there.
constexpr const char* kCategoryFields[] = {"identifier", "name"};
constexpr const char* kAppFields[] = {"bundleIdentifier", "name", "category"};
// Sizes the seen array in record; it has to grow with the longest field list, which the
// static_assert in records enforces.
constexpr std::size_t kMostFields = 3;

AppCategory categoryFromTexts(std::string* texts) {
  return {std::move(texts[0]), std::move(texts[1])};
}
InstalledApp appFromTexts(std::string* texts) {
  return {std::move(texts[0]), std::move(texts[1]), std::move(texts[2])};
}

}  // namespace

std::optional<InstalledApps> CatalogueReader::read(std::string_view text) {
  InstalledApps out;
  CatalogueReader reader(text);
  if (!reader.catalogue(out)) return std::nullopt;
  return out;
}

// A member's name and its colon, with the space around them.
bool CatalogueReader::memberName(std::string& key) {
  skipSpace();
  if (!text(key)) return false;
  skipSpace();
  if (!take(':')) return false;
  skipSpace();
  return true;
}

bool CatalogueReader::catalogue(InstalledApps& out) {
  skipSpace();
  if (!take('{')) return false;
  bool categories = false, apps = false;
  std::string key;
  do {
    if (!memberName(key)) return false;
    // A member named twice is left to the general decoder, which keeps the last one.
    if (key == "categories" && !categories) {
      categories = true;
      if (!records(out.categories, kCategoryFields)) return false;
    } else if (key == "apps" && !apps) {
      apps = true;
      if (!records(out.apps, kAppFields)) return false;
    } else {
      return false;
    }
    skipSpace();
  } while (take(','));
  if (!take('}')) return false;
  skipSpace();
  // Both lists must have appeared, and nothing but white space may follow the closing brace.
  return categories && apps && at_ == end_;
}

template <class Record, std::size_t N>
bool CatalogueReader::records(std::vector<Record>& out, const char* const (&fields)[N]) {
  static_assert(N <= kMostFields);
  if (!take('[')) return false;
  skipSpace();
  // An empty list ends here, because the loop below demands at least one record. That also makes a
  // trailing comma fail: after it, record finds ']' where it needs '{'.
  if (take(']')) return true;
  do {
    skipSpace();
    std::string texts[N];
    if (!record(fields, N, texts)) return false;
    if constexpr (std::is_same_v<Record, AppCategory>) {
      out.push_back(categoryFromTexts(texts));
    } else {
      out.push_back(appFromTexts(texts));
    }
    skipSpace();
  } while (take(','));
  return take(']');
}

// Members may come in any order: each value goes to the index of its name in fields, so
// {"name":"B","identifier":"a"} gives values[0] = "a" and values[1] = "B". A text member with a
// name not in fields is read and dropped.
bool CatalogueReader::record(const char* const* fields, std::size_t count, std::string* values) {
  if (!take('{')) return false;
  std::array<bool, kMostFields> seen{};
  skipSpace();
  if (!take('}')) {
    std::string key, value;
    do {
      if (!memberName(key)) return false;
      // Members of other kinds are left to the general decoder (a wrong kind fails there).
      if (!text(value)) return false;
      for (std::size_t i = 0; i < count; ++i) {
        if (key != fields[i]) continue;
        // A repeated required member declines the whole text.
        if (seen[i]) return false;
        seen[i] = true;
        // The moved-from value is reused in the next round, which works because text clears its
        // output first.
        values[i] = std::move(value);
        break;
      }
      skipSpace();
    } while (take(','));
    if (!take('}')) return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!seen[i]) return false;
  }
  return true;
}

// Expects at_ on the opening quote and leaves it just past the closing one. For "a\/b" it appends
// the run a, lets character add the slash, then appends the run b, giving a/b.
bool CatalogueReader::text(std::string& out) {
  if (!take('"')) return false;
  out.clear();
  while (at_ < end_) {
    const char* run = at_;
    while (at_ < end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20 &&
           static_cast<unsigned char>(*at_) < 0x80) {
      ++at_;
    }
    out.append(run, at_);
    // The input ended inside the string. This test must come before *at_ is read below.
    if (at_ == end_) return false;
    if (*at_ == '"') {
      ++at_;
      return true;
    }
    if (!character(out)) return false;
  }
  return false;
}

// One escape or one multi-byte character. A control character, a \u escape and anything that is
// not well-formed UTF-8 decline.
bool CatalogueReader::character(std::string& out) {
  const auto c = static_cast<unsigned char>(*at_);
  if (c == '\\') {
    if (end_ - at_ < 2) return false;
    switch (at_[1]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        return false;
    }
    at_ += 2;
    return true;
  }
  // The well-formed sequences: no overlong forms, no surrogates, nothing past U+10FFFF.
  std::ptrdiff_t continuation = 0;
  // Only the second byte's range depends on the first byte. E0 80 would be an overlong form, ED A0
  // would start a surrogate and F4 90 would lie past U+10FFFF; the narrowed bounds below exclude
  // these.
  unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the first
  if (c >= 0xC2 && c <= 0xDF) {
    continuation = 1;
  } else if (c == 0xE0) {
    continuation = 2;
    low = 0xA0;
  } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
    continuation = 2;
  } else if (c == 0xED) {
    continuation = 2;
    high = 0x9F;
  } else if (c == 0xF0) {
    continuation = 3;
    low = 0x90;
  } else if (c >= 0xF1 && c <= 0xF3) {
    continuation = 3;
  } else if (c == 0xF4) {
    continuation = 3;
    high = 0x8F;
  } else {
    // Reached by control characters, stray continuation bytes, C0 and C1, and F5 and above.
    return false;
  }
  // The first byte and all its continuation bytes must lie before end_, otherwise the loop below
  // would read past the text.
  if (end_ - at_ <= continuation) return false;
  for (std::ptrdiff_t i = 1; i <= continuation; ++i) {
    const auto b = static_cast<unsigned char>(at_[i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return false;
  }
  out.append(at_, at_ + continuation + 1);
  at_ += continuation + 1;
  return true;
}

void CatalogueReader::skipSpace() {
  while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
}

// Moves on only when c matches, so a failed attempt can be followed by a test for another
// character at the same place.
bool CatalogueReader::take(char c) {
  if (at_ == end_ || *at_ != c) return false;
  ++at_;
  return true;
}

}  // namespace platform::screentime
