#include "device/command_line.h"

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>

#include "device/device_host.h"
#include "device/running_host.h"
#include "device/shield_presenter.h"
#include "device/tag_shelf.h"
#include "device/web_server.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/uuid.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/device_activity_registry.h"
#include "platform/screentime/installed_apps.h"
#include "platform/screentime/managed_settings_registry.h"

namespace murvi::device {

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Json;
namespace protocol = platform::app::protocol;
namespace screentime = platform::screentime;

namespace {

constexpr const char* kUsage =
    "usage: murvi-device [--device DIR] COMMAND\n"
    "  run [--port N]                  serve the phone on 127.0.0.1\n"
    "  clock show|set TIME|advance SECONDS|freeze|real\n"
    "  tick                            deliver everything due now\n"
    "  apps                            the installed apps\n"
    "  open-app NAME | open-domain DOMAIN\n"
    "  open-url URL | nfc TAG [--url URL] | scan TEXT\n"
    "  shortcuts | intent NAME [PARAM=VALUE...]\n"
    "  settings | activities | notifications | defaults [--group] [KEY] | log\n";

constexpr double kAnswerSeconds = 10;

std::string pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

volatile sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

struct Context {
  std::filesystem::path binDir;
  std::ostream& out;
  std::ostream& err;

  DeviceHostOptions hostOptions() const {
    DeviceHostOptions o;
    o.binDir = binDir;
    return o;
  }
};

int usage(Context& c) {
  c.err << kUsage;
  return 2;
}

// Commands that need the main program: without it they say so and fail.
bool requireApp(Context& c, DeviceHost& host) {
  if (host.appInstalled()) return true;
  c.err << "Murvi is not installed yet: there is no murvi next to murvi-device in "
        << c.binDir.string() << ".\n";
  return false;
}

// Launches the app and waits for its first screen, so that what it opens at launch is open.
bool launchAndSettle(Context& c, DeviceHost& host) {
  if (!requireApp(c, host)) return false;
  if (!host.launchApp()) {
    c.err << "Murvi could not be started.\n";
    return false;
  }
  if (!host.waitForFrame([](const FrameSnapshot&) { return true; }, kAnswerSeconds)) {
    c.err << "Murvi did not answer.\n";
    return false;
  }
  return true;
}

// Delivers one message to a freshly launched app and waits until it has drawn in answer.
int deliverAndSettle(Context& c, const platform::app::HostMessage& message,
                     const std::string& done) {
  DeviceHost host(c.hostOptions());
  if (!launchAndSettle(c, host)) return 1;
  auto before = host.frame().sequence;
  if (!host.deliver(message)) {
    c.err << "Murvi ended before it took the message.\n";
    return 1;
  }
  if (!host.waitForFrame([&](const FrameSnapshot& f) { return f.sequence > before; },
                         kAnswerSeconds)) {
    c.err << "Murvi did not answer.\n";
    return 1;
  }
  c.out << done << "\n";
  return 0;
}

int clockCommand(Context& c, const std::vector<std::string>& a) {
  if (a.size() < 2) return usage(c);
  const std::string& what = a[1];
  if (what == "show") {
  } else if (what == "set" && a.size() == 3) {
    auto date = parseTime(a[2]);
    if (!date) {
      c.err << "Not a time: " << a[2] << " (use 2025-01-06T09:00:00Z or 2025-01-06 09:00)\n";
      return 2;
    }
    Clock::set(*date);
  } else if (what == "advance" && a.size() == 3) {
    char* end = nullptr;
    double seconds = std::strtod(a[2].c_str(), &end);
    if (end == a[2].c_str() || *end != '\0' || !std::isfinite(seconds)) {
      c.err << "Not a number of seconds: " << a[2] << "\n";
      return 2;
    }
    Clock::advance(seconds);
  } else if (what == "freeze" && a.size() == 2) {
    Clock::freezeNow();
  } else if (what == "real" && a.size() == 2) {
    Clock::useReal();
  } else {
    return usage(c);
  }
  auto state = Clock::state();
  const char* mode = state.mode == Clock::Mode::frozen   ? "frozen"
                     : state.mode == Clock::Mode::offset ? "offset"
                                                         : "real";
  c.out << formatTime(Clock::now()) << " (" << mode << ")\n";
  return 0;
}

int tickCommand(Context& c) {
  DeviceHost host(c.hostOptions());
  auto report = host.tick();
  for (const auto& d : report.activities) {
    c.out << d.callback << " " << d.activity.rawValue << " at " << formatTime(d.boundary)
          << (d.exitStatus == 0 ? ""
                                : " (monitor failed, status " + std::to_string(d.exitStatus) + ")")
          << "\n";
  }
  for (const auto& n : report.notifications) {
    c.out << "notification " << n.identifier << ": " << n.content.title << "\n";
  }
  for (const auto& t : report.backgroundTasks) c.out << "background task " << t << "\n";
  for (const auto& r : report.reloads) {
    c.out << "reload " << platform::widgets::targetName(r.target) << " " << r.kind.value_or("(all)")
          << "\n";
  }
  for (const auto& n : report.notes) c.err << n << "\n";
  if (report.activities.empty() && report.notifications.empty() && report.backgroundTasks.empty() &&
      report.reloads.empty() && report.notes.empty()) {
    c.out << "nothing due\n";
  }
  return report.notes.empty() ? 0 : 1;
}

int appsCommand(Context& c) {
  auto catalogue = screentime::InstalledApps::load();
  for (const auto& app : catalogue.apps) {
    auto category = catalogue.categoryOf(app.token());
    const auto* cat = category ? catalogue.category(*category) : nullptr;
    bool shielded =
        screentime::ManagedSettingsRegistry::isApplicationShielded(app.token(), category);
    c.out << app.name << "  " << app.bundleIdentifier << "  " << (cat ? cat->name : app.category)
          << (shielded ? "  shielded" : "") << "\n";
  }
  return 0;
}

int shieldCommand(Context& c, const ShieldOutcome& outcome) {
  switch (outcome.kind) {
    case ShieldOutcome::Kind::opened:
      c.out << "opened\n";
      return 0;
    case ShieldOutcome::Kind::shielded:
      c.out << outcome.configuration.dump(2) << "\n";
      return 0;
    default:
      c.err << outcome.message << "\n";
      return 1;
  }
}

int intentCommand(Context& c, const std::vector<std::string>& a) {
  if (a.size() < 2) return usage(c);
  protocol::Intent intent;
  intent.id = platform::foundation::UUID().uuidString();
  intent.name = a[1];
  for (std::size_t i = 2; i < a.size(); ++i) {
    auto eq = a[i].find('=');
    if (eq == std::string::npos || eq == 0) {
      c.err << "A parameter is PARAM=VALUE: " << a[i] << "\n";
      return 2;
    }
    intent.parameters[a[i].substr(0, eq)] = a[i].substr(eq + 1);
  }
  DeviceHost host(c.hostOptions());
  if (!requireApp(c, host)) return 1;
  if (!host.deliver(intent)) {
    c.err << "Murvi could not be started.\n";
    return 1;
  }
  auto reply = host.waitForMessage(
      protocol::IntentResult::type,
      [&](const platform::app::HostMessage& m) { return m.body.value("id", "") == intent.id; },
      kAnswerSeconds);
  auto result = reply ? reply->as<protocol::IntentResult>() : std::nullopt;
  if (!result) {
    c.err << "Murvi did not answer.\n";
    return 1;
  }
  if (result->dialog) c.out << *result->dialog << "\n";
  if (!result->result.is_null()) c.out << result->result.dump(2) << "\n";
  if (result->error) {
    c.err << *result->error << "\n";
    return 1;
  }
  return 0;
}

int shortcutsCommand(Context& c) {
  DeviceHost host(c.hostOptions());
  if (!requireApp(c, host)) return 1;
  if (!host.deliver(protocol::ShortcutsQuery{})) {
    c.err << "Murvi could not be started.\n";
    return 1;
  }
  auto reply = host.waitForMessage(protocol::Shortcuts::type, nullptr, kAnswerSeconds);
  auto shortcuts = reply ? reply->as<protocol::Shortcuts>() : std::nullopt;
  if (!shortcuts) {
    c.err << "Murvi did not answer.\n";
    return 1;
  }
  c.out << shortcuts->shortcuts.dump(2) << "\n";
  return 0;
}

int activitiesCommand(Context& c) {
  Json list = Json::array();
  for (const auto& a : screentime::DeviceActivityRegistry::all()) {
    Json item = {{"name", a.name.rawValue},
                 {"schedule", a.schedule},
                 {"registeredAt", formatTime(a.registeredAt)},
                 {"started", a.startDelivered}};
    if (a.occurrence) {
      item["occurrence"] = {{"start", formatTime(a.occurrence->start)},
                            {"end", formatTime(a.occurrence->end())}};
    }
    list.push_back(std::move(item));
  }
  c.out << list.dump(2) << "\n";
  return 0;
}

int notificationsCommand(Context& c) {
  namespace un = platform::notifications;
  auto item = [](const un::StoredNotification& n) {
    Json j = {{"identifier", n.identifier},
              {"title", n.content.title},
              {"body", n.content.body},
              {"fireDate", formatTime(n.fireDate)}};
    if (n.deliveredAt) j["deliveredAt"] = formatTime(*n.deliveredAt);
    return j;
  };
  auto& center = un::UNUserNotificationCenter::current();
  Json pending = Json::array();
  for (const auto& n : center.pendingNotificationRequests()) pending.push_back(item(n));
  Json delivered = Json::array();
  for (const auto& n : center.deliveredNotifications()) delivered.push_back(item(n));
  c.out << Json{{"pending", pending}, {"delivered", delivered}}.dump(2) << "\n";
  return 0;
}

// A panel action: on the phone served for this device when there is one, else on a host of
// the command's own with a freshly launched app.
int panelCommand(Context& c, const std::string& path, const Json& body,
                 const std::function<PanelReply(DeviceHost&)>& act) {
  if (auto running = RunningHost::find()) {
    int status = 0;
    if (auto answer = running->post(path, body, status)) {
      if (status == 200) {
        c.out << answer->value("message", "done") << "\n";
        return 0;
      }
      c.err << answer->value("error", "The phone answered " + std::to_string(status) + ".") << "\n";
      return 1;
    }
  }
  DeviceHost host(c.hostOptions());
  if (!launchAndSettle(c, host)) return 1;
  auto before = host.frame().sequence;
  auto reply = act(host);
  if (!reply.ok) {
    c.err << reply.message << "\n";
    return 1;
  }
  // The app's answer (its reader's or scanner's result) is on its next screen.
  host.waitForFrame([&](const FrameSnapshot& f) { return f.sequence > before; }, kAnswerSeconds);
  c.out << reply.message << "\n";
  return 0;
}

int nfcCommand(Context& c, const std::vector<std::string>& a) {
  const std::string& identifier = a[1];
  if (auto picked = TagShelf::pickUp(identifier); !picked.tag) {
    c.err << picked.error << "\n";
    return 2;
  }
  if (a.size() == 4) {
    auto written = TagShelf::writeURL(identifier, a[3]);
    if (!written.tag) {
      c.err << written.error << "\n";
      return 1;
    }
    c.out << "Tag " << written.tag->identifierHex() << " holds " << a[3] << "\n";
  }
  return panelCommand(c, "/api/nfc/hold", {{"identifier", identifier}},
                      [&](DeviceHost& host) { return host.holdNfcTag(identifier); });
}

int defaultsCommand(Context& c, const std::vector<std::string>& a) {
  bool group = false;
  std::optional<std::string> key;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--group") {
      group = true;
    } else if (!key) {
      key = a[i];
    } else {
      return usage(c);
    }
  }
  auto& defaults = group ? platform::foundation::UserDefaults::group()
                         : platform::foundation::UserDefaults::standard();
  if (key) {
    auto value = defaults.object(*key);
    if (!value) {
      c.err << "No value for " << *key << "\n";
      return 1;
    }
    c.out << value->toPlainJson().dump(2) << "\n";
    return 0;
  }
  Json all = Json::object();
  for (const auto& [k, v] : defaults.dictionaryRepresentation()) all[k] = v.toPlainJson();
  c.out << all.dump(2) << "\n";
  return 0;
}

