#include "platform/crypto/secure_random.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::crypto {
namespace {

TEST(SecureRandom, GivesTheAskedNumberOfFreshBytes) {
  EXPECT_TRUE(secureRandomBytes(0).empty());
  std::set<foundation::Data> seen;
  for (int i = 0; i < 8; ++i) {
    auto salt = secureRandomBytes(16);
    ASSERT_EQ(salt.size(), 16u);
    seen.insert(salt);
  }
  // Sixteen random bytes repeating among eight draws would mean the source is not random.
  EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace platform::crypto
