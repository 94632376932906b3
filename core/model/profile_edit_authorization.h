#pragma once
// The proof that a locked profile was unlocked with its password, and the check that the
// profile operations make before changing a locked profile. Issuing and revoking an
// authorization belongs to the profile lock; the model only checks it.

#include <optional>
#include <stdexcept>

#include "platform/foundation/data.h"
#include "platform/foundation/uuid.h"

namespace murvi {

class BlockedProfiles;

struct ProfileLockError : std::runtime_error {
  enum class Kind { unlockRequired };
  explicit ProfileLockError(Kind kind);
  Kind kind;
};

class ProfileEditAuthorization {
 public:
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
};

}  // namespace murvi
