// Test fixture, not a product: a main program for the phone page's tests. Its screen is
// redrawn on every host tick while the user types into a field and scrolls a long list; its
// buttons ask for the Screen Time and notification permissions (as the product does, off the
// main thread, awaiting the system's prompt) and copy the field's text.

#include <iostream>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/app/frame_encoder.h"
#include "platform/app/host_connection.h"
#include "platform/app/host_protocol.h"
#include "platform/app/pasteboard.h"
#include "platform/app/system_prompt.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/ui/component.h"
#include "platform/ui/containers.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/runtime.h"
#include "tests/device/fixture_input.h"

namespace app = platform::app;
namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
using platform::foundation::RunLoop;

namespace {

int redraws = 0;
bool onOtherScreen = false;
std::string screenTime = "not asked";
std::string notifications = "not asked";

// Asks off the main thread, which goes on drawing while the prompt waits for the user.
void askForScreenTime() {
  std::thread([] {
    auto error = app::AuthorizationCenter::shared().requestAuthorization();
    RunLoop::main().post([error] { screenTime = error ? "denied" : "approved"; });
  }).detach();
}

void askForNotifications() {
  std::thread([] {
    platform::notifications::UNUserNotificationCenter::current().requestAuthorization(
        {true, true, false}, [](bool granted, const auto&) {
          RunLoop::main().post([granted] { notifications = granted ? "allowed" : "denied"; });
        });
  }).detach();
}

struct FormScreen {
  ui::View body(ui::Context& ctx) const {
    auto name = ctx.state<std::string>("name", "");
    auto showsAlert = ctx.state<bool>("showsAlert", false);
    auto notes = ctx.state<std::string>("notes", "");
    auto level = ctx.state<double>("level", 30.0);
    std::vector<ui::View> rows;
    for (int i = 0; i < 60; ++i) {
      rows.push_back(ui::Text("Row " + std::to_string(i)).identifier("row." + std::to_string(i)));
    }
    return ui::VStack(
               {
                   ui::Text("Redraws: " + std::to_string(redraws)).identifier("redraws"),
                   ui::TextField("Name", name).identifier("name"),
                   ui::Text("The app has: " + name.get()).identifier("echo"),
                   ui::HStack({
                       ui::Button("Ask for Screen Time", askForScreenTime)
                           .identifier("askScreenTime"),
                       ui::Button("Ask for notifications", askForNotifications)
                           .identifier("askNotifications"),
                       ui::Button("Copy",
                                  [name] { app::Pasteboard::general().setString(name.get()); })
                           .identifier("copy"),
                   }),
                   ui::Text("Screen Time: " + screenTime).identifier("screenTime"),
                   ui::Text("Notifications: " + notifications).identifier("notifications"),
                   ui::ScrollView(ui::VStack(std::move(rows)))
                       .frame(std::nullopt, 200)
                       .identifier("rows"),
                   ui::Button("Show alert", [showsAlert] { showsAlert.set(true); })
                       .identifier("showAlert"),
                   ui::Text("More below").frame(std::nullopt, 400),
                   ui::Button("Next screen", [] { onOtherScreen = true; }).identifier("nextScreen"),
                   ui::TextEditor(notes).frame(std::nullopt, 60).identifier("notes"),
                   ui::Slider(level, 0, 100).identifier("level"),
               })
        .alert("Heads up", showsAlert, {ui::Button("OK", [] {})});
  }
};

// A second screen, so that scroll positions can be kept per screen.
struct OtherScreen {
  ui::View body(ui::Context&) const {
    return ui::VStack({
        ui::Text("Other screen").identifier("otherTitle"),
        ui::Button("Back to the form", [] { onOtherScreen = false; }).identifier("back"),
        ui::Spacer(),
    });
  }
};

struct PageScreen {
  ui::View body(ui::Context&) const {
    return onOtherScreen ? ui::embed(OtherScreen{}) : ui::embed(FormScreen{});
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);

  ui::Runtime runtime(ui::embed(PageScreen{}));
  app::HostConnection host;
  host.setLabel("page fixture");
  app::Application::shared().setSender(
      [&host](const protocol::ServiceRequest& request) { host.send(request); });
  app::SystemPrompt::installNotificationPrompt();
  // Frames of nodes with short ids, as the product's program sends them.
  app::FrameEncoder frames;
  runtime.onUpdate([&](const ui::Node& tree) { host.send(frames.encode(tree)); });

  host.start(
      [&](app::HostMessage m) {
        if (m.type == protocol::Launch::type || m.type == protocol::Tick::type) {
          if (m.type == protocol::Tick::type) ++redraws;
          runtime.invalidate();
          runtime.update();
        } else if (murvi::device::fixtures::dispatchInput(runtime, m, "page fixture", &frames)) {
          // Delivered to the window.
        }
      },
      [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  return 0;
}