int logCommand(Context& c) {
  for (const auto& e : platform::foundation::readLog()) {
    c.out << formatTime(e.time) << " " << e.subsystem << " [" << e.category << "] " << e.level
          << ": " << e.message << "\n";
  }
  return 0;
}

int runCommand(Context& c, const std::vector<std::string>& a) {
  int port = 8765;
  bool portGiven = false;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--port" && i + 1 < a.size()) {
      char* end = nullptr;
      long p = std::strtol(a[++i].c_str(), &end, 10);
      if (*end != '\0' || p < 0 || p > 65535) {
        c.err << "Not a port: " << a[i] << "\n";
        return 2;
      }
      port = static_cast<int>(p);
      portGiven = true;
    } else {
      return usage(c);
    }
  }
  auto options = c.hostOptions();
  options.tickIntervalSeconds = 1;
  DeviceHost host(options);
  WebServer server(host);
  // The usual port may be taken by another phone; without --port any free one will do.
  if (!server.start(port) && (portGiven || !server.start(0))) {
    c.err << "Cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  RunningHost::publish(server.port());
  c.out << "The phone is at " << server.address() << "  (device "
        << platform::foundation::DeviceDirectory::current().string() << ")" << std::endl;
  if (!host.appInstalled()) {
    c.err << "Murvi is not installed yet: the phone's screen says so until build/bin has murvi."
          << std::endl;
  } else {
    host.launchApp();
  }
  ::signal(SIGINT, onSignal);
  ::signal(SIGTERM, onSignal);
  while (!gStop) ::usleep(100 * 1000);
  RunningHost::withdraw();
  server.stop();
  return 0;
}

}  // namespace

