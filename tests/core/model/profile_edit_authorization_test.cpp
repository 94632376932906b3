/*
 * Runs the asynchronous check of a profile's password to its end and looks at what comes out: an
 * authorization, or an error that says why there is none. The profiles live in the fixture's
 * store, and their credential is changed, removed or restored while a check runs or after it has
 * been granted. An authorization is tied to one profile and to the credential bytes it was granted
 * for, so the tests compare it with what the profile stores at that moment.
 */
#include "core/model/profile_edit_authorization.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

using Kind = ProfileLockError::Kind;

// The stored form of the password "secret" (salt 00..0f, 600000 rounds).
const foundation::Data kSecret = foundation::dataFromString(
    R"({"version":1,"salt":"AAECAwQFBgcICQoLDA0ODw==","hash":"QFlfUt5TOWL+Z9/JFnAgF7qiOQjh4m6hInZukhW81AM="})");

// What the callback delivered. A separate flag is needed because a check that has not answered yet
// has neither an authorization nor an error.
struct Outcome {
  ProfileEditAuthorization::Ptr authorization;
  std::exception_ptr error;
  bool done = false;
};

class ProfileEditAuthorizationTest : public ModelStoreTest {
 protected:
  // Starts an unlock; `meanwhile` runs on the main thread while the check is under way.
  Outcome unlock(const BlockedProfiles::Ptr& profile, const std::string& password,
                 const std::function<void(ProfileEditAuthorization::Request&)>& meanwhile = {}) {
    Outcome outcome;
    auto request = ProfileEditAuthorization::authorize(
        profile, password, [&outcome](ProfileEditAuthorization::Ptr a, std::exception_ptr e) {
          outcome = {std::move(a), e, true};
        });
    // Runs before the loop is first pumped, so whatever it changes is in place when an answer
    // waiting on the main loop is handled.
    if (meanwhile) meanwhile(*request);
    // A lost answer becomes a test failure after 30 seconds instead of a hang. The steady clock
    // keeps the limit right when the system time is adjusted.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!outcome.done && std::chrono::steady_clock::now() < limit) {
      foundation::RunLoop::main().runUntilIdle();
      // Leaves the processor to the check between two looks at the loop; once the answer is in,
      // there is no wait.
      if (!outcome.done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(outcome.done) << "the unlock never answered";
    return outcome;
  }

  // Takes ready-made bytes instead of making a credential, which would get a fresh salt. Two
  // profiles locked here therefore hold identical credentials.
  BlockedProfiles::Ptr lockedProfile(const std::string& name = "Locked") {
    auto profile = addProfile(name);
    profile->setEditLockCredential(kSecret);
    context().save();
    return profile;
  }

  // Gives no kind both when there is no error and when the error is of another type, so a
  // comparison with an expected kind fails in either case.
  static std::optional<Kind> lockErrorOf(const Outcome& outcome) {
    if (!outcome.error) return std::nullopt;
    try {
      std::rethrow_exception(outcome.error);
    } catch (const ProfileLockError& e) {
      return e.kind;
    } catch (...) {
    }
    return std::nullopt;
  }
};

TEST_F(ProfileEditAuthorizationTest, TheRightPasswordUnlocksOnlyThatProfile) {
  auto profile = lockedProfile();
  auto other = lockedProfile("Other");
  auto outcome = unlock(profile, "secret");
  ASSERT_TRUE(outcome.authorization);
  EXPECT_EQ(outcome.authorization->profileID, profile->id());
  EXPECT_EQ(outcome.authorization->credential, kSecret);
  EXPECT_FALSE(outcome.authorization->isRevoked);
  EXPECT_TRUE(outcome.authorization->isValid(*profile));
  EXPECT_NO_THROW(
      ProfileEditAuthorization::requireAuthorization(*profile, outcome.authorization.get()));
  // Same password, same stored bytes: still not valid for another profile.
  EXPECT_FALSE(outcome.authorization->isValid(*other));
  EXPECT_THROW(ProfileEditAuthorization::requireAuthorization(*other, outcome.authorization.get()),
               ProfileLockError);
}

TEST_F(ProfileEditAuthorizationTest, FailedUnlocksSayWhy) {
  auto locked = lockedProfile();
  auto open = addProfile("Open");
  EXPECT_EQ(lockErrorOf(unlock(locked, "Secret")), Kind::incorrectPassword);
  // A password that breaks the rule is simply wrong here.
  EXPECT_EQ(lockErrorOf(unlock(locked, "   ")), Kind::incorrectPassword);
  EXPECT_EQ(lockErrorOf(unlock(open, "secret")), Kind::credentialUnavailable);
  // Readable JSON with none of the credential's fields: the profile counts as locked, but no
  // password can be checked against it.
  locked->setEditLockCredential(foundation::dataFromString("{}"));
  EXPECT_EQ(lockErrorOf(unlock(locked, "secret")), Kind::credentialUnavailable);
}

TEST_F(ProfileEditAuthorizationTest, ACredentialChangedOrRemovedDuringTheCheckRefusesTheUnlock) {
  auto profile = lockedProfile();
  // The password is right for the bytes stored at the start. The new bytes lack a salt and a hash,
  // yet the answer is unlockRequired and not credentialUnavailable: what counts is that the
  // credential changed.
  auto changed = unlock(profile, "secret", [&](auto&) {
    profile->setEditLockCredential(foundation::dataFromString("{\"version\":1}"));
  });
  EXPECT_EQ(lockErrorOf(changed), Kind::unlockRequired);

  // The first half left other bytes in the profile; without this the second check would not start
  // from a matching password.
  profile->setEditLockCredential(kSecret);
  auto removed =
      unlock(profile, "secret", [&](auto&) { profile->setEditLockCredential(std::nullopt); });
  EXPECT_EQ(lockErrorOf(removed), Kind::unlockRequired);
}

TEST_F(ProfileEditAuthorizationTest, ACancelledUnlockEndsInCancellationEvenWithTheRightPassword) {
  auto profile = lockedProfile();
  auto outcome = unlock(profile, "secret", [](auto& request) { request.cancel(); });
  EXPECT_FALSE(outcome.authorization);
  ASSERT_TRUE(outcome.error);
  EXPECT_THROW(std::rethrow_exception(outcome.error), UnlockCancelledError);
}

TEST_F(ProfileEditAuthorizationTest, RevocationsAndCredentialChangesEndAnAuthorizationForGood) {
  auto profile = lockedProfile();
  auto authorization = unlock(profile, "secret").authorization;
  ASSERT_TRUE(authorization);

  // A new password: nobody revoked it, yet it no longer opens the profile.
  const auto newPassword = foundation::dataFromString("new");
  profile->setEditLockCredential(newPassword);
  EXPECT_FALSE(authorization->isValid(*profile));
  profile->setEditLockCredential(std::nullopt);
  EXPECT_FALSE(authorization->isValid(*profile));
  // The same bytes back: valid again, as validity compares what is stored now.
  profile->setEditLockCredential(kSecret);
  EXPECT_TRUE(authorization->isValid(*profile));

  authorization->isRevoked = true;
  EXPECT_FALSE(authorization->isValid(*profile));
  // The same round trip that made the authorization valid again above; the revocation outlasts it.
  profile->setEditLockCredential(newPassword);
  profile->setEditLockCredential(kSecret);
  EXPECT_FALSE(authorization->isValid(*profile)) << "a revoked authorization stays revoked";
  EXPECT_THROW(ProfileEditAuthorization::requireAuthorization(*profile, authorization.get()),
               ProfileLockError);

  // An unlocked profile needs none, revoked or absent.
  auto open = addProfile("Open");
  EXPECT_NO_THROW(ProfileEditAuthorization::requireAuthorization(*open, nullptr));
  EXPECT_NO_THROW(ProfileEditAuthorization::requireAuthorization(*open, authorization.get()));
}

}  // namespace
}  // namespace murvi::testing
