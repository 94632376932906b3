/*
 * Turns the words of one command line into an action on the virtual phone and returns the exit
 * status. runCommandLine takes leading --verbose words into a Context, answers help, refuses bytes
 * that are not UTF-8 where a command takes text, and picks the command's function; an exception
 * from there becomes a message and status 1. Commands that put a request to Murvi first post it to
 * the phone serving the device; without an answer they take the device's lock and ask on a
 * DeviceHost of their own. Commands such as apps, settings and defaults read the device's state
 * directly in this process. `run` holds the lock, serves the phone and publishes its port for the
 * other commands until a signal ends it.
 */
#include "device/command_line.h"

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "device/device_host.h"
#include "device/running_host.h"
#include "device/shield_presenter.h"
#include "device/store_panel.h"
#include "device/tag_shelf.h"
#include "device/web_server.h"
#include "platform/app/host_protocol.h"
#include "platform/app/program_lock.h"
#include "platform/app/reduce_motion.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/utf8_text.h"
#include "platform/foundation/uuid.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/device_activity_registry.h"
#include "platform/screentime/installed_apps.h"
#include "platform/screentime/managed_settings_registry.h"
#include "platform/widgets/live_activity.h"

namespace murvi::device {

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Json;
namespace protocol = platform::app::protocol;
namespace screentime = platform::screentime;

namespace {

// Goes to the output with status 0 when help was asked for, and to the error stream with status 2
// through usage().
constexpr const char* kUsage =
    "usage: murvi-device [--device DIR] [--verbose] COMMAND\n"
    "  run [--port N]                  serve the phone on 127.0.0.1\n"
    "  clock show|set TIME|advance SECONDS|freeze|real\n"
    "  tick                            deliver everything due now\n"
    "  apps                            the installed apps\n"
    "  open-app NAME | open-domain DOMAIN\n"
    "  open-url URL | nfc TAG [--url URL] | scan TEXT\n"
    "  shortcuts | intent NAME [PARAM=VALUE...]\n"
    "  settings | activities | notifications | defaults [--group] [KEY] | log\n"
    "  reduce-motion [on|off]          the phone's Reduce Motion setting\n"
    "  dismiss-live-activity [ID]      swipe the Live Activity off the Lock Screen\n"
    "  store [approve N | refund N | outcome OUTCOME | storefront CODE]\n"
    "  help [COMMAND]                  what a command does, with an example\n"
    "Murvi's console lines go to `murvi-device log`; --verbose shows them as they come.\n";

// Both pointers refer to string literals, so the table can be constexpr and needs no set-up at
// start.
struct CommandHelp {
  const char* name;
  const char* text;
};

// The first line of each text must be the bare synopsis ended by a newline: commandUsage cuts
// there to show how one command is used. The order here is the order in which an unknown command's
// reply lists the names.
constexpr CommandHelp kCommandHelp[] = {
    {"run",
     "run [--port N]\n  Serves the phone on 127.0.0.1 (port 8765, or any free one when it is "
     "taken)\n"
     "  and starts Murvi. Commands for the same device go to this phone while it runs.\n"
     "  example: murvi-device --device /tmp/phone run --port 8800\n"},
    {"clock",
     "clock show|set TIME|advance SECONDS|freeze|real\n  Shows or moves the device clock that "
     "every program of the device reads.\n  example: murvi-device clock set 2025-01-06T09:00:00Z\n"
     "  example: murvi-device clock advance 3600\n"},
    {"tick",
     "tick\n  Delivers what is due at the device clock's now: activity interval boundaries,\n"
     "  notifications, background tasks, and widget reloads not reported before.\n"
     "  example: murvi-device clock advance 900 && murvi-device tick\n"},
    {"apps",
     "apps\n  Lists the installed apps, their categories, and which are shielded.\n"
     "  example: murvi-device apps\n"},
    {"open-app",
     "open-app NAME\n  Opens an installed app as the home screen would: a shielded one shows its\n"
     "  blocking screen.\n  example: murvi-device open-app Ledger\n"},
    {"open-domain",
     "open-domain DOMAIN\n  Opens a web domain as the browser would: a blocked one shows its\n"
     "  blocking screen.\n  example: murvi-device open-domain example.com\n"},
    {"open-url",
     "open-url URL\n  Opens a link in Murvi (on the phone that serves the device, if one does) "
     "and\n"
     "  says what the link did. Murvi's links are its profiles', with the profile's ID:\n"
     "  https://murvi.example/profile/ID starts or stops the profile (a profile's editor\n"
     "  shows it with \"Generate QR code\" in its \"Profile Actions\" menu, or writes it on a\n"
     "  tag with \"Write to NFC Tag\"); https://murvi.example/navigate/ID opens the profile\n"
     "  (the widget's link).\n"
     "  example: murvi-device open-url https://murvi.example/navigate/ID\n"},
    {"nfc",
     "nfc TAG [--url URL]\n  Holds a virtual tag to the phone; with --url, writes the URL on it "
     "first.\n"
     "  Murvi's reader reads it while one is open; otherwise the phone opens Murvi's link on it.\n"
     "  example: murvi-device nfc 04A1B2C3 --url murvi://tag\n"},
    {"scan",
     "scan TEXT\n  Shows a code holding TEXT to the camera: Murvi's scanner reads it while it is "
     "open;\n  otherwise the camera opens TEXT in Murvi when it is one of Murvi's links.\n"
     "  example: murvi-device scan 'murvi://code'\n"},
    {"shortcuts",
     "shortcuts\n  Lists Murvi's App Shortcuts: their intents and phrases.\n"
     "  example: murvi-device shortcuts\n"},
    {"intent",
     "intent NAME [PARAM=VALUE...]\n  Performs an App Intent in Murvi (on the phone that serves "
     "the device, if one does)\n  and prints its dialog and value.\n"
     "  example: murvi-device intent StartProfileIntent \"profile=Deep Work\"\n"},
    {"settings",
     "settings\n  Prints the managed-settings stores: what is shielded now.\n"
     "  example: murvi-device settings\n"},
    {"activities",
     "activities\n  Lists the monitored device-activity intervals.\n"
     "  example: murvi-device activities\n"},
    {"notifications",
     "notifications\n  Lists pending and delivered notifications.\n"
     "  example: murvi-device notifications\n"},
    {"defaults",
     "defaults [--group] [KEY]\n  Prints Murvi's standard defaults, or the app group's with "
     "--group.\n"
     "  example: murvi-device defaults --group\n"},
    {"log",
     "log\n  Prints the unified log, then Murvi's console lines.\n"
     "  example: murvi-device log\n"},
    {"store",
     "store [approve N | refund N | outcome OUTCOME | storefront CODE]\n"
     "  Shows the phone's App Store account: the products, how the next purchase ends and the\n"
     "  purchases. approve answers a purchase waiting for approval, refund refunds one;\n"
     "  OUTCOME is success, pending, cancelled, failed or unverified.\n"
     "  example: murvi-device store outcome pending && murvi-device store approve 1\n"},
    {"reduce-motion",
     "reduce-motion [on|off]\n  Shows or sets the phone's Reduce Motion accessibility setting. "
     "Murvi hears of it\n  (at once on the phone that serves the device) and its screens move "
     "less.\n  example: murvi-device reduce-motion on\n"},
    {"dismiss-live-activity",
     "dismiss-live-activity [ID]\n  Swipes the Live Activity away on the Lock Screen, as the user "
     "would: the one shown,\n  or the one with ID when several are. Murvi finds it gone and "
     "does not bring it back\n  for the same session.\n"
     "  example: murvi-device dismiss-live-activity\n"},
    {"help",
     "help [COMMAND]\n  Says what a command does, with an example.\n"
     "  example: murvi-device help intent\n"},
};

// Bounds one wait, not the whole command: panelCommand may spend it once on the first screen and
// once more on the screen after the action, so up to 20 seconds.
constexpr double kAnswerSeconds = 10;
// Said while the program still runs but the wait is over; the next text is for a program that
// ended during the wait.
constexpr const char* kNoAnswer = "Murvi did not answer.";
constexpr const char* kEndedBeforeAnswer = "Murvi ended before it answered.";
// How long a command that runs Murvi itself waits for the commands before it on the device.
constexpr double kTurnSeconds = 60;
// Shown by takeTurn when its wait for the lock runs out, and by `run` when the lock is held but no
// serving phone has left a record to name.
constexpr const char* kDeviceHeld =
    "Another program holds this device (a phone starting, or another command); try again when "
    "it is done.";

// 7 gives "07" and 12 gives "12". The value must not be negative; formatTime passes absolute
// values and writes the sign itself.
std::string pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// A signal handler may portably write little more than a volatile sig_atomic_t, so the handler
// sets this flag and runCommand's loop does the actual ending.
volatile sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// hostOptions names this file as the place for console lines and logCommand reads it back, so both
// must get the path from here.
std::filesystem::path consoleFile() {
  return platform::foundation::DeviceDirectory::system() / "console.log";
}

// Holds references to the caller's streams and therefore must not outlive the runCommandLine call
// that builds it.
struct Context {
  std::filesystem::path binDir;
  std::ostream& out;
  std::ostream& err;
  bool verbose = false;

