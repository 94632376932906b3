/*
 * Turns a picker selection into a JSON object with one key per field and back. Writing sets all
 * four keys, while reading passes a default for each, so an object without a key yields an empty
 * set, or false for `includeEntireCategory`.
 */
#include "platform/screentime/family_activity_selection.h"

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

using foundation::Json;
namespace coding = foundation::coding;

void to_json(Json& j, const FamilyActivitySelection& s) {
  j = Json::object();
  j["applicationTokens"] = s.applicationTokens;
  j["categoryTokens"] = s.categoryTokens;
  j["webDomainTokens"] = s.webDomainTokens;
  j["includeEntireCategory"] = s.includeEntireCategory;
}

void from_json(const Json& j, FamilyActivitySelection& s) {
  s.applicationTokens = coding::value<std::set<ApplicationToken>>(j, "applicationTokens", {});
  s.categoryTokens = coding::value<std::set<ActivityCategoryToken>>(j, "categoryTokens", {});
  s.webDomainTokens = coding::value<std::set<WebDomainToken>>(j, "webDomainTokens", {});
  s.includeEntireCategory = coding::value<bool>(j, "includeEntireCategory", false);
}

}  // namespace platform::screentime
