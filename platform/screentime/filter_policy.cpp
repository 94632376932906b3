/*
 * Decides whether a content filter policy blocks a host, and converts the policy to and from its
 * one-key JSON form. blocks() tests the exceptions first and then the policy's kind, and both
 * domain lists go through the same suffix match in hostMatchesDomain(). Nothing here keeps state.
 */
#include "platform/screentime/filter_policy.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

using foundation::Json;
namespace coding = foundation::coding;

namespace {
std::string lowered(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // plain char can give for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool listed(const std::set<WebDomain>& set, const std::string& host) {
  return std::any_of(set.begin(), set.end(), [&](const WebDomain& d) {
    return d.domain && hostMatchesDomain(host, *d.domain);
  });
}
}  // namespace

bool hostMatchesDomain(const std::string& host, const std::string& domain) {
  std::string h = lowered(host), d = lowered(domain);
  // Without this, the suffix test below would accept an empty domain for a host that ends in a
  // dot.
  if (d.empty()) return false;
  if (h == d) return true;
  return h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
         h[h.size() - d.size() - 1] == '.';
}

bool FilterPolicy::blocks(const std::string& host) const {
  if (listed(except, host)) return false;
  switch (kind) {
    case Kind::none:
      return false;
    case Kind::all:
      return true;
    case Kind::automatic:
    case Kind::specific:
      return listed(domains, host);
  }
  return false;
}

void to_json(Json& j, const FilterPolicy& p) {
  Json body = Json::object();
  switch (p.kind) {
    case FilterPolicy::Kind::none:
      j = {{"none", body}};
      return;
    case FilterPolicy::Kind::all:
      body["except"] = p.except;
      j = {{"all", body}};
      return;
    case FilterPolicy::Kind::automatic:
      body["domains"] = p.domains;
      body["except"] = p.except;
      j = {{"auto", body}};
      return;
    case FilterPolicy::Kind::specific:
      body["domains"] = p.domains;
      j = {{"specific", body}};
      return;
  }
}

void from_json(const Json& j, FilterPolicy& p) {
  auto [name, body] = coding::caseOf(j);
  p.domains = coding::value<std::set<WebDomain>>(body, "domains", {});
  p.except = coding::value<std::set<WebDomain>>(body, "except", {});
  if (name == "none") {
    p.kind = FilterPolicy::Kind::none;
  } else if (name == "all") {
    p.kind = FilterPolicy::Kind::all;
  } else if (name == "auto") {
    p.kind = FilterPolicy::Kind::automatic;
  } else if (name == "specific") {
    p.kind = FilterPolicy::Kind::specific;
  } else {
    throw foundation::DecodingError("Unknown filter policy \"" + name + "\"");
  }
}

}  // namespace platform::screentime
