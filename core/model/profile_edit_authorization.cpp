#include "core/model/profile_edit_authorization.h"

#include "core/model/blocked_profiles.h"

namespace murvi {

ProfileLockError::ProfileLockError(Kind kind)
    : std::runtime_error("Unlock this profile before making changes."), kind(kind) {}

bool ProfileEditAuthorization::isValid(const BlockedProfiles& profile) const {
  return !isRevoked && profileID == profile.id() && credential == profile.editLockCredential();
}

void ProfileEditAuthorization::requireAuthorization(const BlockedProfiles& profile,
                                                    const ProfileEditAuthorization* authorization) {
  if (!profile.editLockCredential()) return;
  if (!authorization || !authorization->isValid(profile)) {
    throw ProfileLockError(ProfileLockError::Kind::unlockRequired);
  }
}

}  // namespace murvi
