// Links opened in the main program (deep links and profile links from tags, codes, widgets and
// the browser): the URL parser, its components and the navigation that acts on the path.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/navigation_manager.h"
#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto url = platform::foundation::URL::fromString(text)) {
    auto components = url->components();
    (void)components.path();
    (void)url->absoluteString();
    (void)url->queryItems();
  }
  murvi::NavigationManager navigation;
  navigation.handleLink(text);
  if (auto id = navigation.profileId.get()) (void)platform::foundation::UUID::fromString(*id);
  if (auto id = navigation.navigateToProfileId.get()) {
    (void)platform::foundation::UUID::fromString(*id);
  }
  return 0;
}
