/*
 * Checks the arguments, then has OpenSSL derive the key into a buffer of the requested length.
 */
#include "platform/crypto/key_derivation.h"

#include <openssl/evp.h>

#include <limits>

namespace platform::crypto {

foundation::Data pbkdf2HmacSha256(std::string_view password, const foundation::Data& salt,
                                  unsigned iterations, std::size_t keyLength) {
  constexpr auto kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  // OpenSSL takes the lengths and the iteration count as int, so larger values would be changed by
  // the casts below. Zero iterations and a zero key length are refused as well.
  if (iterations == 0 || iterations > kIntMax || keyLength == 0 || keyLength > kIntMax ||
      password.size() > kIntMax || salt.size() > kIntMax) {
    throw KeyDerivationError("key derivation arguments out of range");
  }
  foundation::Data key(keyLength, 0);
  // An empty password or salt is still a valid input; OpenSSL wants a non-null pointer for it.
  static const unsigned char kEmpty = 0;
  // The length passed for an empty input stays 0, so the kEmpty byte does not enter the
  // derivation.
  const char* passwordBytes =
      password.empty() ? reinterpret_cast<const char*>(&kEmpty) : password.data();
  const unsigned char* saltBytes = salt.empty() ? &kEmpty : salt.data();
  const int status = PKCS5_PBKDF2_HMAC(passwordBytes, static_cast<int>(password.size()), saltBytes,
                                       static_cast<int>(salt.size()), static_cast<int>(iterations),
                                       EVP_sha256(), static_cast<int>(keyLength), key.data());
  // OpenSSL returns 1 for success; on any other status the buffer must not be returned as a key.
  if (status != 1) throw KeyDerivationError("key derivation failed");
  return key;
}

}  // namespace platform::crypto
