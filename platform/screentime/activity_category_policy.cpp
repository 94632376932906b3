/*
 * Converts a category policy to and from JSON as an object whose single member names the kind and
 * holds that kind's sets. Writing leaves out the sets the kind does not use, and reading fills
 * missing ones with empty sets.
 */
#include "platform/screentime/activity_category_policy.h"

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

template <class Except>
void to_json(foundation::Json& j, const ActivityCategoryPolicy<Except>& p) {
  using Kind = typename ActivityCategoryPolicy<Except>::Kind;
  foundation::Json body = foundation::Json::object();
  switch (p.kind) {
    case Kind::none:
      j = {{"none", body}};
      return;
    case Kind::all:
      body["except"] = p.except;
      j = {{"all", body}};
      return;
    case Kind::specific:
      body["categories"] = p.categories;
      body["except"] = p.except;
      j = {{"specific", body}};
      return;
  }
}
// Overwrites p completely on success, whatever it held before. An unknown kind throws after except
// and categories have already been replaced, so p should not be used after a failure.
template <class Except>
void from_json(const foundation::Json& j, ActivityCategoryPolicy<Except>& p) {
  namespace coding = foundation::coding;
  auto [name, body] = coding::caseOf(j);
  p.except = coding::value<std::set<Except>>(body, "except", {});
  // Only the specific kind reads categories below; without this, a reused p would keep its old
  // ones under another kind.
  p.categories.clear();
  if (name == "none") {
    p.kind = ActivityCategoryPolicy<Except>::Kind::none;
  } else if (name == "all") {
    p.kind = ActivityCategoryPolicy<Except>::Kind::all;
  } else if (name == "specific") {
    p.kind = ActivityCategoryPolicy<Except>::Kind::specific;
    p.categories = coding::value<std::set<ActivityCategoryToken>>(body, "categories", {});
  } else {
    throw foundation::DecodingError("Unknown category policy \"" + name + "\"");
  }
}

// The header only declares the templates, so other source files link against these instantiations.
// A policy with another Except type needs its own pair here.
template void to_json(foundation::Json&, const ActivityCategoryPolicy<ApplicationToken>&);
template void to_json(foundation::Json&, const ActivityCategoryPolicy<WebDomainToken>&);
template void from_json(const foundation::Json&, ActivityCategoryPolicy<ApplicationToken>&);
template void from_json(const foundation::Json&, ActivityCategoryPolicy<WebDomainToken>&);

}  // namespace platform::screentime
