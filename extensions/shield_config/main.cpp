// MurviShieldConfig: the blocking screen's look. The system runs it once per screen:
// `MurviShieldConfig --device DIR application|webDomain TOKEN_JSON [CATEGORY_TOKEN_JSON]`,
// tokens as {"data":"<Base64>"}. It prints one JSON result line and exits.

#include <cstdio>

#include "extensions/shield_config/shield_configuration_extension.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/program_errors.h"
#include "platform/foundation/program_usage.h"
#include "platform/foundation/sqlite_footprint.h"
#include "platform/screentime/installed_apps.h"

namespace screentime = platform::screentime;
using platform::foundation::Json;

namespace {
template <class T>
std::optional<T> token(const std::string& text) {
  return platform::foundation::decodeFromString<T>(text);
}
int fail(const std::string& message) {
  std::puts(Json{{"error", message}}.dump().c_str());
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  // A damaged file or an unusable device ends the program with the reason, not an abort.
  platform::foundation::runOneShotProgram("MurviShieldConfig", [&] {
    // One wake: a few statements, then exit.
    platform::foundation::useSmallSqliteFootprint();
    auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
    constexpr const char* kUsage =
        "usage: MurviShieldConfig [--device DIR] application|webDomain TOKEN_JSON "
        "[CATEGORY_TOKEN_JSON]";
    if (platform::foundation::answersHelp(args, kUsage)) return 0;
    if (args.size() < 3 || args.size() > 4) return fail(kUsage);
    // The system hands over items with their display names; this device knows them from its
    // catalogue of installed apps.
    auto catalogue = screentime::InstalledApps::load();
    std::optional<screentime::ActivityCategory> category;
    if (args.size() == 4) {
      auto t = token<screentime::ActivityCategoryToken>(args[3]);
      if (!t) return fail("The category token does not read.");
      category = screentime::ActivityCategory{*t, std::nullopt};
      if (const auto* c = catalogue.category(*t)) category->localizedDisplayName = c->name;
    }

    murvi::ShieldConfigurationExtension extension;
    screentime::ShieldConfiguration result;
    if (args[1] == "application") {
      auto t = token<screentime::ApplicationToken>(args[2]);
      if (!t) return fail("The application token does not read.");
      screentime::Application app{*t, std::nullopt, std::nullopt};
      if (const auto* a = catalogue.app(*t)) {
        app.bundleIdentifier = a->bundleIdentifier;
        app.localizedDisplayName = a->name;
      }
      result = category ? extension.configuration(app, *category) : extension.configuration(app);
    } else if (args[1] == "webDomain") {
      auto t = token<screentime::WebDomainToken>(args[2]);
      if (!t) return fail("The web domain token does not read.");
      screentime::WebDomain domain(*t);
      if (!t->identifier().empty()) domain.domain = t->identifier();
      result =
          category ? extension.configuration(domain, *category) : extension.configuration(domain);
    } else {
      return fail("Unknown item \"" + args[1] + "\".");
    }
    std::puts(screentime::jsonText(result).c_str());
    return 0;
  });
}
