#pragma once
// The system's side of the managed settings: what the device host reads to decide whether an
// app, a category or a web domain is shielded. Every named store counts; a restriction in any
// of them is in force.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/screentime/token.h"

namespace platform::screentime {

class ManagedSettingsRegistry {
 public:
  static std::vector<std::string> storeNames();

  // {"<store>": {"<setting>": <value>, ...}, ...}: every stored setting of every store.
  static foundation::Json dump();

  // An app is shielded when a store lists it, or shields its category (or all apps) and does
  // not exempt it. Without a known category only "all" category policies reach it.
  static bool isApplicationShielded(const ApplicationToken& app,
                                    const std::optional<ActivityCategoryToken>& category);
  static bool isCategoryShielded(const ActivityCategoryToken& category);
  // A domain (or subdomain of one) listed in shield.webDomains, or reached by a web-domain
  // category policy.
  static bool isWebDomainShielded(const std::string& host,
                                  const std::optional<ActivityCategoryToken>& category = {});
  // The web content filter blocks the host.
  static bool isWebDomainFiltered(const std::string& host);
  // App removal / installation denied by some store (a stored true).
  static bool isAppRemovalDenied();
  static bool isAppInstallationDenied();
};

}  // namespace platform::screentime
