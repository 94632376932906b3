/*
 * Fills a buffer from OpenSSL's generator and throws if it cannot be filled; a count of zero gives
 * empty data.
 */
#include "platform/crypto/secure_random.h"

#include <openssl/rand.h>

#include <limits>

namespace platform::crypto {

foundation::Data secureRandomBytes(std::size_t count) {
  foundation::Data bytes(count, 0);
  if (count == 0) return bytes;
  // The size is tested first because RAND_bytes takes an int.
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    throw SecureRandomError("secure random source failed");
  }
  return bytes;
}

}  // namespace platform::crypto
