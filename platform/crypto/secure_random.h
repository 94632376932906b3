#pragma once
// Bytes from the system's cryptographically secure random source, for salts and keys.

#include <cstddef>
#include <stdexcept>

#include "platform/foundation/data.h"

namespace platform::crypto {

// The random source could not deliver (the platform's nonzero status).
struct SecureRandomError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `count` bytes from the operating system's generator (through OpenSSL's seeded DRBG).
// Throws SecureRandomError when the generator fails; never returns weaker bytes instead.
foundation::Data secureRandomBytes(std::size_t count);

}  // namespace platform::crypto
