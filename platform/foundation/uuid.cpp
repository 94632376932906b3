#include "platform/foundation/uuid.h"

#include <sys/random.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/foundation/json_coding.h"

namespace platform::foundation {

namespace {
// xoshiro256**: a generator whose seeding is one read of the system's randomness. A one-shot
// program makes a UUID or two (many come from decoding, at once replaced by the stored ones),
// and seeding the standard Mersenne twister from a seed sequence cost it more than reading its
// whole store.
class Generator {
 public:
  Generator() {
    if (getrandom(state_, sizeof state_, 0) != static_cast<ssize_t>(sizeof state_)) {
      std::random_device rd;
      for (auto& word : state_) word = (std::uint64_t{rd()} << 32) | rd();
    }
    // An all-zero state would only ever give zeros.
    if (!(state_[0] | state_[1] | state_[2] | state_[3])) state_[0] = 0x9E3779B97F4A7C15ull;
  }

  std::uint64_t operator()() {
    const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotate(state_[3], 45);
    return result;
  }

 private:
  static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

Generator& generator() {
  thread_local Generator g;
  return g;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

UUID::UUID() {
  auto& g = generator();
  std::uint64_t a = g(), b = g();
  for (int i = 0; i < 8; ++i) {
    bytes_[i] = static_cast<std::uint8_t>(a >> (8 * i));
    bytes_[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  bytes_[6] = (bytes_[6] & 0x0F) | 0x40;  // version 4
  bytes_[8] = (bytes_[8] & 0x3F) | 0x80;  // RFC 4122 variant
}

std::optional<UUID> UUID::fromString(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  size_t b = 0;
  for (size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[b++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return UUID(bytes);
}

std::string UUID::uuidString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Written in place: ids are compared and stored often enough that appending each character
  // showed in a widget request.
  std::string s(36, '-');
  char* out = s.data();
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++out;
    *out++ = kHex[bytes_[i] >> 4];
    *out++ = kHex[bytes_[i] & 15];
  }
  return s;
}

void to_json(nlohmann::json& j, const UUID& u) { j = u.uuidString(); }

void from_json(const nlohmann::json& j, UUID& u) {
  if (!j.is_string()) throw DecodingError("Expected to decode String but found " + typeName(j));
  auto parsed = UUID::fromString(j.get_ref<const std::string&>());
  if (!parsed) throw DecodingError("Attempted to decode UUID from invalid UUID string.");
  u = *parsed;
}

}  // namespace platform::foundation
