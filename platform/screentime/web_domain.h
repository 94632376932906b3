#pragma once
// A web domain as the restriction settings name it: by the picker's opaque token, by its
// domain text, or both. Two web domains are the same when both parts are the same.

#include <optional>
#include <string>

#include "platform/screentime/token.h"

namespace platform::screentime {

struct WebDomain {
  std::optional<WebDomainToken> token;
  std::optional<std::string> domain;

  WebDomain() = default;
  explicit WebDomain(std::string domainName) : domain(std::move(domainName)) {}
  explicit WebDomain(WebDomainToken t) : token(std::move(t)) {}

  auto operator<=>(const WebDomain&) const = default;
  bool operator==(const WebDomain&) const = default;
};

// {"domain":"example.com"} and/or {"token":{"data":...}}; absent parts are left out.
void to_json(foundation::Json& j, const WebDomain& d);
void from_json(const foundation::Json& j, WebDomain& d);

}  // namespace platform::screentime
