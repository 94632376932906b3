/*
 * Maps the two-way variant to JSON whose member name tells which token type lies inside, so
 * reading settles the name first and only then decodes the token as that type.
 */
#include "core/model/soft_unblock_resource.h"

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
namespace screentime = platform::screentime;
using foundation::Json;

void to_json(Json& j, const SoftUnblockResource& r) {
  if (auto app = r.applicationToken()) {
    j = coding::enumCase("application", Json(*app));
  } else {
    // With two alternatives, a null applicationToken() leaves the category as the one held.
    j = coding::enumCase("category", Json(*r.categoryToken()));
  }
}

void from_json(const Json& j, SoftUnblockResource& r) {
  if (!j.is_object()) {
    throw foundation::DecodingError("Expected to decode Dictionary but found " +
                                    foundation::typeName(j));
  }
  bool hasApplication = j.contains("application");
  bool hasCategory = j.contains("category");
  // Equal flags cover both bad inputs at once: true and true is two cases, false and false is
  // none.
  if (hasApplication == hasCategory) {
    throw foundation::DecodingError("Invalid number of keys found, expected one.");
  }
  if (hasApplication) {
    r.value = coding::required<screentime::ApplicationToken>(j.at("application"), "_0");
  } else {
    r.value = coding::required<screentime::ActivityCategoryToken>(j.at("category"), "_0");
  }
}

}  // namespace murvi
