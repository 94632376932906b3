#pragma once
// The blocking screen's source of looks: the system asks it once per screen it is about to
// draw, with the shielded item as the restriction settings name it. Each override left alone
// keeps the system's own screen.

#include <optional>
#include <string>

#include "platform/screentime/shield_configuration.h"
#include "platform/screentime/token.h"
#include "platform/screentime/web_domain.h"

namespace platform::screentime {

// An application as the system hands it to the blocking screen.
struct Application {
  std::optional<ApplicationToken> token;
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedDisplayName;
  bool operator==(const Application&) const = default;
};

struct ActivityCategory {
  std::optional<ActivityCategoryToken> token;
  std::optional<std::string> localizedDisplayName;
  bool operator==(const ActivityCategory&) const = default;
};

class ShieldConfigurationDataSource {
 public:
  virtual ~ShieldConfigurationDataSource() = default;

  virtual ShieldConfiguration configuration(const Application&) { return {}; }
  // The app is shielded because its category is.
  virtual ShieldConfiguration configuration(const Application&, const ActivityCategory&) {
    return {};
  }
  virtual ShieldConfiguration configuration(const WebDomain&) { return {}; }
  virtual ShieldConfiguration configuration(const WebDomain&, const ActivityCategory&) {
    return {};
  }
};

}  // namespace platform::screentime
