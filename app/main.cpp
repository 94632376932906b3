// The main program: connects the application to the device host and runs the main run loop.

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/shell/murvi_app.h"
#include "app/shell/store_failure_view.h"
#include "app/unlock/unlock_host_bridge.h"
#include "core/strategies/shared_model_container.h"
#include "platform/app/application.h"
#include "platform/app/frame_encoder.h"
#include "platform/app/host_connection.h"
#include "platform/app/host_protocol.h"
#include "platform/app/program_lock.h"
#include "platform/app/system_prompt.h"
#include "platform/foundation/damaged_store.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/program_errors.h"
#include "platform/foundation/program_usage.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/input_message.h"

namespace app = platform::app;
namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
using platform::foundation::RunLoop;

namespace {

// Frames out, inputs to the window, every other message to `handle`, until the host closes.
int serve(app::HostConnection& host, ui::Runtime& window,
          std::function<void(const app::HostMessage&)> handle) {
  // Frames carry short node ids and, after the first, only what changed; inputs name the short
  // ids. Each is written as text here, once.
  app::FrameEncoder frames;
  window.onUpdate(
      [&host, &frames](const ui::Node& tree) { host.sendFrame(frames.encodeText(tree)); });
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
          event.node = frames.nodeId(event.node);
          // An input the window cannot read is refused in the log; the program goes on.
          try {
            auto result = window.dispatch(event);
            if (!result.ok) std::cerr << "murvi: " << result.error << "\n";
          } catch (const ui::Json::exception& e) {
            std::cerr << "murvi: an input on \"" << event.node << "\" (" << event.action
                      << ") failed: " << e.what() << "\n";
          }
          return;
        }
        handle(message);
      },
      [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  host.stop();
  return 0;
}

constexpr const char* kUsage =
    "usage: murvi [--device DIR]\n"
    "  Murvi's main program. The phone (murvi-device) starts it on its device and speaks to it\n"
    "  on standard input and output; see murvi-device --help.\n";

// Sends the program's requests for system services to the host, and installs the prompts the
// host answers.
void connectSystemServices(app::HostConnection& host) {
  host.setLabel("murvi");
  // A host that reads slowly (a loaded machine) must not hold up taps, timers and intents: the
  // program writes on a thread of its own, and only the newest of the frames waiting.
  host.writeInBackground();
  app::Application::shared().setSender(
      [&host](const protocol::ServiceRequest& request) { host.send(request); });
  app::Application::shared().setReplySender(
      [&host](const app::HostMessage& reply) { host.send(reply); });
  // The notification permission is asked through the system's prompt, as Screen Time's is.
  app::SystemPrompt::installNotificationPrompt();
  // A tip is bought once the user confirms it on the system's purchase sheet.
  app::SystemPrompt::installPurchasePrompt();
  // The NFC reader and the camera the strategies use, fed by the host's NFC field and camera.
  murvi::UnlockHostBridge::connect(
      [&host](const protocol::ServiceRequest& request) { host.send(request); });
}

int run(int argc, char** argv) {
  // Asked how it is used, or given what it does not take, the program says so instead of
  // starting on a device nobody meant.
  auto arguments = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  if (platform::foundation::answersHelp(arguments, kUsage)) return 0;
  if (arguments.size() > 1) {
    std::cerr << "murvi: unknown argument \"" << arguments[1] << "\"\n" << kUsage;
    return 2;
  }
  platform::app::HostConnection::keepStandardOutputForMessages();

  // One program per device: a second one would act on the same store beside this one. A lock
  // that cannot be taken at all (a read-only device that never ran Murvi) would fail at every
  // launch: the window says why, below.
  int holder = 0;
  std::optional<app::ProgramLock> deviceLock;
  std::optional<std::string> failure;
  try {
    deviceLock = app::ProgramLock::acquire(&holder);
    if (!deviceLock) {
      std::cerr << "murvi: " << app::ProgramLock::refusal(holder) << std::endl;
      return 3;
    }
  } catch (const std::system_error& error) {
    failure = error.what();
  }

  // The system services the program asks of the host, and its answers to the host's questions.
  app::HostConnection host;
  connectSystemServices(host);

  // A store that cannot be opened (the model store, or one of the device's defaults, key-value,
  // activity, widget, notification or settings stores), or that cannot be written (a device
  // mounted read-only), is left as it is, and the window says why, instead of the program
  // stopping at every launch: its first steps (the import of ended sessions) write.
  auto* container = failure ? nullptr : murvi::SharedModelContainer::load();
  if (!failure && !container) failure = murvi::SharedModelContainer::failureMessage();
  if (!failure) failure = platform::foundation::damagedStore();
  if (!failure) {
    failure = platform::foundation::unwritableStore({container->configuration().resolvedURL()});
  }
  if (failure) {
    std::cerr << *failure << std::endl;
    ui::Runtime window(ui::embed(murvi::StoreFailureView{*failure}));
    return serve(host, window, [&](const app::HostMessage& message) {
      // An App Intent cannot act without the store: it fails with the reason, not in silence.
      if (auto intent = message.as<protocol::Intent>()) {
        host.send(protocol::IntentResult{intent->id, std::nullopt, nullptr, *failure});
      }
      // Nor can a quick action start its profile.
      if (auto action = message.as<protocol::QuickAction>()) {
        host.send(protocol::QuickActionResult{action->id, false});
      }
      window.invalidate();
    });
  }

  murvi::MurviApp application(container->mainContext());
  int status = serve(host, application.runtime(), [&application](const app::HostMessage& message) {
    application.handle(message);
  });
  // The main context saves by itself on the run loop; what the last messages changed after the
  // host let go (a session a link started just before) is saved here instead of being lost.
  try {
    container->mainContext().save();
  } catch (const std::exception& error) {
    std::cerr << "murvi: the last changes could not be saved: " << error.what() << "\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // What nothing else handled ends the program with the reason, not an abort.
  return platform::foundation::runReportingErrors("murvi", [&] { return run(argc, argv); });
}
