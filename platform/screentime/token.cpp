/*
 * Encodes and decodes tokens as a JSON object with their bytes under "data". The templates are
 * defined here rather than in the header, so other sources can link only against the kinds
 * instantiated below.
 */
#include "platform/screentime/token.h"

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

template <TokenKind K>
void to_json(foundation::Json& j, const Token<K>& t) {
  j = foundation::Json::object();
  foundation::coding::put(j, "data", t.data);
}
template <TokenKind K>
void from_json(const foundation::Json& j, Token<K>& t) {
  t.data = foundation::coding::required<foundation::Data>(j, "data");
}

// A new token kind needs a line in both groups, or its callers fail to link.
template void to_json(foundation::Json&, const ApplicationToken&);
template void to_json(foundation::Json&, const ActivityCategoryToken&);
template void to_json(foundation::Json&, const WebDomainToken&);
template void from_json(const foundation::Json&, ApplicationToken&);
template void from_json(const foundation::Json&, ActivityCategoryToken&);
template void from_json(const foundation::Json&, WebDomainToken&);

}  // namespace platform::screentime
