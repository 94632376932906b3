/*
 * Converts a quick action to and from JSON, where only the type is required when reading.
 */
#include "platform/app/shortcut_item.h"

namespace platform::app {

namespace coding = foundation::coding;

void to_json(foundation::Json& j, const ShortcutItem& item) {
  j = foundation::Json::object();
  coding::put(j, "type", item.type);
  coding::put(j, "localizedTitle", item.localizedTitle);
  // Left out when unset, so a missing subtitle stays distinct from an empty one.
  coding::putIfPresent(j, "localizedSubtitle", item.localizedSubtitle);
  coding::put(j, "iconType", item.iconType);
  j["userInfo"] = item.userInfo;
}

void from_json(const foundation::Json& j, ShortcutItem& item) {
  item.type = coding::required<std::string>(j, "type");
  item.localizedTitle = coding::value<std::string>(j, "localizedTitle", "");
  item.localizedSubtitle = coding::optional<std::string>(j, "localizedSubtitle");
  item.iconType = coding::value<std::string>(j, "iconType", "");
  // The contains test must come first, because indexing a const object needs an existing key. A
  // userInfo of another kind becomes {} instead of an error.
  item.userInfo = j.contains("userInfo") && j["userInfo"].is_object() ? j["userInfo"]
                                                                      : foundation::Json::object();
}

}  // namespace platform::app
