/*
 * Converts a web domain to and from JSON, leaving out whichever part is absent; a domain with
 * neither part becomes {} and reads back with both empty.
 */
#include "platform/screentime/web_domain.h"

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

namespace coding = foundation::coding;

void to_json(foundation::Json& j, const WebDomain& d) {
  j = foundation::Json::object();
  if (d.token) j["token"] = *d.token;
  coding::putIfPresent(j, "domain", d.domain);
}

void from_json(const foundation::Json& j, WebDomain& d) {
  d.token = coding::optional<WebDomainToken>(j, "token");
  d.domain = coding::optional<std::string>(j, "domain");
}

}  // namespace platform::screentime
