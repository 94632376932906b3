#include "device/web_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>

#include "device/deadline_server.h"
#include "device/event_queue.h"
#include "device/frame_renderer.h"
#include "device/image_code_reader.h"
#include "device/intent_name.h"
#include "device/store_panel.h"
#include "device/tag_shelf.h"
#include "device/web_assets.h"
#include "platform/app/alternate_icons.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_protocol.h"
#include "platform/app/pasteboard.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/damaged_store.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/uuid.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/installed_apps.h"
#include "platform/screentime/managed_settings_registry.h"
#include "platform/ui/html_renderer.h"
#include "platform/widgets/live_activity.h"

namespace murvi::device {

using platform::foundation::Clock;
using platform::foundation::Json;
namespace protocol = platform::app::protocol;
namespace screentime = platform::screentime;

namespace {

constexpr const char* kMissingAssetSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<rect x=\"4\" y=\"4\" width=\"92\" height=\"92\" rx=\"22\" fill=\"#8e8e93\" "
    "fill-opacity=\"0.25\"/></svg>";

constexpr const char* kSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
    "form-action 'none'";

std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// `link`: the link the app was handed, when the reply does not name it.
Json reply(const PanelReply& r, int& status, const std::string& link = "") {
  if (!r.ok) {
    status = 409;
    return {{"error", r.message}};
  }
  Json j = {{"ok", true}, {"message", r.message}};
  if (!r.link.empty() || !link.empty()) j["link"] = r.link.empty() ? link : r.link;
  return j;
}

// The app's answer as the page gets it, or why it did not come: it could not be started, it
// ended first (a crash, a kill), or it kept silent.
Json answerOf(const DeviceHost::Answer& answer, int& status) {
  if (answer.message) return answer.message->body;
  if (!answer.started) {
    status = 409;
    return {{"error", answer.refusal.empty() ? "Murvi is not installed yet." : answer.refusal}};
  }
  status = answer.ended ? 502 : 504;
  return {{"error", answer.ended ? "Murvi ended before it answered." : "Murvi did not answer."}};
}

// The notification centre as the page lists it: the latest delivered first, then what is still
// to come.
Json notificationsJson() {
  namespace un = platform::notifications;
  constexpr std::size_t kShown = 20;
  auto item = [](const un::StoredNotification& n) {
    return Json{{"identifier", n.identifier},
                {"title", n.content.title},
                {"body", n.content.body},
                {"time", n.fireDate.timeIntervalSince1970()}};
  };
  auto& center = un::UNUserNotificationCenter::current();
  Json delivered = Json::array();
  auto all = center.deliveredNotifications();
  for (auto it = all.rbegin(); it != all.rend() && delivered.size() < kShown; ++it) {
    delivered.push_back(item(*it));
  }
  Json pending = Json::array();
  for (const auto& n : center.pendingNotificationRequests()) {
    if (pending.size() == kShown) break;
    pending.push_back(item(n));
  }
  return {{"delivered", delivered}, {"pending", pending}};
}

Json permissionsJson() {
  auto screenTime = platform::app::AuthorizationCenter::shared().authorizationStatus();
  auto notifications =
      platform::notifications::UNUserNotificationCenter::current().authorizationStatus();
  auto name = [](bool determined, bool allowed) {
    return !determined ? "notDetermined" : allowed ? "allowed" : "denied";
  };
  return {{"screenTime", name(screenTime != platform::app::AuthorizationStatus::notDetermined,
                              screenTime == platform::app::AuthorizationStatus::approved)},
          {"notifications",
           name(notifications != platform::notifications::UNAuthorizationStatus::notDetermined,
                notifications == platform::notifications::UNAuthorizationStatus::authorized)}};
}

Json liveActivitiesJson() {
  namespace widgets = platform::widgets;
  Json list = Json::array();
  for (const auto& a : widgets::LiveActivityCenter::activities()) {
    list.push_back({{"id", a.id},
                    {"attributesType", a.attributesType},
                    {"attributes", a.attributes},
                    {"state", a.content.state},
                    {"activityState", widgets::rawValue(a.state)}});
  }
  return list;
}

// The installed apps as the home screen shows them, each marked when its shield is up.
Json installedAppsJson() {
  auto catalogue = screentime::InstalledApps::load();
  // Restrictions hold only while Murvi may use Screen Time.
  const bool restricting = platform::app::AuthorizationCenter::shared().authorizationStatus() ==
                           platform::app::AuthorizationStatus::approved;
  Json apps = Json::array();
  for (const auto& app : catalogue.apps) {
    auto category = catalogue.categoryOf(app.token());
    const auto* cat = category ? catalogue.category(*category) : nullptr;
    apps.push_back(
        {{"name", app.name},
         {"bundleIdentifier", app.bundleIdentifier},
         {"category", cat ? cat->name : app.category},
         {"shielded", restricting && screentime::ManagedSettingsRegistry::isApplicationShielded(
                                         app.token(), category)}});
  }
  return apps;
}

Json appIconJson() {
  Json icon = Json::object();
  if (auto name = platform::app::AlternateIcons::alternateIconName()) icon["name"] = *name;
  if (auto image = platform::app::AlternateIcons::iconImage()) icon["image"] = *image;
  return icon;
}

Json pasteboardJson() {
  auto pasteboard = platform::app::Pasteboard::contents();
  Json p = {{"changeCount", pasteboard.changeCount}};
  if (pasteboard.string) p["string"] = *pasteboard.string;
  if (pasteboard.copiedAt) p["copiedAt"] = pasteboard.copiedAt->timeIntervalSince1970();
  return p;
}

}  // namespace

WebServer::WebServer(DeviceHost& host, std::chrono::milliseconds requestDeadline)
    : host_(host),
      shields_(host.options().binDir),
      widgets_(host.options().binDir),
      stateFeed_([this](const Json& hostState) { return pageState(hostState); }),
      server_(std::make_unique<DeadlineServer>(requestDeadline, kMaxEventStreams + 8)) {}

WebServer::~WebServer() { stop(); }

bool WebServer::isOwnRequest(const std::string& hostHeader, const std::string& origin,
                             const std::string& fetchSite) const {
  std::string p = std::to_string(port_);
  bool hostOk = hostHeader == "127.0.0.1:" + p || hostHeader == "localhost:" + p;
  bool originOk =
      origin.empty() || origin == "http://127.0.0.1:" + p || origin == "http://localhost:" + p;
  // Another port of localhost is "same-site" to the browser, but it is another page.
  bool siteOk = fetchSite.empty() || fetchSite == "same-origin" || fetchSite == "none";
  return hostOk && originOk && siteOk;
}

bool WebServer::start(int port) {
  if (!routed_) {
    server_->set_payload_max_length(kMaxUploadBytes);
    server_->set_read_timeout(10, 0);
    server_->set_keep_alive_max_count(100);
    // The library's default shares the port with any other socket that asks the same
    // (SO_REUSEPORT): a second phone would bind it too and take half of this one's requests.
    // Reusing an address only lets a new phone start while an old one's connections wind down.
    server_->set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    routes();
    routed_ = true;
  }
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
  } else {
    if (!server_->bind_to_port("127.0.0.1", port)) return false;
    port_ = port;
  }
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // Not back before it listens: a stop that came first would find nothing to stop, and then
  // wait for ever for the loop it starts.
  while (!server_->is_running() && !listenEnded_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

bool WebServer::portTaken(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool taken =
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
  ::close(fd);
  return taken;
}

void WebServer::stop() {
  stopping_->store(true);
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

void WebServer::routes() {
  guardRequests();
  pageFileRoutes();
  screenRoutes();
  clockRoutes();
  homeScreenRoutes();
  nfcRoutes();
  cameraRoutes();
  appOpeningRoutes();
  systemSettingRoutes();
  shortcutsRoutes();
  storeRoutes();
  widgetRoutes();
  reportFailures();
}

// Every answer carries the page's security headers; a request not from this page is refused.
void WebServer::guardRequests() {
  auto& s = *server_;
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy", kSecurityPolicy);
    res.set_header("Cache-Control", "no-store");
    if (!isOwnRequest(req.get_header_value("Host"), req.get_header_value("Origin"),
                      req.get_header_value("Sec-Fetch-Site"))) {
      res.status = 403;
      res.set_content("This phone only answers its own page.\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

// The page itself: its files, the app's images, the renderer's stylesheet and icon font.
void WebServer::pageFileRoutes() {
  auto& s = *server_;
  for (const auto& asset : webAssets()) {
    auto serve = [&asset](const httplib::Request&, httplib::Response& res) {
      res.set_content(asset.body.data(), asset.body.size(), asset.contentType);
    };
    s.Get(asset.path, serve);
    if (std::string(asset.path) == "/index.html") s.Get("/", serve);
  }

  // The app's image assets by name. A name the app does not carry is drawn as an empty
  // rounded tile, as a missing bundle image leaves its frame empty.
  // The path arrives decoded, so a name's spaces are spaces again.
  s.Get(R"(/assets/([A-Za-z0-9_+-]+(?: [A-Za-z0-9_+-]+)*)\.svg)",
        [](const httplib::Request& req, httplib::Response& res) {
          const std::string path = "/" + req.matches[1].str() + ".svg";
          for (const auto& asset : appAssets()) {
            if (path == asset.path) {
              res.set_content(asset.body.data(), asset.body.size(), asset.contentType);
              return;
            }
          }
          res.set_content(kMissingAssetSvg, "image/svg+xml");
        });

  // The renderer's stylesheet and its icon font: fixed files, never a path from the request.
  s.Get("/ui.css", [](const httplib::Request&, httplib::Response& res) {
    static const std::string css = frameStylesheet();
    res.set_content(css, "text/css; charset=utf-8");
  });
  s.Get("/fonts/forkawesome-webfont.woff2", [](const httplib::Request&, httplib::Response& res) {
    static const std::optional<std::string> font =
        platform::foundation::readFile(platform::ui::HtmlRenderer::kIconFontFile);
    if (!font) {
      res.status = 404;
      return;
    }
    res.set_content(*font, "font/woff2");
  });
}

// The phone's screen: the frames and state pushed to the page, and the page's touches.
void WebServer::screenRoutes() {
  auto& s = *server_;
  s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
    if (streams_.fetch_add(1) >= kMaxEventStreams) {
      streams_.fetch_sub(1);
      res.status = 503;
      res.set_content("Too many open pages.\n", "text/plain");
      return;
    }
    auto queue = std::make_shared<EventQueue>();
    // The state edition this page has: the host's state comes at every tick, and the page
    // hears of it only when it reads differently.
    auto edition = std::make_shared<std::uint64_t>(stateFeed_.current(host_.state()).number);
    // Subscribed before the current frame is read: a frame the app draws in between then
    // reaches this page by one way or the other, and the queue keeps whichever is newer.
    auto id = host_.subscribe([this, queue, edition](const HostEvent& e) {
      if (e.name == "frame") {
        queue->pushFrame(e.data.value("sequence", std::uint64_t(0)), e.data.value("html", ""));
      } else if (e.name == "state") {
        // A state event carries the page's whole state (apps and their shields included).
        auto now = stateFeed_.current(e.data);
        if (now.number == *edition) return;
        *edition = now.number;
        queue->push(e.name, *now.text);
      } else {
        queue->push(e.name, dump(e.data));
      }
    });
    auto frame = host_.frame();
    if (frame.sequence > 0) queue->pushFrame(frame.sequence, std::move(frame.html));
    // The page's first state is read afresh: it sets the page's clock.
    queue->push("state", dump(pageState(host_.state())));
    auto stopping = stopping_;
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [queue, stopping, idle = 0](std::size_t, httplib::DataSink& sink) mutable {
          // Short waits so that stopping the server is quick; a comment line now and then
          // finds out when the page has gone.
          std::string out = queue->take(std::chrono::seconds(1), *stopping);
          if (stopping->load()) return false;
          if (out.empty()) {
            if (++idle < 10) return true;
            out = ": still here\n\n";
          }
          idle = 0;
          return sink.write(out.data(), out.size());
        },
        [this, id](bool) {
          host_.unsubscribe(id);
          streams_.fetch_sub(1);
        });
  });

  s.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(dump(pageState(host_.state())), "application/json");
  });

  api("/api/launch", [this](const Json&, int& status) -> Json {
    if (!host_.appInstalled()) {
      status = 409;
      return {{"error", "Murvi is not installed yet."}};
    }
    if (!host_.launchApp()) {
      status = 500;
      return {{"error", "Murvi could not be started."}};
    }
    return {{"ok", true}};
  });

  api("/api/input", [this](const Json& body, int& status) -> Json {
    if (!body.contains("node") || !body["node"].is_string() || !body.contains("action") ||
        !body["action"].is_string()) {
      status = 400;
      return {{"error", "An input needs a node and an action."}};
    }
    Json input = {{"node", body["node"]}, {"action", body["action"]}};
    if (body.contains("value")) input["value"] = body["value"];
    if (!host_.deliver(protocol::UIInput{input})) {
      status = 409;
      return {{"error", "Murvi is not running."}};
    }
    return {{"ok", true}};
  });
}

// The clock panel.
void WebServer::clockRoutes() {
  api("/api/clock", [this](const Json& body, int& status) -> Json {
    if (body.contains("advance")) {
      const Json& seconds = body["advance"];
      // A year each way is plenty for the page and keeps dates far from overflow.
      if (!seconds.is_number() || std::abs(seconds.get<double>()) > 366 * 86400.0) {
        status = 400;
        return {{"error", "advance takes a number of seconds, at most a year."}};
      }
      auto report = host_.advanceClock(seconds.get<double>());
      return {{"ok", true}, {"delivered", report.activities.size()}, {"notes", report.notes}};
    }
    if (body.value("mode", "") == "freeze") {
      Clock::freezeNow();
    } else if (body.value("mode", "") == "real") {
      Clock::useReal();
    } else {
      status = 400;
      return {{"error", "Unknown clock request."}};
    }
    host_.tick();
    return {{"ok", true}};
  });
}

// The home screen and the browser bar: opening an app or a domain, and the shield's buttons.
void WebServer::homeScreenRoutes() {
  api("/api/open-app", [this](const Json& body, int& status) -> Json {
    if (!body.contains("name") || !body["name"].is_string()) {
      status = 400;
      return {{"error", "Which app?"}};
    }
    auto outcome = shields_.openApp(body["name"].get<std::string>());
    if (outcome.kind == ShieldOutcome::Kind::notFound) status = 404;
    // The app opened takes the screen; Murvi goes on in the background.
    if (outcome.kind == ShieldOutcome::Kind::opened) host_.moveAppToBackground();
    return outcome.toJson();
  });

  api("/api/open-domain", [this](const Json& body, int& status) -> Json {
    std::string domain = body.value("domain", "");
    // The app's own links open in the app, as the phone's browser hands them over; an address
    // typed without its scheme is a web address.
    if (domain.find('/') != std::string::npos || domain.find(':') != std::string::npos) {
      std::string link = domain.find(':') == std::string::npos ? "https://" + domain : domain;
      if (host_.isAppLink(link)) return reply(host_.openURL(link), status, link);
    }
    // A bare host name: no scheme, path or spaces.
    if (domain.empty() || domain.size() > 253 ||
        domain.find_first_of("/: \t\\?#@") != std::string::npos) {
      status = 400;
      return {{"error", "Type a domain such as example.com."}};
    }
    return shields_.openDomain(domain).toJson();
  });

  api("/api/shield-action", [this](const Json& body, int& status) -> Json {
    auto result = shields_.performAction(body.value("button", ""), body.value("item", ""),
                                         body.value("token", ""));
    if (result.contains("error")) status = 409;
    return result;
  });
}

// The NFC field: holding a tag to the phone, writing one, a new blank tag.
void WebServer::nfcRoutes() {
  api("/api/nfc/hold", [this](const Json& body, int& status) -> Json {
    return reply(host_.holdNfcTag(body.value("identifier", "")), status);
  });

  api("/api/nfc/write", [](const Json& body, int& status) -> Json {
    // A member of another type is refused with the reason (by the reading below), never
    // taken for a request to write a new tag.
    std::optional<std::string> identifier;
    if (body.contains("identifier") && !body["identifier"].is_null()) {
      identifier = body["identifier"].get<std::string>();
      if (identifier->empty()) identifier.reset();
    }
    auto written = TagShelf::writeURL(identifier, body.value("url", ""));
    if (!written.tag) {
      status = 400;
      return {{"error", written.error}};
    }
    return {{"ok", true}, {"tag", TagShelf::describe(*written.tag)}};
  });

  api("/api/nfc/new", [this](const Json&, int&) -> Json {
    auto tag = TagShelf::createBlank();
    host_.notice("New blank tag " + tag.identifierHex());
    return {{"ok", true}, {"tag", TagShelf::describe(tag)}};
  });
}

// The camera: a typed code or an uploaded image.
void WebServer::cameraRoutes() {
  api(
      "/api/scan",
      [this](const Json& body, int& status) -> Json {
        if (body.contains("image")) {
          auto file = body["image"].is_string()
                          ? platform::foundation::base64Decode(body["image"].get<std::string>())
                          : std::nullopt;
          if (!file) {
            status = 400;
            return {{"error", "The image does not read as Base64."}};
          }
          return reply(host_.scanImage(*file), status);
        }
        return reply(host_.scanCode(body.value("text", "")), status);
      },
      kMaxUploadBytes);
}

// The ways the system opens the app: a quick action, a notification, a link.
void WebServer::appOpeningRoutes() {
  api("/api/quick-action", [this](const Json& body, int& status) -> Json {
    const Json& index = body.contains("index") ? body["index"] : Json();
    if (!index.is_number_unsigned()) {
      status = 400;
      return {{"error", "Which quick action?"}};
    }
    return reply(host_.performQuickAction(index.get<std::size_t>()), status);
  });

  api("/api/notification-open", [this](const Json& body, int& status) -> Json {
    return reply(host_.openNotification(body.value("identifier", "")), status);
  });

  api("/api/open-url", [this](const Json& body, int& status) -> Json {
    std::string url = body.value("url", "");
    if (url.empty()) {
      status = 400;
      return {{"error", "Which URL?"}};
    }
    return reply(host_.openURL(url), status);
  });
}

// The system's prompts and settings: permissions, appearance, Reduce Motion, the scene phase.
void WebServer::systemSettingRoutes() {
  auto permissionRequest = [](const Json& body, int& status, std::string& kind, bool& allow) {
    kind = body.value("kind", "");
    if (!body.contains("allow") || !body["allow"].is_boolean() || kind.empty()) {
      status = 400;
      return false;
    }
    allow = body["allow"].get<bool>();
    return true;
  };
  api("/api/prompt", [this, permissionRequest](const Json& body, int& status) -> Json {
    std::string kind;
    bool allow = false;
    if (!permissionRequest(body, status, kind, allow))
      return {{"error", "Which prompt, and what answer?"}};
    // A rating sheet is answered with its stars.
    const Json& stars = body.contains("stars") ? body["stars"] : Json();
    return reply(host_.answerPrompt(kind, allow, stars.is_number_integer() ? stars.get<int>() : 0),
                 status);
  });
  api("/api/permission", [this, permissionRequest](const Json& body, int& status) -> Json {
    std::string kind;
    bool allow = false;
    if (!permissionRequest(body, status, kind, allow))
      return {{"error", "Which permission, and what setting?"}};
    return reply(host_.setPermission(kind, allow), status);
  });

  api("/api/appearance", [this](const Json& body, int& status) -> Json {
    if (!body.is_object() || !body.contains("dark") || !body["dark"].is_boolean()) {
      status = 400;
      return {{"error", "Dark or not?"}};
    }
    return reply(host_.setDarkAppearance(body["dark"].get<bool>()), status);
  });

  api("/api/reduce-motion", [this](const Json& body, int& status) -> Json {
    if (!body.is_object() || !body.contains("on") || !body["on"].is_boolean()) {
      status = 400;
      return {{"error", "Reduce Motion on or off?"}};
    }
    return reply(host_.setReduceMotion(body["on"].get<bool>()), status);
  });

  api("/api/scene-phase", [this](const Json& body, int& status) -> Json {
    if (!body.is_object() || !body.contains("phase") || !body["phase"].is_string()) {
      status = 400;
      return {{"error", "Which scene phase?"}};
    }
    return reply(host_.setScenePhase(body["phase"].get<std::string>()), status);
  });
}

// Shortcuts: running an intent and listing the app's shortcuts.
void WebServer::shortcutsRoutes() {
  api("/api/intent", [this](const Json& body, int& status) -> Json {
    std::string name = body.value("name", "");
    // Parameters are texts, as the command line and Shortcuts give them; one dropped in
    // silence would run the intent with a value nobody chose.
    std::map<std::string, std::string> parameters;
    if (body.contains("parameters") && !body["parameters"].is_null()) {
      const Json& given = body["parameters"];
      if (!given.is_object()) {
        status = 400;
        return {{"error",
                 "The intent's parameters are names with texts, such as "
                 "{\"profile\": \"Deep Work\"}."}};
      }
      for (auto it = given.begin(); it != given.end(); ++it) {
        if (!it->is_string()) {
          status = 400;
          return {{"error", "The intent's parameter \"" + it.key() + "\" is not a text."}};
        }
        parameters[it.key()] = it->get<std::string>();
      }
    }
    if (name.empty()) {
      status = 400;
      return {{"error", "Which intent?"}};
    }
    // A title as Shortcuts lists it runs the intent it stands for. Only a name that cannot be
    // a type's costs the app the question: a control's intent comes by its type.
    if (!isIntentTypeName(name)) {
      auto listed = host_.ask(platform::app::HostMessage::from(protocol::ShortcutsQuery{}),
                              protocol::Shortcuts::type, nullptr, 10);
      if (!listed.message) return answerOf(listed, status);
      if (auto intent = intentTitled(listed.message->body, name)) name = *intent;
    }
    std::string id = platform::foundation::UUID().uuidString();
    return answerOf(
        host_.ask(
            platform::app::HostMessage::from(protocol::Intent{id, name, parameters}),
            protocol::IntentResult::type,
            [&](const platform::app::HostMessage& m) { return m.body.value("id", "") == id; }, 10),
        status);
  });

  api("/api/shortcuts", [this](const Json&, int& status) -> Json {
    return answerOf(host_.ask(platform::app::HostMessage::from(protocol::ShortcutsQuery{}),
                              protocol::Shortcuts::type, nullptr, 10),
                    status);
  });
}

void WebServer::storeRoutes() {
  // The phone's App Store account: how purchases end, approvals, refunds, the storefront.
  auto store = std::make_shared<StorePanel>(
      [this](const std::string& countryCode) { host_.deliver(protocol::Storefront{countryCode}); });
  api("/api/store",
      [store](const Json& body, int& status) -> Json { return store->perform(body, status); });
}

void WebServer::widgetRoutes() {
  // The widget extension's panels: the home-screen widget, Control Center, the Live Activity.
  api("/api/widgets", [this](const Json& body, int&) -> Json { return widgets_.widgets(body); });
  api("/api/controls", [this](const Json& body, int&) -> Json { return widgets_.controls(body); });
  api("/api/live-activities",
      [this](const Json& body, int&) -> Json { return widgets_.liveActivities(body); });
  // The Lock Screen's swipe on an activity: the system's dismissal, which Murvi finds when it
  // next looks for its activity.
  api("/api/live-activities/dismiss", [](const Json& body, int& status) -> Json {
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string()) {
      status = 400;
      return {{"error", "Which Live Activity?"}};
    }
    const auto id = body["id"].get<std::string>();
    if (!platform::widgets::LiveActivityCenter::dismiss(id)) {
      status = 404;
      return {{"error", "No Live Activity " + id + " is on the Lock Screen."}};
    }
    return {{"ok", true}, {"message", "Dismissed the Live Activity " + id}};
  });
}

