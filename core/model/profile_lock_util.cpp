/*
 * Creates and checks the stored form of a profile password: a JSON record with a version, a random
 * salt and the key derived from both password and salt. makeCredential writes the record;
 * verifyPassword reads it through decodeCredential, derives again with the stored salt and
 * compares. Failures of randomness, derivation or decoding surface as credentialUnavailable.
 */
#include "core/model/profile_lock_util.h"

#include <nlohmann/json.hpp>

#include "core/model/profile_edit_authorization.h"
#include "platform/crypto/key_derivation.h"
#include "platform/crypto/secure_random.h"
#include "platform/foundation/string_trimming.h"
#include "platform/foundation/unicode_normalization.h"
#include "platform/foundation/unicode_text.h"

namespace murvi {

namespace {

using platform::foundation::Data;
using Kind = ProfileLockError::Kind;

}  // namespace

bool ProfileLockUtil::isValidPassword(std::string_view password) {
  // Trimming serves only this test: "   " is refused, while " a " is accepted with its spaces,
  // which count towards the length.
  if (platform::foundation::trimmingWhitespaceAndNewlines(password).empty()) return false;
  // Characters as the user counts them (a flag is one).
  return platform::foundation::unicode::graphemeClusterCount(password) <= kMaximumPasswordLength;
}

std::string ProfileLockUtil::normalizedPassword(std::string_view password) {
  // An "é" typed as one code point or as "e" plus a combining accent gives the same bytes, and so
  // the same key.
  return platform::foundation::unicode::nfcNormalized(password);
}

Data ProfileLockUtil::makeCredential(std::string_view password) {
  if (!isValidPassword(password)) throw ProfileLockError(Kind::invalidPassword);
  Data salt;
  try {
    // A new salt each time means that setting the same password again yields different bytes,
    // which also invalidates earlier authorizations.
    salt = platform::crypto::secureRandomBytes(kSaltLength);
  } catch (const platform::crypto::SecureRandomError&) {
    throw ProfileLockError(Kind::credentialUnavailable);
  }
  const auto hash = deriveKey(normalizedPassword(password), salt);
  const nlohmann::json record = {{"version", kCredentialVersion},
                                 {"salt", platform::foundation::base64Encode(salt)},
                                 {"hash", platform::foundation::base64Encode(hash)}};
  return platform::foundation::dataFromString(record.dump());
}

ProfileLockUtil::Credential ProfileLockUtil::decodeCredential(const Data& stored) {
  // With exceptions turned off, malformed text gives a discarded value, which the object test
  // below rejects.
  const auto json = nlohmann::json::parse(stored.begin(), stored.end(), nullptr, false);
  if (!json.is_object()) throw ProfileLockError(Kind::credentialUnavailable);
  const auto version = json.find("version");
  const auto salt = json.find("salt");
  const auto hash = json.find("hash");
  // Types are checked before get is called, since a mismatch there would throw the JSON library's
  // own exception.
  if (version == json.end() || !version->is_number_integer() || salt == json.end() ||
      !salt->is_string() || hash == json.end() || !hash->is_string()) {
    throw ProfileLockError(Kind::credentialUnavailable);
  }
  auto saltBytes = platform::foundation::base64Decode(salt->get<std::string>());
  auto hashBytes = platform::foundation::base64Decode(hash->get<std::string>());
  if (version->get<long long>() != kCredentialVersion || !saltBytes ||
      saltBytes->size() != kSaltLength || !hashBytes || hashBytes->size() != kKeyLength) {
    throw ProfileLockError(Kind::credentialUnavailable);
  }
  return Credential{kCredentialVersion, std::move(*saltBytes), std::move(*hashBytes)};
}

Data ProfileLockUtil::deriveKey(std::string_view password, const Data& salt) {
  try {
    // The iteration count is not in the record, so changing kIterations without a new version
    // would make existing credentials fail to match.
    return platform::crypto::pbkdf2HmacSha256(password, salt, kIterations, kKeyLength);
  } catch (const platform::crypto::KeyDerivationError&) {
    throw ProfileLockError(Kind::credentialUnavailable);
  }
}

bool ProfileLockUtil::verifyPassword(std::string_view password, const Data& stored) {
  if (!isValidPassword(password)) return false;
  const auto credential = decodeCredential(stored);
  const auto normalized = normalizedPassword(password);
  if (constantTimeEquals(deriveKey(normalized, credential.salt), credential.hash)) return true;
  // Second try with the bytes as typed, for a record whose key was derived without normalising. It
  // is skipped when normalising changed nothing, as it would repeat the same derivation.
  return normalized != password &&
         constantTimeEquals(deriveKey(password, credential.salt), credential.hash);
}

bool ProfileLockUtil::constantTimeEquals(const Data& a, const Data& b) {
  if (a.size() != b.size()) return false;
  // Every pair is visited whatever the earlier ones held.
  volatile unsigned char difference = 0;
  // Differing bits accumulate: 0x0F against 0x0D leaves 0x02, and no later pair can clear it.
  for (std::size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace murvi
