/*
 * Turns a grant into a JSON object and back. Both directions spell the same six keys, so a key
 * changed on one side must change on the other, or stored grants no longer read back.
 */
#include "core/model/soft_unblock_grant.h"

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
using foundation::Date;
using foundation::Json;
using foundation::UUID;

void to_json(Json& j, const SoftUnblockGrant& g) {
  j = Json::object();
  coding::put(j, "id", g.id);
  coding::put(j, "sessionId", g.sessionId);
  coding::put(j, "profileId", g.profileId);
  coding::put(j, "resource", g.resource);
  coding::put(j, "createdAt", g.createdAt);
  coding::put(j, "expiresAt", g.expiresAt);
}

// Members are assigned one by one, so if a read throws, those before it already hold new values.
void from_json(const Json& j, SoftUnblockGrant& g) {
  g.id = coding::required<UUID>(j, "id");
  g.sessionId = coding::required<std::string>(j, "sessionId");
  g.profileId = coding::required<UUID>(j, "profileId");
  g.resource = coding::required<SoftUnblockResource>(j, "resource");
  g.createdAt = coding::required<Date>(j, "createdAt");
  g.expiresAt = coding::required<Date>(j, "expiresAt");
}

}  // namespace murvi
