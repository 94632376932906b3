// The phone page's requests as the device host's web server takes them: the first byte picks
// the route, the rest is the JSON body. Every answer is a status the page understands; a 500
// means a handler failed on a body it should have refused with a reason, and counts as a crash.

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "device/device_host.h"
#include "device/web_server.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace {

constexpr const char* kRoutes[] = {
    "/api/launch",      "/api/input",           "/api/clock",     "/api/open-app",
    "/api/open-domain", "/api/shield-action",   "/api/nfc/hold",  "/api/nfc/write",
    "/api/nfc/new",     "/api/quick-action",    "/api/open-url",  "/api/prompt",
    "/api/permission",  "/api/intent",          "/api/shortcuts", "/api/widgets",
    "/api/controls",    "/api/live-activities",
};

struct Phone {
  // No programs are installed: the server answers for the device alone and starts nothing.
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock{platform::foundation::Date(757846800)};
  std::unique_ptr<murvi::device::DeviceHost> host;
  std::unique_ptr<murvi::device::WebServer> server;
  std::unique_ptr<httplib::Client> client;
  httplib::Headers own;

  Phone() {
    murvi::device::DeviceHostOptions options;
    options.binDir = device.path() / "no-programs";
    host = std::make_unique<murvi::device::DeviceHost>(options);
    server = std::make_unique<murvi::device::WebServer>(*host);
    if (!server->start(0)) std::abort();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    own = {{"Origin", "http://127.0.0.1:" + std::to_string(server->port())}};
  }
};

Phone& phone() {
  static Phone* p = new Phone();  // left to the process's end: the server thread outlives main
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* route = kRoutes[data[0] % (sizeof(kRoutes) / sizeof(kRoutes[0]))];
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  auto& p = phone();
  auto result = p.client->Post(route, p.own, body, "application/json");
  if (!result) std::abort();  // the server stopped answering
  if (result->status >= 500) {
    std::fprintf(stderr, "%s answered %d: %s\n", route, result->status, result->body.c_str());
    std::abort();
  }
  return 0;
}