// A handler that throws answers with an error, and the terminal says why. A store of the
// device that cannot be read or written, or a full disk, is named to the page as the programs'
// launch check names it: the user can do something about those.
void WebServer::reportFailures() {
  auto& s = *server_;
  s.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        bool diskFull = false;
        std::optional<std::string> unwrittenFile;
        std::optional<std::string> refusedFile;
        try {
          std::rethrow_exception(ep);
        } catch (const platform::foundation::DeviceFileWriteError& e) {
          what = e.what();
          diskFull = platform::foundation::reportsFullDisk(e);
          unwrittenFile = what;
        } catch (const platform::foundation::DeviceFileReadError& e) {
          // The file the request needed, before any other damage of the device.
          what = e.what();
          refusedFile = what;
        } catch (const std::exception& e) {
          what = e.what();
          diskFull = platform::foundation::reportsFullDisk(e);
        } catch (...) {
        }
        std::cerr << "murvi-device: a page request failed: " << what << "\n";
        std::string answer = "The phone could not do that.";
        auto reason = refusedFile;
        if (!reason) reason = platform::foundation::damagedStore();
        if (!reason) reason = platform::foundation::unwritableStore();
        if (!reason && diskFull)
          reason = "The device's disk is full. Free some space, then try again.";
        if (!reason) reason = unwrittenFile;
        if (reason) answer += " " + *reason;
        res.status = 500;
        res.set_content(dump({{"error", answer}}), "application/json");
      });
}

