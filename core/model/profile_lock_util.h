#pragma once
// The edit-lock credential: the password rule, the salted key derivation and the stored
// record {"version","salt","hash"}. The password itself is never kept; nothing here logs.
// Pure functions, safe on any thread; every derivation is deliberately slow.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/data.h"

namespace murvi {

struct ProfileLockUtil {
  static constexpr std::size_t kMaximumPasswordLength = 25;  // user-perceived characters
  static constexpr std::size_t kSaltLength = 16;
  static constexpr std::size_t kKeyLength = 32;
  static constexpr unsigned kIterations = 600000;
  static constexpr int kCredentialVersion = 1;

  struct Credential {
    int version = kCredentialVersion;
    platform::foundation::Data salt;
    platform::foundation::Data hash;
    bool operator==(const Credential&) const = default;
  };

  // Not only whitespace, and at most 25 characters as typed (spaces at the ends count).
  static bool isValidPassword(std::string_view password);

  // The one form in which passwords are compared and hashed: canonically equivalent spellings
  // of the same characters (typed on different keyboards) become the same bytes.
  static std::string normalizedPassword(std::string_view password);

  // The stored form of a new credential with a fresh salt. Throws ProfileLockError
  // (invalidPassword, credentialUnavailable).
  static platform::foundation::Data makeCredential(std::string_view password);

  // Throws ProfileLockError(credentialUnavailable) for anything but a version-1 record with a
  // 16-byte salt and a 32-byte hash.
  static Credential decodeCredential(const platform::foundation::Data& stored);

  // PBKDF2-HMAC-SHA256 of exactly the given UTF-8 bytes (callers pass the normalised form).
  // Throws ProfileLockError(credentialUnavailable).
  static platform::foundation::Data deriveKey(std::string_view password,
                                              const platform::foundation::Data& salt);

  // False for a wrong password or one that breaks the rule (then `stored` is not read).
  // A credential made before passwords were normalised holds the key of the bytes as typed;
  // those still match. Throws ProfileLockError(credentialUnavailable) when `stored` is unusable.
  static bool verifyPassword(std::string_view password, const platform::foundation::Data& stored);

  // Equal lengths and bytes; the time taken does not depend on where the bytes differ.
  static bool constantTimeEquals(const platform::foundation::Data& a,
                                 const platform::foundation::Data& b);
};

}  // namespace murvi
