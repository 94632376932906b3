/*
 * Issues and checks the proof that a locked profile was opened with its password. authorize reads
 * the credential, has a detached worker verify the password, and returns to the main run loop to
 * decide the outcome. The resulting object holds the credential bytes, and requireAuthorization
 * later compares them with the profile's current ones through isValid.
 */
#include "core/model/profile_edit_authorization.h"

#include <thread>

#include "core/model/blocked_profiles.h"
#include "core/model/profile_lock_util.h"
#include "platform/foundation/run_loop.h"

namespace murvi {

namespace {

const char* describe(ProfileLockError::Kind kind) {
  switch (kind) {
    case ProfileLockError::Kind::invalidPassword:
      return "Choose a password with 1\u201325 characters. It cannot be only spaces.";
    case ProfileLockError::Kind::incorrectPassword:
      return "That password doesn\u2019t match. Try again.";
    case ProfileLockError::Kind::unlockRequired:
      return "Unlock this profile before making changes.";
    case ProfileLockError::Kind::credentialUnavailable:
      return "The profile password could not be processed. Please try again.";
  }
  // Reached only if `kind` holds a value outside the enumeration.
  return "";
}

}  // namespace

ProfileLockError::ProfileLockError(Kind kind) : std::runtime_error(describe(kind)), kind(kind) {}

bool ProfileEditAuthorization::isValid(const BlockedProfiles& profile) const {
  // Comparing the whole credential makes an authorization lapse as soon as the password is changed
  // or removed.
  return !isRevoked && profileID == profile.id() && credential == profile.editLockCredential();
}

void ProfileEditAuthorization::requireAuthorization(const BlockedProfiles& profile,
                                                    const ProfileEditAuthorization* authorization) {
  // A profile without a credential is open to changes, whatever authorization is passed, even a
  // revoked one.
  if (!profile.editLockCredential()) return;
  if (!authorization || !authorization->isValid(profile)) {
    throw ProfileLockError(ProfileLockError::Kind::unlockRequired);
  }
}

std::shared_ptr<ProfileEditAuthorization::Request> ProfileEditAuthorization::authorize(
    const std::shared_ptr<BlockedProfiles>& profile, std::string password, Completion completion) {
  auto request = std::make_shared<Request>();
  const auto stored = profile->editLockCredential();
  if (!stored) {
    // Posted instead of called directly, so this failure arrives through the main run loop like
    // the other outcomes.
    platform::foundation::RunLoop::main().post([completion] {
      completion(nullptr, std::make_exception_ptr(
                              ProfileLockError(ProfileLockError::Kind::credentialUnavailable)));
    });
    return request;
  }
  // The worker gets copies only; the profile stays with the main thread.
  std::thread([password = std::move(password), bytes = *stored, profile, request, completion] {
    std::exception_ptr verifyError;
    bool matches = false;
    // An exception leaving a thread's function would end the program, so it is carried to the main
    // run loop as a pointer.
    try {
      matches = ProfileLockUtil::verifyPassword(password, bytes);
    } catch (...) {
      verifyError = std::current_exception();
    }
    platform::foundation::RunLoop::main().post([matches, verifyError, bytes, profile, request,
                                                completion] {
      if (verifyError) return completion(nullptr, verifyError);
      // Cancelling does not interrupt the key derivation; the flag is read only here, ahead of the
      // match result, so a cancelled unlock neither reports a wrong password nor issues an
      // authorization.
      if (request->isCancelled()) {
        return completion(nullptr, std::make_exception_ptr(UnlockCancelledError()));
      }
      if (!matches) {
        return completion(
            nullptr,
            std::make_exception_ptr(ProfileLockError(ProfileLockError::Kind::incorrectPassword)));
      }
      // The password matched what was stored when the unlock began; a password changed or
      // removed while the check ran must not be opened with it.
      if (profile->editLockCredential() != bytes) {
        return completion(nullptr, std::make_exception_ptr(
                                       ProfileLockError(ProfileLockError::Kind::unlockRequired)));
      }
      completion(std::make_shared<ProfileEditAuthorization>(profile->id(), bytes), nullptr);
    });
  }).detach();
  return request;
}

}  // namespace murvi
