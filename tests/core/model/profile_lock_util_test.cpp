/*
 * Follows a password from the rule it must meet, through key derivation, to the JSON credential
 * that is stored and later checked. Credentials and keys computed elsewhere pin the format, so a
 * change of rounds, salt or encoding that would lock users out of their profiles fails here. The
 * password rule is applied before the stored bytes are read, and unreadable bytes are an error of
 * their own, distinct from a wrong password.
 */
#include "core/model/profile_lock_util.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/model/profile_edit_authorization.h"

namespace murvi {
namespace {

using platform::foundation::Data;
using platform::foundation::dataFromString;
using Kind = ProfileLockError::Kind;

// Stored forms computed with an independent PBKDF2-HMAC-SHA256 (600000 rounds): the salt's
// Base64 contains slashes, written escaped as some encoders do.
const char* const kSpacedA =
    R"({"hash":"mvk+Ecqc01pFaq9t3\/kNDod+8Nl50yHyT5SeKELXLnI=","version":1,)"
    R"("salt":"\/\/\/\/AAECAwQFBgcICQoLDA=="})";
// Its salt is the bytes 0 to 15, the same salt the derivation test builds by hand, so both expect
// the same hash for "secret".
const char* const kLockSecret =
    R"({"version":1,"salt":"AAECAwQFBgcICQoLDA0ODw==","hash":"QFlfUt5TOWL+Z9/JFnAgF7qiOQjh4m6hInZukhW81AM="})";

// Returns the kind of the lock error the action throws. Without a throw it still has to return
// something; the recorded failure fails the test even where the caller expects invalidPassword.
Kind kindOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProfileLockError& e) {
    return e.kind;
  }
  ADD_FAILURE() << "no ProfileLockError";
  return Kind::invalidPassword;
}

TEST(ProfileLockUtil, ThePasswordRuleCountsCharactersAsTypedAndRefusesBlankPasswords) {
  struct Case {
    std::string password;
    bool valid;
  };
  // The bounds are 1 and 25 characters as a reader sees them. 24 letters and a flag are 26 code
  // points and 32 bytes but 25 characters, so they pass; 25 letters and an accented one make 26
  // and fail.
  const Case cases[] = {
      {"", false},
      {"   ", false},
      {" \t\n\u00a0\u2003", false},  // only Unicode white space
      {" a ", true},
      {std::string(25, 'x'), true},
      {std::string(26, 'x'), false},
      {" " + std::string(24, 'x'), true},
      {" " + std::string(24, 'x') + " ", false},  // the surrounding spaces count
      // A flag and a decomposed accented letter are one character each.
      {std::string(24, 'x') + "\U0001F1EB\U0001F1F7", true},
      {std::string(24, 'x') + "e\u0301", true},
      {std::string(25, 'x') + "e\u0301", false},
  };
  for (const auto& c : cases) {
    // The brackets make a blank password visible in the failure message.
    EXPECT_EQ(ProfileLockUtil::isValidPassword(c.password), c.valid) << "[" << c.password << "]";
  }
}

TEST(ProfileLockUtil, DerivesTheKnownKeyFromEveryUtf8ByteOfThePassword) {
  Data salt;
  for (int i = 0; i < 16; ++i) salt.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(platform::foundation::base64Encode(ProfileLockUtil::deriveKey("secret", salt)),
            "QFlfUt5TOWL+Z9/JFnAgF7qiOQjh4m6hInZukhW81AM=");
}

TEST(ProfileLockUtil, VerifiesStoredCredentialsAgainstThePasswordExactlyAsTyped) {
  EXPECT_TRUE(ProfileLockUtil::verifyPassword(" a ", dataFromString(kSpacedA)));
  // Nothing trims the password: the credential was made for an "a" with a space on both sides, and
  // leaving out either space gives another key.
  EXPECT_FALSE(ProfileLockUtil::verifyPassword("a", dataFromString(kSpacedA)));
  EXPECT_FALSE(ProfileLockUtil::verifyPassword(" a", dataFromString(kSpacedA)));
  EXPECT_TRUE(ProfileLockUtil::verifyPassword("secret", dataFromString(kLockSecret)));
  EXPECT_FALSE(ProfileLockUtil::verifyPassword("secreT", dataFromString(kLockSecret)));
}

TEST(ProfileLockUtil, EquivalentSpellingsAreOnePasswordAndOlderCredentialsStillUnlock) {
  // The same word as 5 and as 6 bytes. Keys are derived from bytes, so without normalisation the
  // two spellings would be two passwords, depending on the keyboard used.
  const std::string composed = "caf\u00E9", decomposed = "cafe\u0301";
  EXPECT_EQ(ProfileLockUtil::normalizedPassword(decomposed), composed);
  const auto made = ProfileLockUtil::makeCredential(decomposed);
  EXPECT_TRUE(ProfileLockUtil::verifyPassword(composed, made));
  EXPECT_TRUE(ProfileLockUtil::verifyPassword(decomposed, made));
  EXPECT_FALSE(ProfileLockUtil::verifyPassword("cafe", made));

  // A credential stored before passwords were normalised: the key of the bytes as typed.
  Data salt(16, 7);
  // Normalising gives the composed spelling, whose key is not the one stored here. A check that
  // tried the normalised password alone would refuse this credential.
  const nlohmann::json legacy = {
      {"version", 1},
      {"salt", platform::foundation::base64Encode(salt)},
      {"hash", platform::foundation::base64Encode(ProfileLockUtil::deriveKey(decomposed, salt))}};
  EXPECT_TRUE(ProfileLockUtil::verifyPassword(decomposed, dataFromString(legacy.dump())));
}

