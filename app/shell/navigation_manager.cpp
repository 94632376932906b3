/*
 * Splits a link's path at its slashes and publishes the second piece as a pending profile
 * identifier, in the field that the first piece selects.
 */
#include "app/shell/navigation_manager.h"

#include <vector>

#include "platform/foundation/url.h"

namespace murvi {

using platform::foundation::URL;

void NavigationManager::handleLink(const std::string& url) {
  auto parsed = URL::fromString(url);
  if (!parsed) return;

  // Leading, trailing and doubled slashes do not matter.
  std::vector<std::string> pieces;
  std::string path = parsed->components().path();
  std::size_t start = 0;
  // For "/profile/abc" the empty piece before the first slash is skipped, then "profile" and "abc"
  // are kept; start ends one past the size, which stops the loop.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) pieces.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  // Pieces after the second are ignored.
  if (pieces.size() < 2) return;

  if (pieces[0] == "profile") {
    profileId = pieces[1];
    link = url;
  } else if (pieces[0] == "navigate") {
    navigateToProfileId = pieces[1];
    link = url;
  }
}

void NavigationManager::clear() {
  profileId = std::nullopt;
  link = std::nullopt;
  navigateToProfileId = std::nullopt;
}

}  // namespace murvi