// Page requests are JSON in, JSON out. Only application/json is taken: a cross-site form
// cannot send it without a preflight, which this server never grants.
void WebServer::api(const std::string& path, std::function<Json(const Json&, int&)> body,
                    std::size_t maxBytes) {
  server_->Post(path, [body = std::move(body), maxBytes](const httplib::Request& req,
                                                         httplib::Response& res) {
    if (req.body.size() > maxBytes) {
      res.status = 413;
      res.set_content(dump({{"error", "The request is too large."}}), "application/json");
      return;
    }
    auto type = req.get_header_value("Content-Type");
    if (type.rfind("application/json", 0) != 0) {
      res.status = 415;
      res.set_content(dump({{"error", "Send JSON."}}), "application/json");
      return;
    }
    Json request = Json::parse(req.body, nullptr, false);
    if (!request.is_object()) {
      res.status = 400;
      res.set_content(dump({{"error", "The request is not a JSON object."}}), "application/json");
      return;
    }
    int status = 200;
    Json reply;
    try {
      reply = body(request, status);
    } catch (const Json::exception& error) {
      // A member of the wrong type or missing: the page sent a request it should not have;
      // it is refused with the reason, as any other malformed request.
      std::string what = error.what();
      auto bracket = what.find("] ");
      if (bracket != std::string::npos) what = what.substr(bracket + 2);
      status = 400;
      reply = {{"error", "The request does not read: " + what + "."}};
    }
    res.status = status;
    res.set_content(dump(reply), "application/json");
  });
}

