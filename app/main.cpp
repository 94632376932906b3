// The main program: connects the application to the device host and runs the main run loop.

#include <iostream>

#include "app/shell/murvi_app.h"
#include "core/strategies/shared_model_container.h"
#include "platform/app/application.h"
#include "platform/app/frame_tree.h"
#include "platform/app/host_connection.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/input_message.h"

namespace app = platform::app;
namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
using platform::foundation::RunLoop;

int main(int argc, char** argv) {
  platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  // Standard output carries the host protocol; console lines go to standard error.
  std::cout.rdbuf(std::cerr.rdbuf());

  murvi::MurviApp::connectModelHooks();
  // Exits with "Couldn't create ModelContainer: ..." when the store cannot be opened.
  auto& container = murvi::SharedModelContainer::get();

  app::HostConnection host;
  host.setLabel("murvi");
  app::Application::shared().setSender([&host](const protocol::ServiceRequest& request) { host.send(request); });

  murvi::MurviApp application(container.mainContext());
  application.runtime().onUpdate([&host](const ui::Node& tree) { host.send(protocol::Frame{app::frameTree(tree)}); });

  host.start(
      [&](app::HostMessage message) {
        if (auto input = message.as<protocol::UIInput>()) {
          ui::InputMessage event;
          try {
            from_json(input->input, event);
          } catch (const std::exception& e) {
            std::cerr << "murvi: dropped an input: " << e.what() << "\n";
            return;
          }
          auto result = application.runtime().dispatch(event);
          if (!result.ok) std::cerr << "murvi: " << result.error << "\n";
          return;
        }
        application.handle(message);
      },
      [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  host.stop();
  return 0;
}
