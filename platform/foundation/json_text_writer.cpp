#include "platform/foundation/json_text_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::foundation {

namespace {

std::uint64_t wordAt(const char* at) {
  std::uint64_t v;
  std::memcpy(&v, at, 8);
  return v;
}

// Whether the sixteen bytes of `low` and `high` are printable ASCII without quotes and
// backslashes, which JSON writes as they are.
bool plainBytes(std::uint64_t low, std::uint64_t high) {
#if defined(__SSE2__)
  // All at once where the processor has the instructions (every x86-64 does). As signed bytes,
  // those from 0x80 up are negative, so one comparison finds them and the control characters
  // together.
  const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'),
                backslash = _mm_set1_epi8('\\'), del = _mm_set1_epi8(0x7f);
  const __m128i v = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
  const __m128i escaped =
      _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
                   _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, del)));
  return !_mm_movemask_epi8(escaped);
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  // A byte of `v` is zero: exact for the question whether there is one.
  auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  auto plainWord = [&](std::uint64_t v) {
    std::uint64_t below20 = (v - kOnes * 0x20) & ~v & kHighs;
    return !((v & kHighs) | below20 | hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\\')) |
             hasZero(v ^ (kOnes * 0x7f)));
  };
  return plainWord(low) && plainWord(high);
#endif
}

// Whether the text needs no escaping: sixteen bytes at a time, as texts are most of what a tree
// writes. A text longer than a block ends with a block that overlaps the one before, rather
// than with its last bytes one by one: the identities a tree writes are long, and checking their
// tails byte by byte was the most of the time spent on them.
bool isPlain(std::string_view text) {
  const char* at = text.data();
  const std::size_t size = text.size();
  if (size >= 16) {
    for (std::size_t i = 0; i + 16 < size; i += 16)
      if (!plainBytes(wordAt(at + i), wordAt(at + i + 8))) return false;
    return plainBytes(wordAt(at + size - 16), wordAt(at + size - 8));
  }
  // Shorter texts, which most kinds, names and keys are, are checked as one block too: from
  // eight bytes up their first and last eight (overlapping), from four their first and last
  // four, below that their first, middle and last byte, which are then all of them.
  if (size >= 8) return plainBytes(wordAt(at), wordAt(at + size - 8));
  std::uint64_t word;
  if (size >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, at, 4);
    std::memcpy(&last, at + size - 4, 4);
    word = first | std::uint64_t{last} << 32;
  } else if (size > 0) {
    auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
    // The other five bytes are spaces, which are plain.
    word = 0x2020202020000000 | byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
  } else {
    return true;
  }
  return plainBytes(word, word);
}

// A whole number as the library writes it, its digits and ".0", without its search for the
// shortest digits (sizes, font sizes, counts and opacities are mostly whole). Up to fifteen
// digits: longer ones the library writes with an exponent. The length written into `to`, or
// zero for any other number.
std::size_t wholeDigits(char (&to)[24], double value) {
  if (!(std::fabs(value) < 1e15) || value != std::trunc(value)) return 0;
  if (value == 0) {
    const std::string_view zero = std::signbit(value) ? "-0.0" : "0.0";
    std::memcpy(to, zero.data(), zero.size());
    return zero.size();
  }
  // Room left for the ".0".
  char* end = std::to_chars(to, to + sizeof to - 2, static_cast<std::int64_t>(value)).ptr;
  *end++ = '.';
  *end++ = '0';
  return end - to;
}

template <typename Integer>
std::size_t integerDigits(char (&to)[24], Integer value) {
  return std::to_chars(to, to + sizeof to, value).ptr - to;
}

}  // namespace

// The library's writer, writing into a text of its own that the writer then puts among the rest.
class JsonTextWriter::Scalars {
 public:
  Scalars()
      : writer_(nlohmann::detail::output_adapter<char, std::string>(text_), ' ',
                Json::error_handler_t::replace) {}

  std::string_view dump(const Json& json) {
    text_.clear();
    writer_.dump(json, false, false, 0);
    return text_;
  }

  // A number that is not whole. The library's search for its shortest digits is the dearest
  // part of writing one, and a tree repeats the few it has (a colour's components, an opacity,
  // a size) over and over: the last few written are kept with their text.
  std::string_view number(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < known_; ++i) {
      if (recent_[i].bits == bits) return {recent_[i].text, recent_[i].size};
    }
    if (!std::isfinite(value)) return dump(Json(value));
    // What the library's writer writes for a finite number, without the walk to get there.
    char digits[sizeof(Recent::text)];
    const std::string_view text(
        digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value) - digits);
    Recent& slot = recent_[next_];
    next_ = (next_ + 1) % kRecent;
    known_ = std::max(known_, next_ == 0 ? kRecent : next_);
    slot.bits = bits;
    slot.size = text.size();
    std::memcpy(slot.text, text.data(), text.size());
    return {slot.text, slot.size};
  }

 private:
  static constexpr std::size_t kRecent = 8;
  struct Recent {
    std::uint64_t bits;
    std::size_t size;
    char text[32];  // the longest a double is written in is 24 bytes
  };

  std::string text_;
  nlohmann::detail::serializer<Json> writer_;
  Recent recent_[kRecent];
  std::size_t known_ = 0;  // slots filled
  std::size_t next_ = 0;   // the slot the next number takes
};

