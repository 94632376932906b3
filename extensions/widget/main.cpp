// MurviWidgetExtension: the home-screen widget, the Control Center controls and the Live
// Activity. The system runs it once per request:
// `MurviWidgetExtension --device DIR timeline ProfileControlWidget --family systemSmall ...`.
// It prints one JSON result line and exits; it only reads the device.

#include <iostream>

#include "extensions/widget/murvi_widget_bundle.h"
#include "platform/foundation/device_directory.h"

int main(int argc, char** argv) {
  auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  std::vector<std::string> request(args.begin() + (args.empty() ? 0 : 1), args.end());
  try {
    std::cout << murvi::MurviWidgetBundle::handle(request).dump() << std::endl;
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cout << platform::foundation::Json{{"error", e.what()}}.dump() << std::endl;
    return 2;
  } catch (const std::exception& e) {
    std::cout << platform::foundation::Json{{"error", e.what()}}.dump() << std::endl;
    return 1;
  }
}
