// MurviWidgetExtension: the home-screen widget, the Control Center controls and the Live
// Activity. The system runs it once per request:
// `MurviWidgetExtension --device DIR timeline ProfileControlWidget --family systemSmall ...`.
// It prints one JSON result line and exits; it only reads the device.

#include <cstdio>
#include <string_view>

#include "extensions/widget/murvi_widget_bundle.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/program_errors.h"
#include "platform/foundation/program_usage.h"
#include "platform/foundation/sqlite_footprint.h"

namespace {

// The error as the system reads it; the text may carry bytes of a damaged file or argument.
void printError(const char* what) {
  std::puts(platform::foundation::Json{{"error", what}}
                .dump(-1, ' ', false, platform::foundation::Json::error_handler_t::replace)
                .c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // An unusable device or a damaged file ends the program with the reason, not an abort.
  platform::foundation::runOneShotProgram("MurviWidgetExtension", [&] {
    // One request: a few statements, then exit.
    platform::foundation::useSmallSqliteFootprint();
    auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
    if (platform::foundation::answersHelp(
            args,
            "usage: MurviWidgetExtension [--device DIR] timeline|placeholder|snapshot|control|"
            "liveActivity KIND [--family FAMILY] [--scheme light|dark] [--preview] "
            "[--param KEY=VALUE]...\n"
            "       MurviWidgetExtension [--device DIR] entities|widgets\n")) {
      return 0;
    }
    std::vector<std::string> request(args.begin() + (args.empty() ? 0 : 1), args.end());
    try {
      // The answer goes out in parts as large as they come, never gathered in one buffer.
      murvi::MurviWidgetBundle::answer(
          request, [](std::string_view part) { std::fwrite(part.data(), 1, part.size(), stdout); });
      std::putchar('\n');
      std::fflush(stdout);
      return 0;
    } catch (const std::invalid_argument& e) {
      // A request the extension does not serve: the answer says which.
      printError(e.what());
      return 2;
    } catch (const std::exception& e) {
      // The system reads the error line; the reason goes to standard error as well.
      printError(e.what());
      throw;
    }
  });
}
