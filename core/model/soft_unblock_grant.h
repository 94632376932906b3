#pragma once
// One temporary open of an application or category, granted during a running session. Set
// once when the shield grants it and never changed.

#include <string>

#include "core/model/soft_unblock_resource.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct SoftUnblockGrant {
  platform::foundation::UUID id;
  std::string sessionId;
  platform::foundation::UUID profileId;
  SoftUnblockResource resource;
  platform::foundation::Date createdAt;
  platform::foundation::Date expiresAt;

  bool operator==(const SoftUnblockGrant&) const = default;

  // A grant whose expiry equals `at` is already over.
  bool isActive(platform::foundation::Date at) const { return expiresAt > at; }
};

void to_json(platform::foundation::Json& j, const SoftUnblockGrant& g);
void from_json(const platform::foundation::Json& j, SoftUnblockGrant& g);

}  // namespace murvi
