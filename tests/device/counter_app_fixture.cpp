// Test fixture, not a product: a tiny main program for the host's multi-process tests. It
// shows a counter kept in its standard defaults (so it survives a crash), the device
// clock's time, the phone's appearance and Reduce Motion, speaks the host protocol through
// platform::app's HostConnection, and crashes on request: its "crash" button, the link
// counter://crash, the intent Crash.

#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/app/frame_encoder.h"
#include "platform/app/host_connection.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/component.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/runtime.h"
#include "tests/device/fixture_input.h"

namespace app = platform::app;
namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
using platform::foundation::Clock;
using platform::foundation::Json;
using platform::foundation::RunLoop;
using platform::foundation::UserDefaults;

namespace {

constexpr const char* kCountKey = "fixtureCount";

// Re-read on every evaluation: the count lives in the defaults, not in the view.
struct CounterScreen {
  ui::View body(ui::Context& ctx) const {
    auto count = UserDefaults::standard().integer(kCountKey);
    auto now = static_cast<long long>(Clock::now().timeIntervalSinceReferenceDate);
    return ui::VStack({
        ui::Text("Count: " + std::to_string(count)).identifier("count"),
        ui::Text("Clock: " + std::to_string(now)).identifier("clock"),
        ui::Text(std::string("Appearance: ") +
                 (ctx.colorScheme() == ui::ColorScheme::dark ? "dark" : "light"))
            .identifier("appearance"),
        ui::Text(std::string("Reduce Motion: ") + (ctx.reduceMotion() ? "on" : "off"))
            .identifier("reduceMotion"),
        ui::Button("Increment",
                   [] {
                     auto& defaults = UserDefaults::standard();
                     defaults.set(kCountKey, defaults.integer(kCountKey) + 1);
                   })
            .identifier("increment"),
        ui::Button("Crash", [] { std::abort(); }).identifier("crash"),
    });
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);

  ui::Runtime runtime(ui::embed(CounterScreen{}));
  app::HostConnection host;
  host.setLabel("counter fixture");
  // Frames of nodes with short ids, as the product's program sends them.
  app::FrameEncoder frames;
  runtime.onUpdate([&](const ui::Node& tree) { host.send(frames.encode(tree)); });

  host.start(
      [&](app::HostMessage m) {
        if (m.type == protocol::Launch::type || m.type == protocol::Tick::type) {
          runtime.invalidate();
          runtime.update();
        } else if (auto appearance = m.as<protocol::Appearance>()) {
          runtime.environment().set(ui::env::colorScheme, appearance->colorScheme == "dark"
                                                              ? ui::ColorScheme::dark
                                                              : ui::ColorScheme::light);
          runtime.invalidate();
          runtime.update();
        } else if (auto accessibility = m.as<protocol::AccessibilitySettings>()) {
          runtime.environment().set(ui::env::reduceMotion, accessibility->reduceMotion);
          runtime.invalidate();
          runtime.update();
        } else if (murvi::device::fixtures::dispatchInput(runtime, m, "counter fixture", &frames)) {
          // Delivered to the window.
        } else if (auto link = m.as<protocol::OpenURL>()) {
          // A link it cannot handle ends it, as a faulty program's would.
          if (link->url == "counter://crash") std::abort();
        } else if (auto intent = m.as<protocol::Intent>()) {
          if (intent->name == "Crash") std::abort();
          host.send(protocol::IntentResult{
              intent->id, "Ran " + intent->name, Json(intent->parameters), {}});
        }
      },
      [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  return 0;
}
