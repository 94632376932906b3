#pragma once
// What the user picked in the Screen Time picker: applications, categories and web domains.

#include <set>

#include "platform/screentime/token.h"

namespace platform::screentime {

struct FamilyActivitySelection {
  std::set<ApplicationToken> applicationTokens;
  std::set<ActivityCategoryToken> categoryTokens;
  std::set<WebDomainToken> webDomainTokens;
  // Whether picking a category also picks every app and domain in it.
  bool includeEntireCategory = false;

  bool operator==(const FamilyActivitySelection&) const = default;
};

void to_json(foundation::Json& j, const FamilyActivitySelection& s);
void from_json(const foundation::Json& j, FamilyActivitySelection& s);

}  // namespace platform::screentime
