#pragma once
// What one temporary-access grant opens: one application or one application category, as the
// opaque Screen Time token the shield handed out.

#include <variant>

#include "platform/foundation/json_fwd.h"
#include "platform/screentime/token.h"

namespace murvi {

struct SoftUnblockResource {
  std::variant<platform::screentime::ApplicationToken, platform::screentime::ActivityCategoryToken>
      value;

  static SoftUnblockResource application(platform::screentime::ApplicationToken token) {
    return {std::move(token)};
  }
  static SoftUnblockResource category(platform::screentime::ActivityCategoryToken token) {
    return {std::move(token)};
  }

  const platform::screentime::ApplicationToken* applicationToken() const {
    return std::get_if<platform::screentime::ApplicationToken>(&value);
  }
  const platform::screentime::ActivityCategoryToken* categoryToken() const {
    return std::get_if<platform::screentime::ActivityCategoryToken>(&value);
  }

  // An application and a category are never equal, whatever their tokens.
  bool operator==(const SoftUnblockResource&) const = default;
};

// {"application":{"_0":<token>}} or {"category":{"_0":<token>}}. Reading fails with
// "Invalid number of keys found, expected one." unless exactly one of the two members is there;
// members of other names do not count.
void to_json(platform::foundation::Json& j, const SoftUnblockResource& r);
void from_json(const platform::foundation::Json& j, SoftUnblockResource& r);

}  // namespace murvi