Json WebServer::pageState(const Json& hostState) {
  Json j = hostState;
  // A damaged store of the device leaves its part of the page empty, with the reason, and the
  // rest of the phone shown: one unreadable file must not blank the whole page.
  Json damaged = Json::array();
  auto part = [&damaged](const char* what, const std::function<Json()>& read, Json empty) {
    try {
      return read();
    } catch (const std::exception& error) {
      std::string reason = std::string("The phone cannot show its ") + what + ": " +
                           platform::foundation::damagedStore().value_or(error.what());
      if (std::find(damaged.begin(), damaged.end(), reason) == damaged.end()) {
        damaged.push_back(reason);
      }
      return empty;
    }
  };
  j["apps"] = part("apps", installedAppsJson, Json::array());
  j["appIcon"] = part("app icon", appIconJson, Json::object());
  j["tags"] = part(
      "tags", [] { return TagShelf::list(); }, Json::array());
  j["notifications"] = part("notifications", notificationsJson,
                            {{"delivered", Json::array()}, {"pending", Json::array()}});
  j["liveActivities"] = part("Live Activities", liveActivitiesJson, Json::array());
  j["permissions"] = part("permissions", permissionsJson, Json::object());
  j["pasteboard"] = part("pasteboard", pasteboardJson, Json{{"changeCount", 0}});
  // The App Store account, which the app's purchases change.
  j["store"] = part(
      "App Store account", [] { return StorePanel(nullptr).state(); }, Json::object());
  // What the widget panels follow: the page asks for them again when this changes.
  j["widgets"] = part(
      "widgets",
      [this] {
        auto v = widgets_.versions();
        return Json{{"timelines", v.timelines}, {"controls", v.controls}, {"store", v.store}};
      },
      Json::object());
  j["damaged"] = std::move(damaged);

  j["panels"] = panelsState();
  return j;
}

