// MurviShieldAction: the blocking screen's buttons. The system runs it once per press:
// `MurviShieldAction --device DIR primary|secondary application|webDomain|category TOKEN_JSON`,
// the token as {"data":"<Base64>"}. It prints one JSON result line, {"response":...}, and
// exits.

#include <cstdio>

#include "extensions/shield_action/shield_action_extension.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/program_errors.h"
#include "platform/foundation/program_usage.h"
#include "platform/foundation/sqlite_footprint.h"

namespace screentime = platform::screentime;
using platform::foundation::Json;

namespace {
int fail(const std::string& message) {
  std::puts(Json{{"error", message}}.dump().c_str());
  return 2;
}
template <class T>
bool dispatch(murvi::ShieldActionExtension& extension, screentime::ShieldAction action,
              const std::string& text, screentime::ShieldActionResponse& response) {
  auto token = platform::foundation::decodeFromString<T>(text);
  if (!token) return false;
  extension.handle(action, *token, [&](screentime::ShieldActionResponse r) { response = r; });
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // A damaged file or an unusable device ends the program with the reason, not an abort.
  platform::foundation::runOneShotProgram("MurviShieldAction", [&] {
    // One wake: a few statements, then exit.
    platform::foundation::useSmallSqliteFootprint();
    auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
    constexpr const char* kUsage =
        "usage: MurviShieldAction [--device DIR] primary|secondary "
        "application|webDomain|category TOKEN_JSON";
    if (platform::foundation::answersHelp(args, kUsage)) return 0;
    if (args.size() != 4) return fail(kUsage);
    screentime::ShieldAction action;
    if (args[1] == "primary")
      action = screentime::ShieldAction::primaryButtonPressed;
    else if (args[1] == "secondary")
      action = screentime::ShieldAction::secondaryButtonPressed;
    else
      return fail("Unknown button \"" + args[1] + "\".");

    murvi::ShieldActionExtension extension;
    auto response = screentime::ShieldActionResponse::none;
    bool read = false;
    if (args[2] == "application") {
      read = dispatch<screentime::ApplicationToken>(extension, action, args[3], response);
    } else if (args[2] == "webDomain") {
      read = dispatch<screentime::WebDomainToken>(extension, action, args[3], response);
    } else if (args[2] == "category") {
      read = dispatch<screentime::ActivityCategoryToken>(extension, action, args[3], response);
    } else {
      return fail("Unknown item \"" + args[2] + "\".");
    }
    if (!read) return fail("The token does not read.");
    std::puts(Json{{"response", screentime::shieldActionResponseName(response)}}.dump().c_str());
    return 0;
  });
}
