#pragma once
// The phone in a browser: serves the page (its own embedded assets only), pushes frames and
// system state with server-sent events, and takes the page's inputs. Loopback only, and only
// for the page itself: a request whose Host or Origin is not this server's is refused, so
// another local page cannot drive the phone.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "device/device_host.h"
#include "device/page_state_feed.h"
#include "device/shield_presenter.h"
#include "device/widget_panel.h"

namespace murvi::device {

class DeadlineServer;

class WebServer {
 public:
  // Request bodies above this are refused; the camera's image uploads may be larger.
  static constexpr std::size_t kMaxRequestBytes = 1024 * 1024;
  static constexpr std::size_t kMaxUploadBytes = 6 * 1024 * 1024;
  // Event streams beyond this many are refused (each holds a server thread).
  static constexpr int kMaxEventStreams = 8;
  // A request must arrive whole within this, or its client is dropped: the page's requests
  // take milliseconds on the loopback, and a slow sender would hold a thread for nothing.
  static constexpr std::chrono::milliseconds kRequestDeadline{10'000};

  explicit WebServer(DeviceHost& host,
                     std::chrono::milliseconds requestDeadline = kRequestDeadline);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds 127.0.0.1:port (0: any free port) and serves on a thread of its own. False when the
  // port cannot be bound.
  bool start(int port);
  // Whether another program listens on 127.0.0.1:port, so that a phone cannot bind it.
  static bool portTaken(int port);
  void stop();
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  // Whether a request with these headers comes from this server's own page. An absent Origin
  // is accepted (plain navigation and command-line clients send none).
  bool isOwnRequest(const std::string& host, const std::string& origin,
                    const std::string& fetchSite) const;

 private:
  void routes();
  void guardRequests();
  void pageFileRoutes();
  void screenRoutes();
  void clockRoutes();
  void homeScreenRoutes();
  void nfcRoutes();
  void cameraRoutes();
  void appOpeningRoutes();
  void systemSettingRoutes();
  void shortcutsRoutes();
  void storeRoutes();
  void widgetRoutes();
  void reportFailures();
  void api(const std::string& path,
           std::function<platform::foundation::Json(const platform::foundation::Json&, int&)> body,
           std::size_t maxBytes = kMaxRequestBytes);
  // The page's whole state around the host's state `host`.
  platform::foundation::Json pageState(const platform::foundation::Json& host);
  platform::foundation::Json panelsState() const;

  DeviceHost& host_;
  ShieldPresenter shields_;
  WidgetPanel widgets_;
  PageStateFeed stateFeed_;
  std::unique_ptr<DeadlineServer> server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = 0;
  bool routed_ = false;  // routes are set up by the first start
  std::atomic<int> streams_{0};
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace murvi::device
