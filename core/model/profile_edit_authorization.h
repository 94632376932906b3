#pragma once
// The proof that a locked profile was unlocked with its password, the unlock that issues it
// and the check that every change of a locked profile makes first. Revoking it is up to its
// holders (the editor screen and the password sheet share one object).

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/foundation/data.h"
#include "platform/foundation/uuid.h"

namespace murvi {

class BlockedProfiles;

// Every failure of the profile lock; what() is the text shown to the user.
struct ProfileLockError : std::runtime_error {
  enum class Kind { invalidPassword, incorrectPassword, unlockRequired, credentialUnavailable };
  explicit ProfileLockError(Kind kind);
  Kind kind;
  bool operator==(const ProfileLockError& other) const { return kind == other.kind; }
};

// The unlock's caller went away before the check ended; nobody is told.
struct UnlockCancelledError : std::runtime_error {
  UnlockCancelledError() : std::runtime_error("The unlock was cancelled.") {}
};

class ProfileEditAuthorization {
 public:
  using Ptr = std::shared_ptr<ProfileEditAuthorization>;
  // Exactly one of the two is set.
  using Completion = std::function<void(Ptr authorization, std::exception_ptr error)>;

  // Lets the caller give up a running unlock (a closed sheet).
  class Request {
   public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

   private:
    std::atomic<bool> cancelled_{false};
  };

  ProfileEditAuthorization(platform::foundation::UUID profileID,
                           std::optional<platform::foundation::Data> credential)
      : profileID(profileID), credential(std::move(credential)) {}

  platform::foundation::UUID profileID;
  // The profile's credential when it was unlocked.
  std::optional<platform::foundation::Data> credential;
  bool isRevoked = false;

  // Issued for this profile, not revoked, and the credential unchanged byte for byte.
  bool isValid(const BlockedProfiles& profile) const;

  // Throws ProfileLockError(unlockRequired) when the profile is locked and `authorization` is
  // absent or not valid for it.
  static void requireAuthorization(const BlockedProfiles& profile,
                                   const ProfileEditAuthorization* authorization);

  // Unlocks `profile` with `password`. Call on the main thread: the profile is read there, the
  // slow password check runs on a worker that sees only copies of the password and the stored
  // bytes, and `completion` runs on the main run loop with the new authorization or a
  // ProfileLockError (credentialUnavailable, incorrectPassword, or unlockRequired when the
  // credential changed meanwhile) or UnlockCancelledError. A profile without a credential
  // fails with credentialUnavailable without any check.
  static std::shared_ptr<Request> authorize(const std::shared_ptr<BlockedProfiles>& profile,
                                            std::string password, Completion completion);
};

}  // namespace murvi