// The texts of the last few shared values written, each held with its value: holding it keeps
// the value's address from being taken by another while the text is known by it.
struct JsonTextWriter::Shared {
  struct Known {
    std::shared_ptr<const Json> value;
    std::string text;
  };
  std::array<Known, 8> known;
  std::size_t next = 0;  // the slot the next value takes
};

JsonTextWriter::JsonTextWriter(std::string& out, Flush flush)
    : out_(out), flushEachCall_(flush == Flush::eachCall) {}

JsonTextWriter::~JsonTextWriter() { flush(); }

void JsonTextWriter::flush() {
  out_.append(gathering_, gathered_);
  gathered_ = 0;
}

void JsonTextWriter::putLong(const char* text, std::size_t size) {
  flush();
  if (size > sizeof gathering_) return (void)out_.append(text, size);
  std::memcpy(gathering_, text, size);
  gathered_ = size;
}

bool JsonTextWriter::plain(std::string_view text) { return isPlain(text); }

JsonTextWriter::Scalars& JsonTextWriter::scalars() {
  if (!scalars_) scalars_ = std::make_unique<Scalars>();
  return *scalars_;
}

void JsonTextWriter::put(std::string_view text) { put(text.data(), text.size()); }

// Objects, lists and texts are walked here, so that texts take the quick path; the library
// writes the nulls and the numbers that are not whole.
void JsonTextWriter::value(const Json& json) {
  char digits[24];
  switch (json.type()) {
    case Json::value_t::object: {
      put('{');
      bool first = true;
      for (const auto& [name, member] : json.get_ref<const Json::object_t&>()) {
        if (!first) put(',');
        first = false;
        key(name);
        value(member);
      }
      put('}');
      break;
    }
    case Json::value_t::array: {
      put('[');
      bool first = true;
      for (const auto& item : json.get_ref<const Json::array_t&>()) {
        if (!first) put(',');
        first = false;
        value(item);
      }
      put(']');
      break;
    }
    case Json::value_t::string:
      return text(json.get_ref<const std::string&>());
    case Json::value_t::number_float:
      return number(json.get_ref<const Json::number_float_t&>());
    case Json::value_t::number_integer:
      put(digits, integerDigits(digits, json.get_ref<const Json::number_integer_t&>()));
      break;
    case Json::value_t::number_unsigned:
      put(digits, integerDigits(digits, json.get_ref<const Json::number_unsigned_t&>()));
      break;
    case Json::value_t::boolean:
      return boolean(json.get_ref<const Json::boolean_t&>());
    default:
      put(scalars().dump(json));
  }
  written();
}

void JsonTextWriter::sharedValue(const std::shared_ptr<const Json>& json) {
  if (!json) return value(Json());
  if (!shared_) shared_ = std::make_unique<Shared>();
  for (const Shared::Known& k : shared_->known) {
    if (k.value == json) {
      put(k.text.data(), k.text.size());
      return written();
    }
  }
  // Put into `out`, where it is then read back.
  flush();
  const std::size_t from = out_.size();
  value(*json);
  flush();
  Shared::Known& slot = shared_->known[shared_->next];
  shared_->next = (shared_->next + 1) % shared_->known.size();
  slot.value = json;
  slot.text.assign(out_, from);
}

void JsonTextWriter::text(std::string_view text) {
  // Most texts (identities, kinds, names) need no escaping and no checking.
  if (isPlain(text)) {
    quoted(text);
  } else {
    put(scalars().dump(Json(std::string(text))));
  }
  written();
}

void JsonTextWriter::key(std::string_view name) {
  if (isPlain(name)) {
    quoted(name, ':');
  } else {
    put(scalars().dump(Json(std::string(name))));
    put(':');
  }
  written();
}

void JsonTextWriter::number(double value) {
  char digits[24];
  if (std::size_t size = wholeDigits(digits, value)) {
    put(digits, size);
  } else {
    put(scalars().number(value));
  }
  written();
}

void JsonTextWriter::integer(std::int64_t value) {
  char digits[24];
  put(digits, integerDigits(digits, value));
  written();
}

}  // namespace platform::foundation
