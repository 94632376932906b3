#pragma once
// The web content filter: which sites the system's filter blocks.

#include <set>
#include <string>

#include "platform/screentime/web_domain.h"

namespace platform::screentime {

struct FilterPolicy {
  enum class Kind {
    none,
    all,        // every site except `except`
    automatic,  // the system's adult-content filter plus `domains`, except `except` (the
                // platform calls this case `auto`, which C++ reserves)
    specific,   // only `domains`
  };

  Kind kind = Kind::none;
  std::set<WebDomain> domains;
  std::set<WebDomain> except;

  static FilterPolicy none() { return {}; }
  static FilterPolicy all(std::set<WebDomain> exceptDomains = {}) {
    return {Kind::all, {}, std::move(exceptDomains)};
  }
  static FilterPolicy automatic(std::set<WebDomain> blocked = {},
                                std::set<WebDomain> exceptDomains = {}) {
    return {Kind::automatic, std::move(blocked), std::move(exceptDomains)};
  }
  static FilterPolicy specific(std::set<WebDomain> blocked) {
    return {Kind::specific, std::move(blocked), {}};
  }

  // Whether the filter blocks a site on `host`. A listed domain also covers its subdomains.
  // The adult-content part of `automatic` has no list of its own here, so only `domains`
  // count for it.
  bool blocks(const std::string& host) const;

  bool operator==(const FilterPolicy&) const = default;
};

// {"none":{}}, {"all":{"except":[...]}}, {"auto":{"domains":[...],"except":[...]}},
// {"specific":{"domains":[...]}}
void to_json(foundation::Json& j, const FilterPolicy& p);
void from_json(const foundation::Json& j, FilterPolicy& p);

// Whether `host` is `domain` or one of its subdomains (letter case ignored).
bool hostMatchesDomain(const std::string& host, const std::string& domain);

}  // namespace platform::screentime