// Which panels of the page have a program behind them, and why not where one is missing.
Json WebServer::panelsState() const {
  auto available = [](bool ok, const std::string& why) {
    return Json{{"available", ok}, {"message", ok ? "" : why}};
  };
  bool app = host_.appInstalled();
  bool widget = widgets_.installed();
  Json panels = {
      {"screen", available(app, "Murvi is not installed yet: build/bin has no murvi.")},
      {"home", available(true, "")},
      {"browser", available(true, "")},
      {"shield",
       available(host_.program(ShieldPresenter::kConfigProgram).has_value(),
                 "The blocking screen is not available yet (MurviShieldConfig is not built).")},
      {"widget",
       available(widget, "The widget is not available yet (MurviWidgetExtension is not built).")},
      {"controlCenter", available(widget,
                                  "Control Center is not available yet (the controls of "
                                  "MurviWidgetExtension are not built).")},
      {"lockScreen", available(true, "")},
      {"notifications", available(true, "")},
      {"nfc", available(true, "")},
      {"camera", available(true, "")},
      {"shortcuts", available(app, "Shortcuts are not available yet: Murvi is not installed.")},
      {"clock", available(true, "")},
  };
  if (!widget) {
    panels["lockScreen"]["note"] =
        "MurviWidgetExtension, which draws the Live Activity, is not built yet: its content is "
        "shown as it was given.";
  }
  return panels;
}

}  // namespace murvi::device
