#include "platform/foundation/json_reader.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/utf8_text.h"

namespace platform::foundation {

namespace {

// Deep enough for any record; a damaged or hostile text nested deeper would exhaust the stack.
constexpr int kMaxDepth = 1000;

class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool document(Json& out) {
    if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0) at_ += 3;
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return at_ == end_;
  }

 private:
  void skipSpace() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end_ - at_) < w.size() || std::memcmp(at_, w.data(), w.size()))
      return false;
    at_ += w.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        out = true;
        return word("true");
      case 'f':
        out = false;
        return word("false");
      case 'n':
        out = nullptr;
        return word("null");
      default:
        return number(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    std::string name;
    return items('}', [&] {
      if (at_ == end_ || *at_ != '"') return false;
      name.clear();
      if (!string(name)) return false;
      skipSpace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      skipSpace();
      return value(members[name], depth);
    });
  }

  bool array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = Json::array();
    auto& elements = out.get_ref<Json::array_t&>();
    return items(']', [&] { return value(elements.emplace_back(), depth); });
  }

  // The comma-separated items of an object or array up to `close`, `at_` on its opening
  // bracket; `item` reads one, starting on its first character.
  template <class Item>
  bool items(char close, Item&& item) {
    ++at_;
    skipSpace();
    if (at_ < end_ && *at_ == close) {
      ++at_;
      return true;
    }
    for (;;) {
      if (!item()) return false;
      skipSpace();
      if (at_ == end_) return false;
      if (*at_ == close) {
        ++at_;
        return true;
      }
      if (*at_ != ',') return false;
      ++at_;
      skipSpace();
    }
  }

  // A text in quotes, `at_` on the opening one. Runs of plain ASCII are appended at once.
  bool string(std::string& out) {
    ++at_;
    for (;;) {
      const char* run = at_;
      while (at_ < end_) {
        const auto c = static_cast<unsigned char>(*at_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++at_;
      }
      out.append(run, at_);
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c < 0x20 || !utf8(out)) {
        return false;
      }
    }
  }

  bool escape(std::string& out) {
    if (end_ - at_ < 2) return false;
    const char c = at_[1];
    at_ += 2;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return codePoint(out);
      default:
        return false;
    }
  }

  int hex4() {
    if (end_ - at_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = at_[i];
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return -1;
      }
      v = v * 16 + d;
    }
    at_ += 4;
    return v;
  }

  // After "\u": four hex digits, and a low surrogate's escape after a high one.
  bool codePoint(std::string& out) {
    int cp = hex4();
    if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      const int low = hex4();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, static_cast<char32_t>(cp));
    return true;
  }

  // One UTF-8 sequence of the well-formed ranges (no overlong forms, surrogates or values past
  // U+10FFFF), `at_` on its first byte.
  bool utf8(std::string& out) {
    const auto first = static_cast<unsigned char>(*at_);
    int more;
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      more = 1;
    } else if (first >= 0xE0 && first <= 0xEF) {
      more = 2;
      if (first == 0xE0) low = 0xA0;
      if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      more = 3;
      if (first == 0xF0) low = 0x90;
      if (first == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - at_ <= more) return false;
    for (int i = 1; i <= more; ++i) {
      const auto c = static_cast<unsigned char>(at_[i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    out.append(at_, more + 1);
    at_ += more + 1;
    return true;
  }

  bool digits() {
    const char* start = at_;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    return at_ > start;
  }

  // A number as the library reads it: a whole one as a signed (negative) or unsigned integer
  // where it fits, any other as a double; one too large for a double is refused.
  bool number(Json& out) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return false;
    if (*at_ == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    bool whole = true;
    if (at_ < end_ && *at_ == '.') {
      ++at_;
      if (!digits()) return false;
      whole = false;
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!digits()) return false;
      whole = false;
    }
    if (whole) {
      if (negative) {
        std::int64_t v;
        if (std::from_chars(start, at_, v).ec == std::errc()) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v;
        if (std::from_chars(start, at_, v).ec == std::errc()) {
          out = v;
          return true;
        }
      }
    }
    double v;
    if (std::from_chars(start, at_, v).ec == std::errc()) {
      out = v;
      return true;
    }
    // Past the range of a double: too small reads as strtod reads it (zero or the nearest
    // subnormal; in the C locale, whose decimal point the text has), too large is refused.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    v = strtod_l(std::string(start, at_).c_str(), nullptr, c);
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

std::optional<Json> readJson(std::string_view text) {
  Json out;
  if (!Reader(text).document(out)) return std::nullopt;
  return out;
}

}  // namespace platform::foundation
