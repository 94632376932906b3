#pragma once
// The apps installed on the device and the Screen Time categories they belong to, from
// apps.json in the device directory. The picker offers them; the host shows them on the home
// screen and maps a token back to its app. A small default catalogue of made-up apps is
// written on first use.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/screentime/token.h"

namespace platform::screentime {

struct AppCategory {
  std::string identifier;  // "social"
  std::string name;        // "Social"

  ActivityCategoryToken token() const { return ActivityCategoryToken::forIdentifier(identifier); }
  bool operator==(const AppCategory&) const = default;
};

struct InstalledApp {
  std::string bundleIdentifier;
  std::string name;
  std::string category;  // an AppCategory identifier

  ApplicationToken token() const { return ApplicationToken::forIdentifier(bundleIdentifier); }
  bool operator==(const InstalledApp&) const = default;
};

struct InstalledApps {
  std::vector<AppCategory> categories;
  std::vector<InstalledApp> apps;

  // The device's catalogue: apps.json, written with the default catalogue when missing.
  // An unreadable file gives the default catalogue and is left as it is.
  static InstalledApps load();
  // Why the device's apps.json cannot be used, when it cannot (load() then gives the default
  // catalogue); nullopt when it reads or is not there.
  static std::optional<std::string> fileProblem();
  static InstalledApps defaultCatalogue();

  const InstalledApp* app(const ApplicationToken& token) const;
  const AppCategory* category(const ActivityCategoryToken& token) const;
  std::optional<ActivityCategoryToken> categoryOf(const ApplicationToken& token) const;
  std::vector<InstalledApp> appsIn(const ActivityCategoryToken& category) const;

  bool operator==(const InstalledApps&) const = default;
};

void to_json(foundation::Json& j, const AppCategory& c);
void from_json(const foundation::Json& j, AppCategory& c);
void to_json(foundation::Json& j, const InstalledApp& a);
void from_json(const foundation::Json& j, InstalledApp& a);
void to_json(foundation::Json& j, const InstalledApps& a);
void from_json(const foundation::Json& j, InstalledApps& a);

}  // namespace platform::screentime
