#pragma once
// Which categories a shield covers: none, all (with exceptions), or specific categories (with
// exceptions). `Except` is the token type of the exempted items: applications for the app
// shield, web domains for the web-domain shield.

#include <optional>
#include <set>

#include "platform/screentime/token.h"

namespace platform::screentime {

template <class Except>
struct ActivityCategoryPolicy {
  enum class Kind { none, all, specific };

  Kind kind = Kind::none;
  std::set<ActivityCategoryToken> categories;  // specific only
  std::set<Except> except;

  static ActivityCategoryPolicy none() { return {}; }
  static ActivityCategoryPolicy all(std::set<Except> exceptItems = {}) {
    return {Kind::all, {}, std::move(exceptItems)};
  }
  static ActivityCategoryPolicy specific(std::set<ActivityCategoryToken> cats,
                                         std::set<Except> exceptItems = {}) {
    return {Kind::specific, std::move(cats), std::move(exceptItems)};
  }

  // Whether the policy shields `item`, a member of `category` when its category is known.
  bool covers(const Except& item, const std::optional<ActivityCategoryToken>& category) const {
    if (except.count(item)) return false;
    switch (kind) {
      case Kind::none:
        return false;
      case Kind::all:
        return true;
      case Kind::specific:
        return category && categories.count(*category) > 0;
    }
    return false;
  }
  bool coversCategory(const ActivityCategoryToken& category) const {
    return kind == Kind::all || (kind == Kind::specific && categories.count(category) > 0);
  }

  bool operator==(const ActivityCategoryPolicy&) const = default;
};

// {"none":{}}, {"all":{"except":[...]}}, {"specific":{"categories":[...],"except":[...]}};
// defined for applications and web domains in activity_category_policy.cpp.
template <class Except>
void to_json(foundation::Json& j, const ActivityCategoryPolicy<Except>& p);
template <class Except>
void from_json(const foundation::Json& j, ActivityCategoryPolicy<Except>& p);

}  // namespace platform::screentime
