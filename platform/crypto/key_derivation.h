#pragma once
// Password-based key derivation (PBKDF2 with HMAC-SHA256), the one derivation the phone's
// common crypto offers that the product uses. Pure: safe to call from any thread.

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "platform/foundation/data.h"

namespace platform::crypto {

// The derivation reported a failure (the platform's nonzero status).
struct KeyDerivationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// PBKDF2-HMAC-SHA256 over every byte of `password` (no terminator) and the whole `salt`.
// Throws KeyDerivationError when the derivation fails or an argument is out of range.
foundation::Data pbkdf2HmacSha256(std::string_view password, const foundation::Data& salt,
                                  unsigned iterations, std::size_t keyLength);

}  // namespace platform::crypto