std::optional<Date> parseTime(const std::string& text) {
  int y, mo, d, h, mi, consumed = 0;
  double s = 0;
  std::tm tm{};
  const char* p = text.c_str();
  if (std::sscanf(p, "%4d-%2d-%2d%*1[T ]%2d:%2d%n", &y, &mo, &d, &h, &mi, &consumed) != 5) {
    return std::nullopt;
  }
  p += consumed;
  if (*p == ':') {
    int n = 0;
    if (std::sscanf(p, ":%lf%n", &s, &n) != 1 || s < 0 || s >= 61) return std::nullopt;
    p += n;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || h < 0 || mi < 0)
    return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  double whole = std::floor(s);
  tm.tm_sec = static_cast<int>(whole);
  double fraction = s - whole;
  if (*p == '\0') {
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == -1) return std::nullopt;
    return Date::fromTimeIntervalSince1970(static_cast<double>(t) + fraction);
  }
  int offset = 0;
  if (*p == 'Z' && p[1] == '\0') {
    offset = 0;
  } else if (*p == '+' || *p == '-') {
    int oh = 0, om = 0, n = 0;
    if (std::sscanf(p + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || p[1 + n] != '\0') return std::nullopt;
    offset = (oh * 3600 + om * 60) * (*p == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  std::time_t t = ::timegm(&tm);
  return Date::fromTimeIntervalSince1970(static_cast<double>(t) - offset + fraction);
}

std::string formatTime(Date date) {
  std::time_t t = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  long off = tm.tm_gmtoff;
  std::string zone = off == 0 ? "Z"
                              : std::string(off < 0 ? "-" : "+") + pad2(std::abs(off) / 3600) +
                                    ":" + pad2(std::abs(off) % 3600 / 60);
  return buffer + zone;
}

int runCommandLine(const std::vector<std::string>& a, const std::filesystem::path& binDir,
                   std::ostream& out, std::ostream& err) {
  Context c{binDir, out, err};
  if (a.empty()) return usage(c);
  const std::string& command = a[0];
  try {
    if (command == "run") return runCommand(c, a);
    if (command == "clock") return clockCommand(c, a);
    if (command == "tick" && a.size() == 1) return tickCommand(c);
    if (command == "apps" && a.size() == 1) return appsCommand(c);
    if (command == "open-app" && a.size() == 2) {
      return shieldCommand(c, ShieldPresenter(binDir).openApp(a[1]));
    }
    if (command == "open-domain" && a.size() == 2) {
      return shieldCommand(c, ShieldPresenter(binDir).openDomain(a[1]));
    }
    if (command == "open-url" && a.size() == 2) {
      return deliverAndSettle(c, platform::app::HostMessage::from(protocol::OpenURL{a[1]}),
                              "opened");
    }
    if (command == "scan" && a.size() == 2) {
      return panelCommand(c, "/api/scan", {{"text", a[1]}},
                          [&](DeviceHost& host) { return host.scanCode(a[1]); });
    }
    if (command == "nfc" && (a.size() == 2 || (a.size() == 4 && a[2] == "--url"))) {
      return nfcCommand(c, a);
    }
    if (command == "shortcuts" && a.size() == 1) return shortcutsCommand(c);
    if (command == "intent") return intentCommand(c, a);
    if (command == "settings" && a.size() == 1) {
      out << screentime::ManagedSettingsRegistry::dump().dump(2) << "\n";
      return 0;
    }
    if (command == "activities" && a.size() == 1) return activitiesCommand(c);
    if (command == "notifications" && a.size() == 1) return notificationsCommand(c);
    if (command == "defaults") return defaultsCommand(c, a);
    if (command == "log" && a.size() == 1) return logCommand(c);
  } catch (const std::exception& e) {
    err << "murvi-device " << command << ": " << e.what() << "\n";
    return 1;
  }
  return usage(c);
}

}  // namespace murvi::device
