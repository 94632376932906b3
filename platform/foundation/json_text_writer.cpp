#include "platform/foundation/json_text_writer.h"

#include <algorithm>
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

// Whether the text is printable ASCII without quotes and backslashes, which JSON writes as it
// is: many bytes at a time, as texts are most of what a tree writes. A text longer than a block
// ends with a block that overlaps the one before, rather than with its last bytes one by one:
// the identities a tree writes are long, and checking their tails byte by byte was the most of
// the time spent on them.
bool plainWord(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  // A byte of `v` is zero: exact for the question whether there is one.
  auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::uint64_t v;
  std::memcpy(&v, at, 8);
  std::uint64_t below20 = (v - kOnes * 0x20) & ~v & kHighs;
  return !((v & kHighs) | below20 | hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\\')) |
           hasZero(v ^ (kOnes * 0x7f)));
}

#if defined(__SSE2__)
// Sixteen bytes at once where the processor has the instructions (every x86-64 does). As signed
// bytes, those from 0x80 up are negative, so one comparison finds them and the control
// characters together.
bool plainBlock(const char* at) {
  const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'),
                backslash = _mm_set1_epi8('\\'), del = _mm_set1_epi8(0x7f);
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i escaped =
      _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
                   _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, del)));
  return !_mm_movemask_epi8(escaped);
}
#endif

bool plain(std::string_view text) {
  const char* at = text.data();
  std::size_t size = text.size();
#if defined(__SSE2__)
  if (size >= 16) {
    for (std::size_t i = 0; i + 16 < size; i += 16)
      if (!plainBlock(at + i)) return false;
    return plainBlock(at + size - 16);
  }
#endif
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 < size; i += 8)
      if (!plainWord(at + i)) return false;
    return plainWord(at + size - 8);
  }
  for (std::size_t i = 0; i < size; ++i) {
    auto c = static_cast<unsigned char>(at[i]);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

// A whole number as the library writes it, its digits and ".0", without its search for the
// shortest digits (sizes, font sizes, counts and opacities are mostly whole). Up to fifteen
// digits: longer ones the library writes with an exponent. False for any other number.
bool appendWhole(std::string& out, double value) {
  if (!(std::fabs(value) < 1e15) || value != std::trunc(value)) return false;
  if (value == 0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return true;
  }
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr;
  out.append(digits, end);
  out += ".0";
  return true;
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

class JsonTextWriter::Scalars {
 public:
  explicit Scalars(std::string& out)
      : out_(out),
        writer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                Json::error_handler_t::replace) {}
  void dump(const Json& json) { writer_.dump(json, false, false, 0); }

  // A number that is not whole. The library's search for its shortest digits is the dearest
  // part of writing one, and a tree repeats the few it has (a colour's components, an opacity,
  // a size) over and over: the last few written are kept with their text.
  void number(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < known_; ++i) {
      if (recent_[i].bits == bits) {
        out_.append(recent_[i].text, recent_[i].size);
        return;
      }
    }
    std::size_t from = out_.size();
    dump(Json(value));
    std::size_t size = out_.size() - from;
    if (size > sizeof(Recent::text)) return;
    Recent& slot = recent_[next_];
    next_ = (next_ + 1) % kRecent;
    known_ = std::max(known_, next_ == 0 ? kRecent : next_);
    slot.bits = bits;
    slot.size = size;
    std::memcpy(slot.text, out_.data() + from, size);
  }

 private:
  static constexpr std::size_t kRecent = 8;
  struct Recent {
    std::uint64_t bits;
    std::size_t size;
    char text[32];  // the longest a double is written in is 24 bytes
  };

  std::string& out_;
  nlohmann::detail::serializer<Json> writer_;
  Recent recent_[kRecent];
  std::size_t known_ = 0;  // slots filled
  std::size_t next_ = 0;   // the slot the next number takes
};

JsonTextWriter::JsonTextWriter(std::string& out) : out_(out) {}
JsonTextWriter::~JsonTextWriter() = default;

JsonTextWriter::Scalars& JsonTextWriter::scalars() {
  if (!scalars_) scalars_ = std::make_unique<Scalars>(out_);
  return *scalars_;
}

// Objects, lists and texts are walked here, so that texts take the quick path; the library
// writes the numbers, switches and nulls.
void JsonTextWriter::value(const Json& json) {
  switch (json.type()) {
    case Json::value_t::object: {
      out_ += '{';
      bool first = true;
      for (const auto& [name, member] : json.get_ref<const Json::object_t&>()) {
        if (!first) out_ += ',';
        first = false;
        key(name);
        value(member);
      }
      out_ += '}';
      return;
    }
    case Json::value_t::array: {
      out_ += '[';
      bool first = true;
      for (const auto& item : json.get_ref<const Json::array_t&>()) {
        if (!first) out_ += ',';
        first = false;
        value(item);
      }
      out_ += ']';
      return;
    }
    case Json::value_t::string:
      return text(json.get_ref<const std::string&>());
    case Json::value_t::number_float:
      return number(json.get_ref<const Json::number_float_t&>());
    case Json::value_t::number_integer:
      return appendInteger(out_, json.get_ref<const Json::number_integer_t&>());
    case Json::value_t::number_unsigned:
      return appendInteger(out_, json.get_ref<const Json::number_unsigned_t&>());
    case Json::value_t::boolean:
      return boolean(json.get_ref<const Json::boolean_t&>());
    default:
      scalars().dump(json);
  }
}

void JsonTextWriter::text(std::string_view text) {
  // Most texts (identities, kinds, names) need no escaping and no checking.
  if (!plain(text)) return scalars().dump(Json(std::string(text)));
  out_ += '"';
  out_ += text;
  out_ += '"';
}

void JsonTextWriter::number(double value) {
  if (!appendWhole(out_, value)) scalars().number(value);
}

}  // namespace platform::foundation
