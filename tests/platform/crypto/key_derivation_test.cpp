/*
 * Derives keys with pbkdf2HmacSha256 and compares them, as lowercase hex, with known answers. The
 * table cases turn the salt into bytes and the result into text through two small helpers, and the
 * other tests cover refused arguments and empty input.
 */
#include "platform/crypto/key_derivation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace platform::crypto {
namespace {

// Zero padding keeps two digits per byte, so 0x0a gives "0a" and a 32-byte key gives 64
// characters. The third char of the buffer holds the terminating zero.
std::string hex(const foundation::Data& bytes) {
  std::string out;
  char pair[3];
  for (auto b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

// Copies the view's whole range, so a zero byte inside the salt is kept.
foundation::Data bytes(std::string_view text) { return foundation::Data(text.begin(), text.end()); }

struct KnownAnswer {
  std::string_view password;
  std::string_view salt;
  unsigned iterations;
  std::size_t length;
  std::string expected;
};

TEST(KeyDerivation, MatchesPublishedPbkdf2HmacSha256Vectors) {
  using namespace std::string_view_literals;
  // The case with zero bytes needs its sv suffixes: a plain literal would convert through a char
  // pointer and stop at "pass" and "sa".
  const KnownAnswer cases[] = {
      // RFC 7914, section 11.
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d"
       "77ef317c71b845b1e30bd509112041d3a19783"},
      {"password", "salt", 1, 32,
       "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2, 32,
       "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32,
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      // A zero byte inside the password and the salt is part of them: lengths are byte counts.
      {"pass\0word"sv, "sa\0lt"sv, 4096, 16, "89b69d0516f829893c696226650a8687"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(pbkdf2HmacSha256(c.password, bytes(c.salt), c.iterations, c.length)), c.expected)
        << c.password << " / " << c.iterations;
  }
}

TEST(KeyDerivation, RefusesArgumentsTheDerivationCannotTake) {
  // Each call has one bad argument, so a throw can be blamed on it.
  EXPECT_THROW(pbkdf2HmacSha256("password", bytes("salt"), 0, 32), KeyDerivationError);
  EXPECT_THROW(pbkdf2HmacSha256("password", bytes("salt"), 1, 0), KeyDerivationError);
}

TEST(KeyDerivation, AcceptsAnEmptyPasswordAndSalt) {
  // Known answer from an independent implementation (Python's hashlib).
  EXPECT_EQ(hex(pbkdf2HmacSha256("", {}, 1, 32)),
            "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad");
}

}  // namespace
}  // namespace platform::crypto