TEST(ProfileLockUtil, ANewCredentialHasAFreshSaltAndTheStoredShape) {
  const auto first = ProfileLockUtil::makeCredential("open sesame");
  const auto second = ProfileLockUtil::makeCredential("open sesame");
  EXPECT_NE(first, second);

  const auto json = nlohmann::json::parse(first.begin(), first.end());
  EXPECT_EQ(json.size(), 3u);
  EXPECT_EQ(json.at("version"), 1);
  // Base64 turns each started group of 3 bytes into 4 characters: the 16 bytes of salt give 24,
  // and the 32 bytes of hash below give 44.
  EXPECT_EQ(json.at("salt").get<std::string>().size(), 24u);
  EXPECT_EQ(json.at("hash").get<std::string>().size(), 44u);
  const auto a = ProfileLockUtil::decodeCredential(first);
  const auto b = ProfileLockUtil::decodeCredential(second);
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.hash, b.hash);

  EXPECT_TRUE(ProfileLockUtil::verifyPassword("open sesame", first));
  EXPECT_TRUE(ProfileLockUtil::verifyPassword("open sesame", second));
  EXPECT_FALSE(ProfileLockUtil::verifyPassword("open sesamE", first));
}

TEST(ProfileLockUtil, APasswordBreakingTheRuleMakesNoCredentialAndNeverMatches) {
  EXPECT_EQ(kindOf([] { ProfileLockUtil::makeCredential("  "); }), Kind::invalidPassword);
  EXPECT_EQ(kindOf([] { ProfileLockUtil::makeCredential(std::string(26, 'x')); }),
            Kind::invalidPassword);
  // Answered before the stored bytes are looked at, so unreadable bytes raise nothing.
  EXPECT_FALSE(ProfileLockUtil::verifyPassword(" ", dataFromString("not json")));
}

TEST(ProfileLockUtil, UnusableStoredCredentialsAreReportedAsUnavailable) {
  const std::string salt16 = "AAECAwQFBgcICQoLDA0ODw==";
  // Valid Base64 for 15 bytes, as hash31 is for 31, so these records can be refused for their
  // length alone.
  const std::string salt15 = "AAECAwQFBgcICQoLDA0O";
  const std::string hash32 = "QFlfUt5TOWL+Z9/JFnAgF7qiOQjh4m6hInZukhW81AM=";
  const std::string hash31 = "QFlfUt5TOWL+Z9/JFnAgF7qiOQjh4m6hInZukhW81A==";
  // The version goes in without quotes, so a caller can pass a number or, with its own quotes, a
  // string: the version "1" as text must be refused.
  auto record = [](const std::string& version, const std::string& salt, const std::string& hash) {
    return R"({"version":)" + version + R"(,"salt":")" + salt + R"(","hash":")" + hash + R"("})";
  };
  const std::string cases[] = {
      "not json",
      "",
      "[1,2]",
      R"({"version":1,"salt":")" + salt16 + R"("})",  // no hash
      record("2", salt16, hash32),
      record("\"1\"", salt16, hash32),
      record("1", salt15, hash32),
      record("1", salt16, hash31),
      record("1", "not base64!", hash32),
  };
  for (const auto& stored : cases) {
    EXPECT_EQ(kindOf([&] { ProfileLockUtil::decodeCredential(dataFromString(stored)); }),
              Kind::credentialUnavailable)
        << stored;
    // The password meets the rule, so the stored bytes do get read. Returning false here would
    // tell the user that the password is wrong when no password could match.
    EXPECT_EQ(kindOf([&] { ProfileLockUtil::verifyPassword("secret", dataFromString(stored)); }),
              Kind::credentialUnavailable)
        << stored;
  }
  // The unaltered record decodes, which shows that the ones above failed for the part that was
  // changed.
  EXPECT_NO_THROW(ProfileLockUtil::decodeCredential(dataFromString(record("1", salt16, hash32))));
}

TEST(ProfileLockUtil, ComparesKeysWholly) {
  const Data key(32, 7);
  // One flipped bit in the first, a middle and the last byte: a comparison that skipped either end
  // would miss one of them.
  for (std::size_t at : {0u, 15u, 31u}) {
    Data other = key;
    other[at] ^= 1;
    EXPECT_FALSE(ProfileLockUtil::constantTimeEquals(key, other)) << at;
  }
  EXPECT_TRUE(ProfileLockUtil::constantTimeEquals(key, key));
  // The 31 bytes equal the start of the key, so the lengths have to be compared too.
  EXPECT_FALSE(ProfileLockUtil::constantTimeEquals(key, Data(31, 7)));
}

TEST(ProfileLockError, CarriesTheTextsTheUserSees) {
  // The limits in this text repeat the ones isValidPassword applies; change them together.
  EXPECT_STREQ(ProfileLockError(Kind::invalidPassword).what(),
               "Choose a password with 1\u201325 characters. It cannot be only spaces.");
  EXPECT_STREQ(ProfileLockError(Kind::incorrectPassword).what(),
               "That password doesn\u2019t match. Try again.");
  EXPECT_STREQ(ProfileLockError(Kind::unlockRequired).what(),
               "Unlock this profile before making changes.");
  EXPECT_STREQ(ProfileLockError(Kind::credentialUnavailable).what(),
               "The profile password could not be processed. Please try again.");
}

}  // namespace
}  // namespace murvi