  // Murvi's console lines stay out of a command's answer unless asked for.
  DeviceHostOptions hostOptions() const {
    DeviceHostOptions o;
    o.binDir = binDir;
    // With --verbose the option keeps its default, and this run names no console file to the host.
    if (!verbose) o.consoleFile = consoleFile();
    return o;
  }
};

// a[0] is the word "help" and a[1], if present, the command asked about. runCommandLine builds the
// same two words for `COMMAND --help`, so both spellings end here.
int helpCommand(Context& c, const std::vector<std::string>& a) {
  if (a.size() == 1) {
    c.out << kUsage;
    return 0;
  }
  for (const auto& h : kCommandHelp) {
    if (a[1] == h.name) {
      c.out << "murvi-device [--device DIR] " << h.text;
      return 0;
    }
  }
  // The names come from the help table itself, so a command added there is listed without a change
  // here.
  c.err << "No command " << a[1] << ". Commands:";
  for (const auto& h : kCommandHelp) c.err << " " << h.name;
  c.err << "\n";
  return 2;
}

// A request for Murvi on the phone that serves this device, when one does: its answer, or
// none (the command then runs Murvi itself). `failed` is set when the phone refused.
std::optional<Json> askServingPhone(const std::string& path, const Json& body, bool& failed) {
  // No record of a serving phone and a phone that gives no answer look the same to the caller:
  // both return nothing and lead to a host of the command's own.
  auto running = RunningHost::find();
  if (!running) return std::nullopt;
  int status = 0;
  auto answer = running->post(path, body, status);
  // Written only when there is an answer, so callers set the flag to false before the call. A
  // refusal still returns its body, from which the caller takes the error text.
  if (answer) failed = status != 200;
  return answer;
}

// A command that runs Murvi on a host of its own waits for its turn: one device runs one
// Murvi, and commands started at once would each start one that the first one's stops.
std::optional<HostLock> takeTurn(Context& c) {
  // The caller must keep the returned lock in a local declared before its DeviceHost: locals are
  // destroyed in reverse order, so the host is gone before the turn passes to the next command.
  auto turn = HostLock::take(kTurnSeconds);
  if (!turn) c.err << kDeviceHeld << "\n";
  return turn;
}

// Why the command's Murvi ended before it answered: another Murvi that holds the device (one
// no host of this device started) stops it at once.
std::string endedBeforeAnswer() {
  // Filled in when the lock is refused, so that the message can name the program that holds it.
  int holder = 0;
  try {
    // Trying to take the lock is the test itself. If it can be taken, nobody else holds the device
    // and the plain text below is the answer.
    if (!platform::app::ProgramLock::acquire(&holder)) {
      return "Another program holds this device: " + platform::app::ProgramLock::refusal(holder);
    }
  } catch (const std::system_error&) {
    // Ignored: a lock that cannot be looked at tells nothing more.
  }
  return kEndedBeforeAnswer;
}

// Status 2 stands for a command worded wrongly and status 1 for one that was understood but
// failed; the commands below keep to this, so scripts can tell them apart.
int usage(Context& c) {
  c.err << kUsage;
  return 2;
}

// The usage of one command, the first line of its help: a command given the wrong words
// says how it is used, not how every command is.
int commandUsage(Context& c, std::string_view name) {
  for (const auto& h : kCommandHelp) {
    // The string_view compares the characters, not the pointers.
    if (name != h.name) continue;
    const std::string_view text(h.text);
    // The + 1 keeps the newline, so the line ends itself. For "reduce-motion" the text after the
    // prefix is "reduce-motion [on|off]" and its line end.
    c.err << "usage: murvi-device [--device DIR] " << text.substr(0, text.find('\n') + 1);
    return 2;
  }
  // Reached when the name has no entry in the help table; the full usage is then the best there
  // is.
  return usage(c);
}

// Commands that need the main program: without it they say so and fail.
bool requireApp(Context& c, DeviceHost& host) {
  // Asked before a launch, so that a missing program gets a message of its own instead of the
  // general one about a failed start.
  if (host.appInstalled()) return true;
  c.err << "Murvi is not installed yet: there is no murvi next to murvi-device in "
        << c.binDir.string() << ".\n";
  return false;
}

// Launches the app and waits for its first screen, so that what it opens at launch is open.
// The run it waited on, when it drew.
std::optional<DeviceHost::AppRun> launchAndSettle(Context& c, DeviceHost& host) {
  // The reason is already printed whenever nothing is returned, here and below; the caller just
  // returns 1.
  if (!requireApp(c, host)) return std::nullopt;
  auto run = host.launchRun();
  if (!run) {
    c.err << "Murvi could not be started.\n";
    return std::nullopt;
  }
  // The predicate takes any frame, since the first one drawn shows that the launch is through. The
  // run is passed by address to tie the wait to this launch and not to another one.
  if (!host.waitForFrame([](const FrameSnapshot&) { return true; }, kAnswerSeconds, &*run)) {
    // The flag is read after the failed wait: it separates a program that ended, perhaps because
    // another one holds the device, from one that is merely slow.
    c.err << (run->ended ? endedBeforeAnswer() : kNoAnswer) << "\n";
    return std::nullopt;
  }
  return run;
}

// The app's answer to a request of the command's own host, or why there is none.
std::optional<platform::app::HostMessage> askApp(
    Context& c, DeviceHost& host, const platform::app::HostMessage& request,
    const std::string& type, const std::function<bool(const platform::app::HostMessage&)>& accept) {
  // An empty result means the reason has been printed, so callers return 1 without a message of
  // their own.
  if (!requireApp(c, host)) return std::nullopt;
  // There is no launch here beforehand: the answer's `started` flag tells whether the program
  // could be started for the request. `accept` picks the right message among those of the wanted
  // type; shortcuts passes an empty one, as its query carries no id to match.
  auto answer = host.ask(request, type, accept, kAnswerSeconds);
  if (!answer.started) {
    c.err << (answer.refusal.empty() ? "Murvi could not be started." : answer.refusal) << "\n";
  } else if (!answer.message) {
    // Started but without a message: the run either ended or let the ten seconds pass.
    c.err << (answer.ended ? endedBeforeAnswer() : kNoAnswer) << "\n";
  }
  return answer.message;
}

// Digits with an optional sign and decimal fraction ("3600", "-90", "0.5"). strtod alone would
// also take "0x10" (16), "1e3", "inf" and leading blanks, none of which anyone means as seconds.
bool isDecimalNumber(const std::string& text) {
  // Index of the next unread character; it starts behind a sign. For "-90" it starts at 1, the
  // digits carry it to 3, and 3 is the size, so the text passes.
  std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  // Moves the shared index over a run of digits and tells whether there was at least one. That
  // makes "", "-" and ".5" fail at the first call.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  // The comma steps over the point first and then demands digits, so "0.5" passes and "5." does
  // not.
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return false;
  // Anything left over, as in "3600s" or "1e3", refuses the text.
  return i == text.size();
}

// Each accepted form changes the clock, if at all, and then falls through to the common end, which
// prints the time and mode now in force.
int clockCommand(Context& c, const std::vector<std::string>& a) {
  if (a.size() < 2) return usage(c);
  const std::string& what = a[1];
  if (what == "show") {
  } else if (what == "set" && a.size() == 3) {
    // parseTime also refuses days that do not exist, such as 2025-02-30, so the clock is not
    // touched by them.
    auto date = parseTime(a[2]);
    if (!date) {
      c.err << "Not a time: " << a[2] << " (use 2025-01-06T09:00:00Z or 2025-01-06 09:00)\n";
      return 2;
    }
    Clock::set(*date);
  } else if (what == "advance" && a.size() == 3) {
    // The spelling is checked before strtod, which would otherwise stop at the first odd character
    // and quietly use what came before it.
    if (!isDecimalNumber(a[2])) {
      c.err << "Not a number of seconds: " << a[2] << " (use decimal seconds, like 3600)\n";
      return 2;
    }
    // No end pointer is needed, as isDecimalNumber has accepted the whole text. The limit below is
    // 366 days of 86400 seconds: 31622400 passes in either direction, 31622401 does not.
    double seconds = std::strtod(a[2].c_str(), nullptr);
    // As the page's clock panel: a year at a time at most, so the device's date stays a date.
    if (std::abs(seconds) > 366 * 86400.0) {
      c.err << "Advance by at most a year (31622400 seconds) at a time, not " << a[2] << ".\n";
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
  // Read back from the clock instead of derived from the words, so the line shows what the
  // device's programs will see.
  auto state = Clock::state();
  const char* mode = state.mode == Clock::Mode::frozen   ? "frozen"
                     : state.mode == Clock::Mode::offset ? "offset"
                                                         : "real";
  c.out << formatTime(Clock::now()) << " (" << mode << ")\n";
  return 0;
}

// Prints what was delivered, kind by kind. Remarks go to the error stream and turn the status to
// 1, but what was delivered is still listed.
int tickCommand(Context& c) {
  DeviceHost host(c.hostOptions());
  auto report = host.tick();
  for (const auto& d : report.activities) {
    // A monitor's failure is told on the line of its activity; the exit status of the command
    // depends on the notes alone.
    c.out << d.callback << " " << d.activity.rawValue << " at " << formatTime(d.boundary)
          << (d.exitStatus == 0 ? ""
                                : " (monitor failed, status " + std::to_string(d.exitStatus) + ")")
          << "\n";
  }
  for (const auto& n : report.notifications) {
    c.out << "notification " << n.identifier << ": " << n.content.title << "\n";
  }
  for (const auto& t : report.backgroundTasks) c.out << "background task " << t << "\n";
  // A reload without a kind covers the whole target and is shown as "(all)".
  for (const auto& r : report.reloads) {
    c.out << "reload " << platform::widgets::targetName(r.target) << " " << r.kind.value_or("(all)")
          << "\n";
  }
  for (const auto& n : report.notes) c.err << n << "\n";
  // Notes count here as well, so that "nothing due" does not follow a reported problem.
  if (report.activities.empty() && report.notifications.empty() && report.backgroundTasks.empty() &&
      report.reloads.empty() && report.notes.empty()) {
    c.out << "nothing due\n";
  }
  return report.notes.empty() ? 0 : 1;
}

// A damaged apps.json is not replaced: the phone goes on with its default apps and says so.
// The warning, when there is one.
std::optional<std::string> catalogueWarning() {
  // No problem means no warning. The text has no program name in front, because runCommand also
  // shows it on the phone's page through host.notice.
  auto problem = screentime::InstalledApps::fileProblem();
  if (!problem) return std::nullopt;
  return platform::foundation::DeviceDirectory::file("apps.json").string() + " cannot be read (" +
         *problem + "): the phone shows its default apps instead and leaves the file as it is.";
}

// Returns whether there was something to warn about; appsCommand turns that into its exit status,
// while open-app goes on regardless.
bool warnAboutCatalogue(Context& c) {
  auto warning = catalogueWarning();
  if (warning) c.err << "murvi-device: " << *warning << "\n";
  return warning.has_value();
}

int appsCommand(Context& c) {
  // The list below is then not the device's: a script must not take it for that.
  bool damaged = warnAboutCatalogue(c);
  // The list is printed even after the warning, with the default apps; only the status then tells
  // a script not to rely on it.
  auto catalogue = screentime::InstalledApps::load();
  for (const auto& app : catalogue.apps) {
    // The category may be unknown to the catalogue. The shield check then gets an empty category,
    // and the line shows the category text stored with the app.
    auto category = catalogue.categoryOf(app.token());
    const auto* cat = category ? catalogue.category(*category) : nullptr;
    bool shielded =
        screentime::ManagedSettingsRegistry::isApplicationShielded(app.token(), category);
    c.out << app.name << "  " << app.bundleIdentifier << "  " << (cat ? cat->name : app.category)
          << (shielded ? "  shielded" : "") << "\n";
  }
  return damaged ? 1 : 0;
}

// A shielded app or domain is a normal outcome with status 0: the blocking screen's configuration
// is printed as JSON where an open one prints "opened".
int shieldCommand(Context& c, const ShieldOutcome& outcome) {
  switch (outcome.kind) {
    case ShieldOutcome::Kind::opened:
      c.out << "opened\n";
      return 0;
    case ShieldOutcome::Kind::shielded:
      c.out << outcome.configuration.dump(2) << "\n";
      return 0;
    // Any other kind is a failure, and its message says why.
    default:
      c.err << outcome.message << "\n";
      return 1;
  }
}

// An intent's value as people read it: text as it is, other values as compact JSON.
std::string describeValue(const Json& value) {
  // dump() would put quotation marks round a text and escape characters in it: Deep Work is to
  // appear as Deep Work, not as "Deep Work" in quotes.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  return value.dump();
}

// Asks the serving phone first and a host of its own otherwise. Both ways end in one IntentResult,
// so the printing below is the same for both.
int intentCommand(Context& c, const std::vector<std::string>& a) {
  if (a.size() < 2) return usage(c);
  protocol::Intent intent;
  // The id lets the command's own host tell the answer to this request from other results. The
  // request posted to the serving phone does not carry it, since the reply to the post is the
  // answer.
  intent.id = platform::foundation::UUID().uuidString();
  intent.name = a[1];
  for (std::size_t i = 2; i < a.size(); ++i) {
    // The first '=' separates the two, so "note=a=b" sets note to "a=b". "=x" has no name and is
    // refused; "note=" is accepted with an empty value.
    auto eq = a[i].find('=');
    if (eq == std::string::npos || eq == 0) {
      c.err << "A parameter is PARAM=VALUE: " << a[i] << "\n";
      return 2;
    }
    // A name given twice keeps its last value.
    intent.parameters[a[i].substr(0, eq)] = a[i].substr(eq + 1);
  }
  std::optional<protocol::IntentResult> result;
  bool refused = false;
  if (auto answer = askServingPhone(
          "/api/intent", {{"name", intent.name}, {"parameters", intent.parameters}}, refused)) {
    // A refusal without an id is the phone's own, with just an error text. One with an id is the
    // result of an intent that ran and failed; it goes on to the common printing below.
    if (refused && !answer->contains("id")) {
      c.err << answer->value("error", "The phone refused the intent.") << "\n";
      return 1;
    }
    result = answer->get<protocol::IntentResult>();
  } else {
    // Keeps the lock until this block ends, which is after the host declared below it is
    // destroyed.
    auto turn = takeTurn(c);
    if (!turn) return 1;
    DeviceHost host(c.hostOptions());
    // The lambda compares ids, so a result left from another request does not end the wait.
    auto reply = askApp(
        c, host, platform::app::HostMessage::from(intent), protocol::IntentResult::type,
        [&](const platform::app::HostMessage& m) { return m.body.value("id", "") == intent.id; });
    // askApp has already said why.
    if (!reply) return 1;
    result = reply->as<protocol::IntentResult>();
  }
  // The phone's way has set a result or returned by now; an empty one can come only from a reply
  // whose body did not convert.
  if (!result) {
    c.err << kNoAnswer << "\n";
    return 1;
  }
  // Dialog and value come before the error, so whatever the intent said is shown even when it
  // failed.
  if (result->dialog) c.out << *result->dialog << "\n";
  if (!result->result.is_null()) c.out << describeValue(result->result) << "\n";
  if (result->error) {
    c.err << *result->error << "\n";
    return 1;
  }
  return 0;
}

int shortcutsCommand(Context& c) {
  std::optional<protocol::Shortcuts> shortcuts;
  bool refused = false;
  // Same two ways as intentCommand, but a refusal here has no result to go on with, so it ends the
  // command.
  if (auto answer = askServingPhone("/api/shortcuts", Json::object(), refused)) {
    if (refused) {
      c.err << answer->value("error", "The phone refused.") << "\n";
      return 1;
    }
    shortcuts = answer->get<protocol::Shortcuts>();
  } else {
    // Declared before the host, so the lock outlasts it.
    auto turn = takeTurn(c);
    if (!turn) return 1;
    DeviceHost host(c.hostOptions());
    auto reply = askApp(c, host, platform::app::HostMessage::from(protocol::ShortcutsQuery{}),
                        protocol::Shortcuts::type, nullptr);
    if (!reply) return 1;
    shortcuts = reply->as<protocol::Shortcuts>();
  }
  if (!shortcuts) {
    c.err << kNoAnswer << "\n";
    return 1;
  }
  c.out << shortcuts->shortcuts.dump(2) << "\n";
  return 0;
}

// Reads the registry directly and so needs neither Murvi nor a serving phone.
int activitiesCommand(Context& c) {
  Json list = Json::array();
  for (const auto& a : screentime::DeviceActivityRegistry::all()) {
    Json item = {{"name", a.name.rawValue},
                 {"schedule", a.schedule},
                 {"registeredAt", formatTime(a.registeredAt)},
                 {"started", a.startDelivered}};
    // The key is left out, not set to null, for an activity without an occurrence.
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
  // One shape for both lists; deliveredAt appears just where a delivery time is stored.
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
                 const std::function<PanelReply(DeviceHost&)>& act, bool answersOnScreen = true) {
  // An answer from the phone settles the command either way, by its status. If the record leads to
  // no answer, control falls out of this block and the command runs Murvi itself.
  if (auto running = RunningHost::find()) {
    int status = 0;
    if (auto answer = running->post(path, body, status)) {
      if (status == 200) {
        // The text after the key is the fallback for a reply without a message.
        c.out << answer->value("message", "done") << "\n";
        return 0;
      }
      c.err << answer->value("error", "The phone answered " + std::to_string(status) + ".") << "\n";
      return 1;
    }
  }
  // From here on the order matters: lock, host, launch. The lock must be held before Murvi starts,
  // and it is released last, because the host is declared after it.
  auto turn = takeTurn(c);
  if (!turn) return 1;
  DeviceHost host(c.hostOptions());
  // Waits for the first screen, since `act` may need a reader or scanner that Murvi opens while
  // launching.
  auto run = launchAndSettle(c, host);
  if (!run) return 1;
  // Taken before the action, so a screen drawn while `act` still runs counts as its answer. With
  // 12 here, the wait below ends at frame 13 or later.
  auto before = host.frame().sequence;
  auto reply = act(host);
  if (!reply.ok) {
    c.err << reply.message << "\n";
    return 1;
  }
  // The app's answer (its reader's or scanner's result) is on its next screen.
  if (answersOnScreen) {
    // The result of the wait is not looked at: an action that changes nothing on the screen is no
    // error. Only a program that ended meanwhile fails the command.
    host.waitForFrame([&](const FrameSnapshot& f) { return f.sequence > before; }, kAnswerSeconds,
                      &*run);
    if (run->ended) {
      c.err << endedBeforeAnswer() << "\n";
      return 1;
    }
  }
  c.out << reply.message << "\n";
  return 0;
}

// Expects the state object that the store panel and the phone's /api/store both answer with.
// revocationDate is the one key tested for; the others are read straight and must be present.
std::string storeSummary(const Json& state) {
  std::string out = "storefront " + state["storefront"].get<std::string>() + ", next purchase " +
                    state["purchaseOutcome"].get<std::string>() + "\n";
  for (const auto& p : state["products"]) {
    out += "  " + p["id"].get<std::string>() + "  " + p["displayPrice"].get<std::string>() + "\n";
  }
  for (const auto& t : state["transactions"]) {
    // The first guess, which the tests below may replace. A refund is looked at before the
    // verification, so a refunded purchase reads "refunded" whether it was verified or not.
    std::string status = t["state"] == "pending" ? "waiting for approval" : "bought";
    if (t.contains("revocationDate"))
      status = "refunded";
    else if (!t["verified"].get<bool>())
      status = "bought, not verified";
    out += "  #" + std::to_string(t["id"].get<std::uint64_t>()) + " " +
           t["productID"].get<std::string>() + ": " + status + "\n";
  }
  return out;
}

// Each form becomes one request body, and the answer to every one of them is the store's state, so
// a change prints the new summary.
int storeCommand(Context& c, const std::vector<std::string>& a) {
  // Stands when the command has no further words: it asks for the state without changing it.
  Json body = {{"action", "state"}};
  if (a.size() == 3 && (a[1] == "approve" || a[1] == "refund")) {
    char* end = nullptr;
    unsigned long long id = std::strtoull(a[2].c_str(), &end, 10);
    // strtoull alone would let these through: an empty text leaves `end` on the terminator, and
    // "-1" wraps round to a huge number. "12x" leaves `end` on the x.
    if (a[2].empty() || *end != '\0' || a[2][0] == '-') {
      c.err << "murvi-device store: " << a[2] << " is no purchase number.\n";
      return 2;
    }
    body = {{"action", a[1]}, {"id", id}};
  } else if (a.size() == 3 && a[1] == "outcome") {
    // The word is passed on unchecked; the panel decides whether it knows the outcome and answers
    // with an error status if not.
    body = {{"action", "outcome"}, {"outcome", a[2]}};
  } else if (a.size() == 3 && a[1] == "storefront") {
    body = {{"action", "storefront"}, {"countryCode", a[2]}};
  } else if (a.size() != 1) {
    return usage(c);
  }
  int status = 200;
  std::optional<Json> answer;
  // `status` belongs to the phone's reply only if there is an answer.
  if (auto running = RunningHost::find()) answer = running->post("/api/store", body, status);
  if (!answer) {
    // Set again because the attempt above may have changed it, and the panel's own result is
    // judged by it next.
    status = 200;
    // The panel works without a host here, so the store can be read and changed without starting
    // Murvi or waiting for a turn.
    answer = StorePanel(nullptr).perform(body, status);
  }
  if (status != 200) {
    c.err << answer->value("error", "The phone answered " + std::to_string(status) + ".") << "\n";
    return 1;
  }
  c.out << storeSummary(*answer);
  return 0;
}

// runCommandLine lets through two words, or four with --url as the third, so a[1] exists and a[3]
// does whenever there are four.
int nfcCommand(Context& c, const std::vector<std::string>& a) {
  const std::string& identifier = a[1];
  // Checks the identifier before anything is written or launched: a bad one ends here as a wording
  // error.
  if (auto picked = TagShelf::pickUp(identifier); !picked.tag) {
    c.err << picked.error << "\n";
    return 2;
  }
  // The URL is put on the tag before the tag is held to the phone, which then finds it there; the
  // request below carries just the identifier.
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

// --group may stand before or after the key. The first other word is the key, and a second one is
// refused.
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
    // A missing key is reported with status 1, so a script can tell it from a stored value that is
    // empty.
    auto value = defaults.object(*key);
    if (!value) {
      c.err << "No value for " << *key << "\n";
      return 1;
    }
    c.out << value->toPlainJson().dump(2) << "\n";
    return 0;
  }
  // Starts as an object, so that defaults without values print as {} and not as null.
  Json all = Json::object();
  for (const auto& [k, v] : defaults.dictionaryRepresentation()) all[k] = v.toPlainJson();
  c.out << all.dump(2) << "\n";
  return 0;
}

// Two parts one after the other, not merged by time: the log entries first, then the console file
// as it stands.
int logCommand(Context& c) {
  for (const auto& e : platform::foundation::readLog()) {
    c.out << formatTime(e.time) << " " << e.subsystem << " [" << e.category << "] " << e.level
          << ": " << e.message << "\n";
  }
  // No console file, or an empty one, leaves out the heading too.
  if (auto console = platform::foundation::readFile(consoleFile()); console && !console->empty()) {
    c.out << "-- Murvi's console --\n" << *console;
    // Closes a last line that was not finished, so the shell's prompt does not land on it.
    if (console->back() != '\n') c.out << "\n";
  }
  return 0;
}

// Order of the whole command: signals, words, lock, server, record, launch, then a wait until a
// signal; the end withdraws the record before it stops the server.
int runCommand(Context& c, const std::vector<std::string>& a) {
  // A stop may come at any moment, while the phone starts too: it then ends as after it
  // started, its record withdrawn, and without launching Murvi.
  ::signal(SIGINT, onSignal);
  ::signal(SIGTERM, onSignal);
  int port = 8765;
  for (std::size_t i = 1; i < a.size(); ++i) {
    // A --port at the very end has no value behind it and falls to the usage below.
    if (a[i] == "--port" && i + 1 < a.size()) {
      char* end = nullptr;
      // a[++i] takes the value and moves past it. 0 is accepted and lets the system choose a free
      // port.
      long p = std::strtol(a[++i].c_str(), &end, 10);
      if (*end != '\0' || p < 0 || p > 65535) {
        c.err << "Not a port: " << a[i] << "\n";
        return 2;
      }
      port = static_cast<int>(p);
    } else {
      return usage(c);
    }
  }
  // One phone per device: a second one would start a Murvi that the first one's lock stops,
  // and take the device's record from the first, whose commands would then miss it. The lock
  // comes before the look for a record: one started at the same instant has none yet.
  auto hostLock = HostLock::take();
  // Taken without the long wait of takeTurn: a second phone should say at once who is serving. The
  // lock lives until this function returns, so it covers the whole time of serving.
  if (!hostLock) {
    if (auto serving = RunningHost::find()) {
      c.err << "A phone already serves this device at http://127.0.0.1:" << serving->port
            << "/ (process " << serving->pid << ").\n";
    } else {
      c.err << kDeviceHeld << "\n";
    }
    return 1;
  }
  // With the lock in hand a record may still be one left behind by a phone that ended without
  // withdrawing it, so it counts only if something listens there.
  if (auto serving = RunningHost::find(); serving && serving->listens()) {
    c.err << "A phone already serves this device at http://127.0.0.1:" << serving->port
          << "/ (process " << serving->pid << ").\n";
    return 1;
  }
  auto options = c.hostOptions();
  options.tickIntervalSeconds = 1;
  options.asksUser = true;
  // Host before server: the server keeps working with the host, and the reverse order of
  // destruction takes the server away first.
  DeviceHost host(options);
  WebServer server(host);
  // The port asked for may be taken by another phone (or any program): any free one will do,
  // and the user hears which, since the address differs from the one asked for.
  if (!server.start(port)) {
    // Another port helps only if this one is taken. Other causes would meet the next port too, so
    // they are reported instead.
    const bool taken = WebServer::portTaken(port);
    // Port 0 asks for any free port; server.port() then tells which one it became.
    if (!taken || !server.start(0)) {
      c.err << "Cannot listen on 127.0.0.1:" << port << "\n";
      return 1;
    }
    c.err << "Port " << port << " is taken; the phone uses port " << server.port() << " instead.\n";
  }
  // Comes after the start, because the real port is known only then. From here on
  // RunningHost::find in other commands leads to this phone.
  RunningHost::publish(server.port());
  // std::endl flushes: the process stays alive for long, and a reader behind a pipe would
  // otherwise wait for the address.
  c.out << "The phone is at " << server.address() << "  (device "
        << platform::foundation::DeviceDirectory::current().string() << ")" << std::endl;
  if (!c.verbose) {
    c.out << "Murvi's console lines: murvi-device log (or run with --verbose)." << std::endl;
  }
  if (auto warning = catalogueWarning()) {
    // Told in both places, as the user may be looking at the page and not at the terminal.
    c.err << "murvi-device: " << *warning << std::endl;
    host.notice(*warning);
  }
  // Not an error for this command: the phone is served without Murvi and its screen explains why.
  if (!host.appInstalled()) {
    c.err << "Murvi is not installed yet: the phone's screen says so until build/bin has murvi."
          << std::endl;
  } else if (!gStop) {
    host.launchApp();
  }
  while (!gStop) ::usleep(100 * 1000);
  // First the record, then the server, so that a command started now does not find a phone that is
  // just closing.
  RunningHost::withdraw();
  server.stop();
  return 0;
}

}  // namespace

// Reads "2025-01-06T09:00", with a blank allowed for the T, then optional seconds with a fraction,
// then an optional zone: Z or +hh:mm. Without a zone the time is local. Anything else, or anything
// left over, gives none.
std::optional<Date> parseTime(const std::string& text) {
  int y, mo, d, h, mi, consumed = 0;
  double s = 0;
  std::tm tm{};
  const char* p = text.c_str();
  // The starred %*1[T ] takes exactly one separator without counting it, and %n is not counted
  // either, so five is a full match. `consumed` tells where the rest of the text begins.
  if (std::sscanf(p, "%4d-%2d-%2d%*1[T ]%2d:%2d%n", &y, &mo, &d, &h, &mi, &consumed) != 5) {
    return std::nullopt;
  }
  p += consumed;
  if (*p == ':') {
    int n = 0;
    // The upper bound lets second 60 through, as leap seconds are written, with a fraction if
    // there is one.
    if (std::sscanf(p, ":%lf%n", &s, &n) != 1 || s < 0 || s >= 61) return std::nullopt;
    p += n;
  }
  // A day the month does not have would roll over into the next month unnoticed.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || h > 23 || mi > 59 || h < 0 || mi < 0) return std::nullopt;
  // 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // mo was checked above, so mo - 1 stays within the table. February 29 passes in 2024 (28 + 1)
  // and fails in 2025.
  if (d < 1 || d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;
  // std::tm counts years from 1900 and months from 0: 2025-01 becomes 125 and 0.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  // std::tm holds whole seconds only. 30.25 is split into 30 for tm and 0.25, which is added to
  // the result at the end.
  double whole = std::floor(s);
  tm.tm_sec = static_cast<int>(whole);
  double fraction = s - whole;
  if (*p == '\0') {
    // Leaves it to mktime to find out whether summer time applies on that day; the 0 from tm{}
    // would claim that it does not.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // mktime reports a time it cannot represent as -1.
    if (t == -1) return std::nullopt;
    return Date::fromTimeIntervalSince1970(static_cast<double>(t) + fraction);
  }
  int offset = 0;
  if (*p == 'Z' && p[1] == '\0') {
    offset = 0;
  } else if (*p == '+' || *p == '-') {
    int oh = 0, om = 0, n = 0;
    // The numbers are read behind the sign, and n must land on the end of the text: in "+02:00" n
    // is 5 and p[6] is the terminator.
    if (std::sscanf(p + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || p[1 + n] != '\0') return std::nullopt;
    // Zones lie within fourteen hours of UTC; an offset beyond is a typing error.
    if (oh < 0 || oh > 14 || om < 0 || om > 59) return std::nullopt;
    // "+05:30" gives 19800 and "-03:00" gives -10800.
    offset = (oh * 3600 + om * 60) * (*p == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // timegm reads the fields as UTC whatever the local zone is. The offset is then taken off:
  // 09:00+02:00 is 07:00 UTC.
  std::time_t t = ::timegm(&tm);
  return Date::fromTimeIntervalSince1970(static_cast<double>(t) - offset + fraction);
}

// Local time with its offset, to the whole second. parseTime reads this form back, so a printed
// time can be given to `clock set`.
std::string formatTime(Date date) {
  // floor rather than a plain cast, which would round towards zero: half a second before 1970
  // belongs to second -1, not to 0.
  std::time_t t = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  // The offset that applied at that very time, summer time included.
  long off = tm.tm_gmtoff;
  // 19800 becomes "+05:30" and -12600 becomes "-03:30". The sign is written separately, so hours
  // and minutes are worked out from the absolute value.
  std::string zone = off == 0 ? "Z"
                              : std::string(off < 0 ? "-" : "+") + pad2(std::abs(off) / 3600) +
                                    ":" + pad2(std::abs(off) % 3600 / 60);
  return buffer + zone;
}

// The Settings app's Reduce Motion: a phone that serves the device takes it and tells Murvi;
// otherwise it is kept for Murvi's next launch.
int reduceMotionCommand(Context& c, const std::vector<std::string>& a) {
  // With the word the setting is changed, without it just shown; wrong words get this command's
  // usage only.
  if (a.size() > 2) return commandUsage(c, "reduce-motion");
  if (a.size() == 2 && a[1] != "on" && a[1] != "off") {
    c.err << "Reduce Motion is on or off, not \"" << a[1] << "\".\n";
    return 2;
  }
  if (a.size() == 2) {
    const bool on = a[1] == "on";
    // If the record leads to no answer, the setting is stored by this process below, as when no
    // phone serves.
    if (auto running = RunningHost::find()) {
      int status = 0;
      if (auto answer = running->post("/api/reduce-motion", {{"on", on}}, status)) {
        if (status != 200) {
          c.err << answer->value("error", "The phone answered " + std::to_string(status) + ".")
                << "\n";
          return 1;
        }
        c.out << "Reduce Motion " << a[1] << "\n";
        return 0;
      }
    }
    platform::app::ReduceMotion::set(on);
  }
  // Read back after a change as well, so the line tells what is stored and not what was asked.
  c.out << "Reduce Motion " << (platform::app::ReduceMotion::isOn() ? "on" : "off") << "\n";
  return 0;
}

// The Lock Screen's swipe: the system's own dismissal, which the program learns of from the
// system as it would of the user's.
int dismissLiveActivityCommand(Context& c, const std::vector<std::string>& a) {
  namespace widgets = platform::widgets;
  // Without an ID the command acts only if there is no doubt which activity is meant: one shown is
  // taken, several must be named.
  if (a.size() > 2) return commandUsage(c, "dismiss-live-activity");
  std::string id;
  if (a.size() == 2) {
    id = a[1];
  } else {
    const auto shown = widgets::LiveActivityCenter::activities();
    // Dismisses nothing and lists the IDs to choose from; status 2, as the command lacks a word.
    if (shown.size() > 1) {
      c.err << "Several Live Activities are on the Lock Screen; name one:";
      for (const auto& activity : shown) c.err << " " << activity.id;
      c.err << "\n";
      return 2;
    }
    // At most one is left here; with none the id stays empty and the next test reports it.
    if (!shown.empty()) id = shown.front().id;
  }
  // The empty id is tested first, so dismiss is not called without one. A false from dismiss means
  // that the given ID is not among those shown.
  if (id.empty() || !widgets::LiveActivityCenter::dismiss(id)) {
    c.err << (id.empty() ? "No Live Activity is on the Lock Screen."
                         : "No Live Activity " + id + " is on the Lock Screen.")
          << "\n";
    return 1;
  }
  c.out << "Dismissed the Live Activity " << id << "\n";
  return 0;
}

int runCommandLine(const std::vector<std::string>& arguments, const std::filesystem::path& binDir,
                   std::ostream& out, std::ostream& err) {
  Context c{binDir, out, err};
  std::vector<std::string> a;
  for (const auto& argument : arguments) {
    // Counts as the option only in front of the command. Behind it the word belongs to the
    // command, as in `scan --verbose`, where it is the text of the code.
    if (argument == "--verbose" && a.empty()) {
      c.verbose = true;
    } else {
      a.push_back(argument);
    }
  }
  if (a.empty()) return usage(c);
  const std::string& command = a[0];
  if (command == "--help" || command == "-h") return helpCommand(c, {"help"});
  // More than one word after help matches nothing below and ends in the usage.
  if (command == "help" && a.size() <= 2) return helpCommand(c, a);
  // Only as the single word after the command, and before anything is run: `run --help` explains
  // the command and starts no phone.
  if (a.size() == 2 && (a[1] == "--help" || a[1] == "-h")) return helpCommand(c, {"help", command});
  // The phone reads text as UTF-8: other bytes would reach it altered, or stop the command
  // in the middle with an encoder's error.
  static const std::set<std::string> kTextCommands = {"open-domain", "open-url", "scan", "nfc",
                                                      "intent",      "defaults", "store"};
  if (kTextCommands.count(command)) {
    for (std::size_t i = 1; i < a.size(); ++i) {
      // A difference after the replacement shows that the bytes were not valid. The message prints
      // the replaced text, which keeps the error output itself valid UTF-8.
      auto text = platform::foundation::replacingInvalidUtf8(a[i]);
      if (text != a[i]) {
        c.err << "Not UTF-8 text: \"" << text << "\" (the phone reads only UTF-8).\n";
        return 2;
      }
    }
  }
  // Files, locks and JSON from the phone can throw in the middle of a command; the handler below
  // turns that into one line with the command's name.
  try {
    if (command == "run") return runCommand(c, a);
    if (command == "clock") return clockCommand(c, a);
    // Where the number of words is fixed, it is part of the test: a wrong number falls past every
    // line to the usage at the end.
    if (command == "tick" && a.size() == 1) return tickCommand(c);
    if (command == "apps" && a.size() == 1) return appsCommand(c);
    if (command == "open-app" && a.size() == 2) {
      warnAboutCatalogue(c);
      // The presenter works from the program directory without a DeviceHost, so no turn is taken
      // and Murvi is not launched by a host here.
      return shieldCommand(c, ShieldPresenter(binDir).openApp(a[1]));
    }
    if (command == "open-domain" && a.size() == 2) {
      // A bare host name, as the page's browser bar takes: no scheme, path or spaces.
      if (a[1].empty() || a[1].size() > 253 ||
          a[1].find_first_of("/: \t\\?#@") != std::string::npos) {
        c.err << "Not a domain: \"" << a[1] << "\" (type one such as example.com).\n";
        return 2;
      }
      return shieldCommand(c, ShieldPresenter(binDir).openDomain(a[1]));
    }
    if (command == "open-url" && a.size() == 2) {
      // The false at the end says that a link's answer is the reply itself, so no further screen
      // is waited for.
      return panelCommand(
          c, "/api/open-url", {{"url", a[1]}}, [&](DeviceHost& host) { return host.openURL(a[1]); },
          false);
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
    if (command == "store") return storeCommand(c, a);
    if (command == "reduce-motion") return reduceMotionCommand(c, a);
    if (command == "dismiss-live-activity") return dismissLiveActivityCommand(c, a);
  } catch (const std::exception& e) {
    err << "murvi-device " << command << ": " << e.what() << "\n";
    // Status 1, as the words were understood and the work failed.
    return 1;
  }
  // Reached by unknown commands and by known ones with the wrong number of words.
  return usage(c);
}

}  // namespace murvi::device
