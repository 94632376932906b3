// The phone may end any program at any moment. Cycles of starts, breaks, pauses, stops,
// temporary-access presses, emergency unblocks, schedule boundaries and clock jumps run across
// the main program, the monitor and the shield-action extension, with SIGKILL at random points
// and the relaunches that follow. In stretches the monitor is faulty: it hangs until the system
// ends it, or it is killed after its writes, before it can report them done, so the system
// reports the same boundary again.
// After every cycle the device must be whole: every store passes SQLite's integrity check, no
// session is lost, each has a start and keeps its one end, never two run at once, and the
// restrictions match the running session or its absence. And on time: after the system's next
// tick and the program's next run, no break, pause, timer, schedule window or temporary open
// outlives its end by more than a tick, a schedule window that runs has started, and every
// session is recorded at its own times: none ends before it starts or overlaps another, a timer
// session ends by its timer, a schedule window's session starts with its window (or when it took
// over from a session begun inside the window) and ends by the window's end, and a window starts
// its session once. An emergency unblock that ended a session has always been spent.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "core/strategies/emergency_unblock_settings.h"
#include "device/device_driver.h"
#include "device/extension_runner.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/time_zone.h"
#include "platform/screentime/device_activity_registry.h"
#include "platform/screentime/managed_settings_store.h"
#include "stress_knobs.h"

namespace murvi::testing {
namespace {

namespace fs = std::filesystem;
namespace foundation = platform::foundation;
namespace protocol = platform::app::protocol;
namespace screentime = platform::screentime;
using foundation::Date;

const auto kSocial = screentime::ApplicationToken::forIdentifier("com.example.social");

// Where the phone's clock stands when the run begins: Monday 2025-01-06 09:00 UTC.
const Date kRunStart(757846800);

// The scheduled profile's window, every day in UTC (the zone of the run).
constexpr double kWindowStartSeconds = 10 * 3600;
constexpr double kWindowLength = 3600;

struct Figures {
  int cycles = 0;
  int kills = 0;
  std::map<std::string, int> killsOf;  // by program
  int killsAtBoundaries = 0;           // while the clock's advance delivered boundaries
  int reopened = 0;                    // opened by the user after the host stopped relaunching
  int monitorsKilledAfterWrites = 0;   // monitor runs killed after their writes
  int reportedAgain = 0;               // boundaries whose monitor did not complete them
  int jumps = 0;                       // clock jumps of hours to days
  int boundariesInJumps = 0;           // boundaries the jumps delivered
  int timedSessions = 0;               // sessions of a timed start, followed to their end
  int scheduleSessions = 0;            // sessions a schedule window started
  int emergencyUnblocks = 0;           // taps on the emergency unblock
  int killsInEmergencyUnblocks = 0;    // of the program, a few milliseconds after that tap
  int endedByUnblocks = 0;             // sessions those taps ended
  int overdue = 0;
  int sessionsChecked = 0;
  int lost = 0;
  int torn = 0;
  int twoRunning = 0;
  int shieldedWithoutSession = 0;
  int unshieldedSession = 0;
  int endedBeforeStart = 0;
  int overlapping = 0;
  int pastTheirEnd = 0;
  int offTheirWindow = 0;
  int windowStartedTwice = 0;
  int freeUnblocks = 0;
};

// How the device's monitor runs in a stretch of cycles.
enum class MonitorFault { none, hangs, killedAfterWrites };

// The monitor as the system starts it, through a wrapper that can make it faulty: it never
// finishes (it stops itself until the system ends it), or it does all its work and is killed
// before it can report success. Without a fault the wrapper becomes the monitor itself.
class FaultyMonitor {
 public:
  FaultyMonitor() {
    char pattern[] = "/tmp/murvi-faulty-monitor-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    program_ = directory_ / "MurviDeviceMonitor";
    const auto real = (fs::path(MURVI_BIN_DIR) / "MurviDeviceMonitor").string();
    std::ofstream script(program_);
    script << "#!/bin/sh\n"
           << "case \"$(cat \"$0.fault\" 2>/dev/null)\" in\n"
           << "  hangs) kill -STOP $$ ;;\n"
           << "  killedAfterWrites) '" << real << "' \"$@\" || exit $?; kill -KILL $$ ;;\n"
           << "esac\n"
           << "exec '" << real << "' \"$@\"\n";
    script.close();
    fs::permissions(program_, fs::perms::owner_all);
  }
  ~FaultyMonitor() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  FaultyMonitor(const FaultyMonitor&) = delete;
  FaultyMonitor& operator=(const FaultyMonitor&) = delete;

  const fs::path& program() const { return program_; }
  MonitorFault fault() const { return fault_; }
  void set(MonitorFault fault) {
    fault_ = fault;
    std::ofstream(program_.string() + ".fault")
        << (fault == MonitorFault::hangs               ? "hangs"
            : fault == MonitorFault::killedAfterWrites ? "killedAfterWrites"
                                                       : "");
  }

 private:
  fs::path directory_;
  fs::path program_;
  MonitorFault fault_ = MonitorFault::none;
};

struct Child {
  pid_t pid = 0;
  char state = 0;  // as /proc reports it: 'T' for a stopped process
};

// The children of this process named `command` (the host's monitor and extension runs).
std::vector<Child> childrenNamed(const std::string& command) {
  std::vector<Child> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (auto* entry = ::readdir(proc)) {
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size())
      continue;
    std::string name = line.substr(open + 1, close - open - 1);
    int parent = std::atoi(line.c_str() + close + 4);
    if (parent == ::getpid() && command.rfind(name, 0) == 0)
      found.push_back({pid, line[close + 2]});
  }
  ::closedir(proc);
  return found;
}

// The start of the scheduled window on the UTC day of `t`, in the seconds of a Date (whose
// reference, 2001-01-01 00:00 UTC, is a midnight in UTC).
double windowStartOn(Date t) {
  return std::floor(t.timeIntervalSinceReferenceDate / 86400) * 86400 + kWindowStartSeconds;
}

// The node that takes `action` at the node named `identifier`: itself or the first inside it
// (a component names the button it draws). Empty when there is none.
std::string nodeTaking(const foundation::Json& tree, const std::string& identifier,
                       const std::string& action) {
  std::function<std::string(const foundation::Json&)> taking = [&](const foundation::Json& node) {
    if (!node.is_object() && !node.is_array()) return std::string();
    if (node.is_object() && node.contains("actions") && node.contains("id")) {
      const auto& actions = node["actions"];
      if (std::find(actions.begin(), actions.end(), action) != actions.end())
        return node["id"].get<std::string>();
    }
    for (const auto& value : node) {
      auto id = taking(value);
      if (!id.empty()) return id;
    }
    return std::string();
  };
  std::function<std::string(const foundation::Json&)> named = [&](const foundation::Json& node) {
    if (node.is_object() && node.value("identifier", "") == identifier) return taking(node);
    if (!node.is_object() && !node.is_array()) return std::string();
    for (const auto& value : node) {
      auto id = named(value);
      if (!id.empty()) return id;
    }
    return std::string();
  };
  return named(tree);
}

class FaultInjection : public ::testing::Test {
 protected:
  foundation::ScopedEnvironmentTimeZone zone_{"UTC"};
  FaultyMonitor monitor_;
  device::DeviceDriver phone_{{.binDir = MURVI_BIN_DIR,
                               .monitorProgram = monitor_.program().string(),
                               .frozenAt = kRunStart,
                               .timeoutSeconds = 30}};
  std::mt19937 random_{stressSeed()};
  std::vector<std::string> profiles_;
  std::map<std::string, std::optional<double>> ends_;  // session id -> its end, as first seen
  Figures figures_;
  std::atomic<bool> acting_{false};
  std::atomic<bool> watching_{true};
  std::atomic<int> hungMonitors_{0};  // monitor runs that never finished, ended by the system
  std::thread system_;  // ends a monitor that hangs, as the system ends an overrunning extension

  // The timed start of this cycle: the profile and the clock when it was asked for.
  struct TimedStart {
    std::string profile;
    double at = 0;
    double minutes = 0;
  };
  std::optional<TimedStart> timedStart_;
  std::map<std::string, double> timerEnds_;  // session id -> its timer's end
  int faultCyclesLeft_ = 0;

  // The emergency unblock of this cycle: the session it was meant to end and the unblocks left
  // when it was tapped.
  struct Unblock {
    std::string session;
    std::int64_t remaining = 0;
  };
  std::optional<Unblock> unblock_;

  FaultInjection() {
    system_ = std::thread([this] {
      std::map<pid_t, std::chrono::steady_clock::time_point> stoppedSince;
      while (watching_) {
        for (const auto& child : childrenNamed("MurviDeviceMonitor")) {
          if (child.state != 'T') continue;
          auto now = std::chrono::steady_clock::now();
          auto [it, fresh] = stoppedSince.emplace(child.pid, now);
          if (now - it->second < std::chrono::milliseconds(100)) continue;
          if (::kill(child.pid, SIGKILL) == 0) ++hungMonitors_;
          stoppedSince.erase(it);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~FaultInjection() override {
    watching_ = false;
    system_.join();
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void storeProfiles() {
    auto container = openModelContainer();
    auto add = [&](const std::string& name, const std::string& strategy,
                   std::optional<std::string> data, bool scheduled) {
      BlockedProfiles::Parameters in;
      in.name = name;
      in.order = static_cast<std::int64_t>(profiles_.size());
      in.blockingStrategyId = strategy;
      in.askForStartSettings = false;
      in.selectedActivity.applicationTokens = {kSocial};
      in.enableBreaks = true;
      if (data) in.strategyData = foundation::dataFromString(*data);
      if (scheduled) {
        BlockedProfileSchedule schedule;
        schedule.days = std::vector<Weekday>(kAllWeekdays.begin(), kAllWeekdays.end());
        schedule.startHour = 10;
        schedule.endHour = 11;
        in.schedule = schedule;
      }
      auto profile = BlockedProfiles::create(in);
      container->mainContext().insert(profile);
      container->mainContext().save();
      // As the editor's save does: the extensions know a profile only by its snapshot.
      BlockedProfiles::updateSnapshot(*profile);
      if (scheduled) DeviceActivityCenterUtil::scheduleTimerActivity(*profile);
      profiles_.push_back(name);
    };
    add("Focus", "ManualBlockingStrategy", std::nullopt, false);
    add("Allowance", "QRSoftUnblockBlockingStrategy",
        R"({"accessDurationInMinutes":10,"maximumUnblockCount":3})", false);
    add("Evening", "ManualBlockingStrategy", std::nullopt, true);
    add("Pausable", "NFCPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":10})", false);
  }

  // Sends an App Intent and waits for its answer (none when the program died meanwhile).
  bool intent(const std::string& name, std::map<std::string, std::string> parameters = {}) {
    protocol::Intent message{foundation::UUID().uuidString(), name, std::move(parameters)};
    if (!phone_.host().deliver(message)) return false;
    auto sentTo = phone_.host().appPid();
    auto answered = [&](const platform::app::HostMessage& m) {
      return m.body.value("id", "") == message.id;
    };
    for (int second = 0; second < 30; ++second) {
      if (phone_.host().waitForMessage(protocol::IntentResult::type, answered, 1)) return true;
      if (phone_.host().appPid() != sentTo) return false;  // killed before it answered
    }
    return false;
  }

  // Kills `victim` a few milliseconds from now, on a thread of its own.
  std::thread killLater(std::function<void()> victim) {
    int delay = pick(40);
    return std::thread([delay, victim = std::move(victim)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      victim();
    });
  }

  void countDeliveries(const device::TickReport& report, bool jump) {
    for (const auto& d : report.activities) {
      if (d.exitStatus == 0) continue;
      ++figures_.reportedAgain;
      if (monitor_.fault() == MonitorFault::killedAfterWrites) ++figures_.monitorsKilledAfterWrites;
    }
    if (jump) figures_.boundariesInJumps += static_cast<int>(report.activities.size());
  }

  // The earliest interval boundary the system has still to report, a start or an end.
  static std::optional<Date> nextBoundary() {
    std::optional<Date> next;
    for (const auto& a : screentime::DeviceActivityRegistry::all()) {
      if (!a.occurrence) continue;
      Date at = a.startDelivered ? a.occurrence->end() : a.occurrence->start;
      if (!next || at < *next) next = at;
    }
    return next;
  }

  // A stretch of cycles with a faulty monitor opens where the fault meets a boundary at once:
  // a monitor that hangs meets the next (a timer's end, when the user starts one), one killed
  // after its writes meets the start of the scheduled window, whose session the user often
  // stops before the system reports that start again. Then the cycles go on at random.
  void faultStretch() {
    if (faultCyclesLeft_ > 0 && --faultCyclesLeft_ == 0) monitor_.set(MonitorFault::none);
    if (faultCyclesLeft_ > 0 || figures_.cycles % 6 != 2) return;
    const bool hangs = (figures_.cycles / 6) % 2 == 1;
    monitor_.set(hangs ? MonitorFault::hangs : MonitorFault::killedAfterWrites);
    faultCyclesLeft_ = 2 + pick(3);
    const Date now = foundation::Clock::now();
    std::optional<Date> next;
    if (hangs) {
      auto container = openModelContainer();
      if (!BlockedProfileSession::mostRecentActiveSession(container->mainContext())) start(true);
      next = nextBoundary();
    } else {
      double window = windowStartOn(now);
      if (window <= now.timeIntervalSinceReferenceDate) window += 86400;
      next = Date(window);
    }
    if (!next || !(*next > now)) return;
    countDeliveries(phone_.advance(next->timeIntervalSince(now) + 60.0 * pick(10)), false);
    if (hangs || pick(2) == 0) return;
    phone_.host().deliver(protocol::ScenePhase{"inactive"});
    phone_.host().deliver(protocol::ScenePhase{"active"});
    intent("StopActiveSessionIntent");
  }

  // The current frame once the node named `identifier` takes `action`.
  std::optional<device::FrameSnapshot> frameTaking(const std::string& identifier,
                                                   const std::string& action = "tap") {
    return phone_.host().waitForFrame(
        [&](const device::FrameSnapshot& f) {
          return !nodeTaking(f.tree, identifier, action).empty();
        },
        30);
  }
  bool input(const std::string& identifier, const std::string& action = "tap",
             const foundation::Json& value = nullptr) {
    auto frame = frameTaking(identifier, action);
    return frame && phone_.sendInput(nodeTaking(frame->tree, identifier, action), action, value);
  }

  // The user opens the running session, breaks the glass of its emergency unblock and taps it;
  // the program is killed a few milliseconds after the tap, mostly.
  void emergencyUnblock() {
    if (monitor_.fault() != MonitorFault::none) return;
    auto container = openModelContainer();
    auto running = BlockedProfileSession::mostRecentActiveSession(container->mainContext());
    if (!running) {
      intent("StartProfileIntent", {{"profile", "Focus"}});
      running = BlockedProfileSession::mostRecentActiveSession(container->mainContext());
    }
    // Only where nothing else can end the session meanwhile: no boundary within the second the
    // glass takes to shatter.
    auto next = nextBoundary();
    if (!running || (next && next->timeIntervalSince(foundation::Clock::now()) <= 2)) return;
    EmergencyUnblockSettings settings;
    if (settings.emergencyUnblocksRemaining() <= 0) settings.setEmergencyUnblocksRemaining(3);
    const auto pid = phone_.host().appPid();
    bool ready = input("homeLauncherActive") && input("sessionEmergency");
    for (int tap = 0; ready && tap < 3; ++tap) {
      ready = input("breakGlass.pane", "dragEnded", {{"x", 40 + 60 * tap}, {"y", 20}});
    }
    // The glass falls apart over a moment of the phone's clock, from the last tap on (the
    // answer to an intent shows the program has handled the taps sent before it).
    ready = ready && intent("CheckSessionActiveIntent");
    if (ready) countDeliveries(phone_.advance(1), false);
    ready = ready && phone_.host().waitForFrame(
                         [](const device::FrameSnapshot& f) {
                           return nodeTaking(f.tree, "breakGlass.pane", "dragEnded").empty();
                         },
                         30);
    const auto remaining = settings.emergencyUnblocksRemaining();
    // The last unblock asks first.
    if (remaining == 1) ready = ready && input("emergencyUnblock");
    const char* last = remaining == 1 ? "emergencyUseLast" : "emergencyUnblock";
    auto frame = ready ? frameTaking(last) : std::nullopt;
    if (!frame || phone_.host().appPid() != pid) return;
    unblock_ = Unblock{running->id(), remaining};
    ++figures_.emergencyUnblocks;
    phone_.sendInput(nodeTaking(frame->tree, last, "tap"), "tap");
    // The kill comes a few milliseconds after the tap, or the moment the session's end shows in
    // the app group, or not at all.
    const int aim = pick(3);
    if (aim == 0) return;
    if (aim == 1) {
      std::this_thread::sleep_for(std::chrono::microseconds(500 * pick(40)));
    } else {
      // Polled closely: the stop's writes and the spending are milliseconds apart.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (auto record = SharedData::activeScheduleSession();
           record && record->id == running->id() && std::chrono::steady_clock::now() < until;
           record = SharedData::activeScheduleSession()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    if (phone_.crashApp(SIGKILL)) {
      ++figures_.kills;
      ++figures_.killsOf["murvi"];
      ++figures_.killsInEmergencyUnblocks;
    }
  }

  void start(bool timed) {
    std::map<std::string, std::string> parameters{
        {"profile", profiles_[pick(static_cast<int>(profiles_.size()))]}};
    if (timed) {
      const int minutes = 15 + pick(4) * 10;
      parameters["durationInMinutes"] = std::to_string(minutes);
      // The program refuses a start while a session runs: the timer this one asks for is no
      // session's, and must not replace the timer of a start earlier in the cycle.
      auto container = openModelContainer();
      if (!BlockedProfileSession::mostRecentActiveSession(container->mainContext())) {
        timedStart_ = TimedStart{parameters["profile"],
                                 foundation::Clock::now().timeIntervalSinceReferenceDate,
                                 static_cast<double>(minutes)};
      }
    }
    intent("StartProfileIntent", std::move(parameters));
  }

  // One action; `action` is drawn beforehand, so a kill can be aimed at the clock's boundaries.
  void act(int action) {
    switch (action) {
      case 0:
        // Half of the starts run a timer.
        start(pick(2) == 0);
        break;
      case 1:
        intent("StopActiveSessionIntent");
        break;
      case 2:
        intent("StartBreakIntent");
        break;
      case 3:
        intent("EndBreakIntent");
        break;
      case 4:
        intent("PauseActiveSessionIntent");
        break;
      case 5:
        countDeliveries(phone_.advance(60.0 * (5 + pick(90))), false);
        break;
      case 6: {
        // Across several boundaries at once: from three hours to two days.
        ++figures_.jumps;
        countDeliveries(phone_.advance(60.0 * (180 + pick(45 * 60))), true);
        break;
      }
      case 7:
        emergencyUnblock();
        break;
      default: {
        auto token = foundation::encodeToString(kSocial);
        device::runExtension(
            fs::path(MURVI_BIN_DIR) / "MurviShieldAction",
            {"--device", phone_.directory().string(), "primary", "application", token}, 30);
      }
    }
  }

  void cycle() {
    timedStart_.reset();
    faultStretch();
    unblock_.reset();
    auto before = phone_.host().appPid();
    std::thread killer;
    const int action = pick(9);
    const bool atBoundaries = action == 5 || action == 6;
    // The emergency unblock aims its own kill.
    bool killApp = action != 7 && pick(3) == 0;
    bool killExtensions = action != 7 && monitor_.fault() == MonitorFault::none && pick(3) == 0;
    if (killApp && before) {
      killer = killLater([this, atBoundaries] {
        if (phone_.crashApp(SIGKILL)) {
          ++figures_.kills;
          ++figures_.killsOf["murvi"];
          if (atBoundaries) ++figures_.killsAtBoundaries;
        }
      });
    } else if (killExtensions) {
      // Watches for an extension while the action runs and kills the first one seen, a few
      // milliseconds into its run: a monitor mid-boundary, a shield action mid-press.
      int delay = pick(40);
      killer = std::thread([this, atBoundaries, delay] {
        while (acting_) {
          for (const char* name : {"MurviDeviceMonitor", "MurviShieldAction"}) {
            auto found = childrenNamed(name);
            if (found.empty()) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            if (::kill(found.front().pid, SIGKILL) == 0) {
              ++figures_.kills;
              ++figures_.killsOf[name];
              if (atBoundaries) ++figures_.killsAtBoundaries;
            }
            return;
          }
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
      });
    }
    acting_ = true;
    act(action);
    acting_ = false;
    if (killer.joinable()) killer.join();
    // The system's next tick: a boundary whose monitor did not complete it is reported again.
    countDeliveries(phone_.tick(), false);
    // The scene becomes active, as after every relaunch or return to the program; the answer to an
    // intent shows the program has handled everything sent before it. A kill that lands meanwhile
    // is followed by the relaunch, and the question is asked again. Kills come faster here than
    // the host lets a program crash before it stops relaunching it; the user then opens it again.
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
      if (phone_.host().stoppedReason()) {
        ASSERT_TRUE(phone_.launchApp()) << "the program could not be opened again";
        ++figures_.reopened;
      }
      auto pid = phone_.host().appPid();
      // Brought to the front again, the program loads what the other programs wrote meanwhile.
      phone_.host().deliver(protocol::ScenePhase{"inactive"});
      phone_.host().deliver(protocol::ScenePhase{"active"});
      answered = intent("CheckSessionActiveIntent");
      if (!answered && pid) phone_.waitForRelaunch(*pid);
    }
    ASSERT_TRUE(answered) << "the program stopped answering";
    ++figures_.cycles;
  }

  void checkStores() {
    for (const auto& entry : fs::recursive_directory_iterator(phone_.directory())) {
      auto ext = entry.path().extension();
      if (ext != ".sqlite" && ext != ".store") continue;
      // Opened to write, as the next program to open it does: a store whose writer was killed
      // with its log not yet folded in is recovered first, which a read-only connection cannot
      // do (it refuses: "attempt to write a readonly database").
      foundation::SqliteDatabase db(entry.path());
      auto check = db.prepare("PRAGMA integrity_check");
      std::string verdict = check.step() ? check.text(0) : "no answer";
      if (verdict != "ok") {
        ++figures_.torn;
        ADD_FAILURE() << entry.path() << ": " << verdict;
      }
    }
  }

  void checkSessions() {
    auto container = openModelContainer();
    auto sessions = container->mainContext().fetch<BlockedProfileSession>();
    std::map<std::string, BlockedProfileSession::Ptr> byId;
    int running = 0;
    BlockedProfileSession::Ptr current;
    for (const auto& s : sessions) {
      byId[s->id()] = s;
      ++figures_.sessionsChecked;
      if (!std::isfinite(s->startTime().timeIntervalSinceReferenceDate)) {
        ++figures_.torn;
        ADD_FAILURE() << s->id() << " has no start";
      }
      auto end = s->endTime();
      if (!end) {
        ++running;
        current = s;
      }
      auto known = ends_.find(s->id());
      if (known == ends_.end()) followNewSession(*s);
      std::optional<double> endSeconds;
      if (end) endSeconds = end->timeIntervalSinceReferenceDate;
      if (known != ends_.end() && known->second && known->second != endSeconds) {
        ++figures_.torn;
        ADD_FAILURE() << s->id() << " was ended a second time";
      }
      if (known == ends_.end() || !known->second) ends_[s->id()] = endSeconds;
    }
    for (const auto& [id, end] : ends_) {
      if (!byId.count(id)) {
        ++figures_.lost;
        ADD_FAILURE() << "session " << id << " was lost";
      }
    }
    if (running > 1) {
      ++figures_.twoRunning;
      ADD_FAILURE() << running << " sessions run at once";
    }

    const Date now = foundation::Clock::now();
    // A faulty monitor completes no boundary, and an activity's later boundaries wait behind
    // the one it missed: the restrictions a timer's start applies and a schedule window's
    // session wait for it. Everything that ends is the program's to catch up.
    const auto owed = nextBoundary();
    const bool startsWait = monitor_.fault() != MonitorFault::none && owed && !(now < *owed);
    screentime::ManagedSettingsStore store({AppBlockerUtil::kStoreName});
    bool shielded = store.shield.applications.get().has_value();
    if (!current && shielded) {
      ++figures_.shieldedWithoutSession;
      ADD_FAILURE() << "shielded with no running session";
    }
    // A break or a pause lifts the shield on purpose until its end; a temporary open lets the
    // one app through until it expires.
    bool granted = false;
    auto grants = SoftUnblockGrantStore::debugSnapshot(now);
    for (const auto& grant : grants.grants) {
      if (current && grants.activeSession && grant.sessionId == grants.activeSession->sessionId &&
          grant.resource == SoftUnblockResource::application(kSocial) && grant.isActive(now))
        granted = true;
    }
    if (current && !shielded && !current->isBreakActive() && !current->isPauseActive() &&
        !granted && !startsWait) {
      ++figures_.unshieldedSession;
      ADD_FAILURE() << "session " << current->id() << " runs without its restrictions";
    }
    checkTiming(sessions, current, now, startsWait);
    checkRecordedTimes(sessions, now);
    checkUnblock(byId);
  }

  // A session seen for the first time: the timed start of this cycle, when it made it, or a
  // schedule window's.
  void followNewSession(const BlockedProfileSession& s) {
    auto owner = s.blockedProfile();
    if (!owner) return;
    if (s.isScheduleSession()) ++figures_.scheduleSessions;
    if (timedStart_ && owner->name() == timedStart_->profile && !s.isScheduleSession() &&
        s.startTime().timeIntervalSinceReferenceDate == timedStart_->at) {
      timerEnds_[s.id()] = timedStart_->at + timedStart_->minutes * 60;
      ++figures_.timedSessions;
    }
  }

  // One tick of the program's own timer: what ends is caught up within it.
  static constexpr double kTick = 1;

  void checkTiming(const std::vector<BlockedProfileSession::Ptr>& sessions,
                   const BlockedProfileSession::Ptr& current, Date now, bool startsWait) {
    auto overdue = [&](const char* what, std::optional<Date> end) {
      if (!end || end->addingTimeInterval(kTick) > now) return;
      ++figures_.overdue;
      ADD_FAILURE() << what << " of session " << current->id() << " outlived its end by "
                    << now.timeIntervalSince(*end) << " s";
    };
    if (current) {
      if (current->isBreakActive() || current->isPauseActive()) {
        overdue(current->isBreakActive() ? "the break" : "the pause",
                current->pauseOrBreakEndDate());
      }
      overdue(current->isScheduleSession() ? "the schedule window" : "the timer",
              current->expectedEndDate());
      // A timed start's session ends by the timer it was asked for, whatever strategy it was
      // tagged with.
      if (auto timer = timerEnds_.find(current->id()); timer != timerEnds_.end())
        overdue("the timer it was started with", Date(timer->second));
    }
    if (startsWait) return;
    // The scheduled profile's window, when it runs now, has started (unless the schedule was
    // saved too shortly before it, which the schedule refuses).
    auto container = openModelContainer();
    auto evening = container->mainContext().fetch<BlockedProfiles>();
    for (const auto& profile : evening) {
      auto schedule = profile->schedule();
      if (!schedule || schedule->days.empty()) continue;
      auto calendar = foundation::Calendar::current();
      auto start = calendar.date(schedule->startHour, schedule->startMinute, 0, now);
      auto end = start ? schedule->intervalEndDate(*start, calendar) : std::nullopt;
      if (!start || !end || now < start->addingTimeInterval(kTick) || !(now < *end)) continue;
      if (start->timeIntervalSince(schedule->updatedAt) <= 900) continue;
      bool started = false;
      for (const auto& s : sessions) {
        auto owner = s->blockedProfile();
        if (owner && owner->id() == profile->id() && (!s->endTime() || *s->endTime() >= *start))
          started = true;
      }
      if (!started) {
        ++figures_.overdue;
        ADD_FAILURE() << "the schedule window of " << profile->name() << " runs but never started ("
                      << now.timeIntervalSince(*start) << " s after its start; saved "
                      << start->timeIntervalSince(schedule->updatedAt) << " s before it)";
      }
    }
  }

  // A session's tag and times, in seconds from the start of the run.
  std::string describe(const BlockedProfileSession& s, Date now) const {
    auto at = [](Date d) {
      return std::to_string(static_cast<long long>(d.timeIntervalSince(kRunStart)));
    };
    auto owner = s.blockedProfile();
    return s.id() + " (" + (owner ? owner->name() : std::string("?")) + ", tag " + s.tag() + ", " +
           at(s.startTime()) + " s to " + (s.endTime() ? at(*s.endTime()) : "running") + ", now " +
           at(now) + " s)";
  }

  // Every session is recorded at its own times, however late its boundaries were reported.
  void checkRecordedTimes(std::vector<BlockedProfileSession::Ptr> sessions, Date now) {
    auto seconds = [](Date d) { return d.timeIntervalSinceReferenceDate; };
    auto endOf = [&](const BlockedProfileSession& s) {
      return s.endTime() ? seconds(*s.endTime()) : seconds(now);
    };
    std::sort(sessions.begin(), sessions.end(), [&](const auto& a, const auto& b) {
      return std::pair(seconds(a->startTime()), endOf(*a)) <
             std::pair(seconds(b->startTime()), endOf(*b));
    });
    std::map<double, int> startsOfWindow;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const auto& s = *sessions[i];
      const double start = seconds(s.startTime());
      if (s.endTime() && seconds(*s.endTime()) < start) {
        ++figures_.endedBeforeStart;
        ADD_FAILURE() << "session " << s.id() << " ends " << start - seconds(*s.endTime())
                      << " s before it starts";
      }
      if (i + 1 < sessions.size() && endOf(s) > seconds(sessions[i + 1]->startTime())) {
        ++figures_.overlapping;
        ADD_FAILURE() << "session " << describe(s, now) << " runs into session "
                      << describe(*sessions[i + 1], now);
      }
      if (auto timer = timerEnds_.find(s.id());
          timer != timerEnds_.end() && s.endTime() && seconds(*s.endTime()) > timer->second) {
        ++figures_.pastTheirEnd;
        ADD_FAILURE() << "session " << describe(s, now) << " is recorded "
                      << seconds(*s.endTime()) - timer->second << " s past its timer's end, at "
                      << timer->second - seconds(kRunStart) << " s (cycle " << figures_.cycles
                      << ")";
      }
      if (!s.isScheduleSession()) continue;
      // Its window, from the schedule's literal times.
      const double windowStart = windowStartOn(s.startTime());
      const double windowEnd = windowStart + kWindowLength;
      ++startsOfWindow[windowStart];
      // It took over from a session begun inside the window before the start was reported, or
      // began where a session that ran inside the window meanwhile ended.
      bool tookOver = false;
      for (std::size_t j = 0; j < sessions.size(); ++j) {
        if (j == i) continue;  // sessions of no length at one moment sort either way
        const double other = seconds(sessions[j]->startTime());
        if (other > windowStart && other <= start) tookOver = true;
        const auto otherEnd = sessions[j]->endTime();
        if (otherEnd && seconds(*otherEnd) > windowStart && seconds(*otherEnd) == start)
          tookOver = true;
      }
      if (start < windowStart || (start != windowStart && !tookOver) ||
          (s.endTime() && seconds(*s.endTime()) > windowEnd)) {
        ++figures_.offTheirWindow;
        ADD_FAILURE() << "the schedule session " << describe(s, now) << " is recorded from "
                      << start - windowStart << " s to "
                      << (s.endTime() ? seconds(*s.endTime()) - windowStart : -1)
                      << " s after the start of its window, which lasts " << kWindowLength << " s";
      }
    }
    for (const auto& [window, count] : startsOfWindow) {
      if (count <= 1) continue;
      ++figures_.windowStartedTwice;
      ADD_FAILURE() << "a schedule window started " << count << " sessions";
    }
  }

  // The session an emergency unblock ended has cost an unblock.
  void checkUnblock(const std::map<std::string, BlockedProfileSession::Ptr>& byId) {
    if (!unblock_) return;
    auto session = byId.find(unblock_->session);
    if (session == byId.end() || !session->second->endTime()) return;
    ++figures_.endedByUnblocks;
    const auto remaining = EmergencyUnblockSettings().emergencyUnblocksRemaining();
    if (remaining != unblock_->remaining - 1) {
      ++figures_.freeUnblocks;
      ADD_FAILURE() << "an emergency unblock ended session " << unblock_->session << " with "
                    << remaining << " unblocks left of " << unblock_->remaining;
    }
  }
};

TEST_F(FaultInjection, KillsAtRandomPointsLeaveTheDeviceWhole) {
  storeProfiles();
  ASSERT_TRUE(phone_.launchApp());
  const int cycles = 12 * stressScale();
  for (int i = 0; i < cycles && !HasFatalFailure(); ++i) {
    cycle();
    checkStores();
    checkSessions();
  }
  std::printf(
      "stress: cycles=%d kills=%d (murvi %d, monitor %d, shield action %d; at boundaries %d) "
      "reopened by the user=%d sessions checked=%d lost=%d torn=%d two running=%d "
      "shielded without session=%d session without shields=%d overdue after the next run=%d\n",
      figures_.cycles, figures_.kills, figures_.killsOf["murvi"],
      figures_.killsOf["MurviDeviceMonitor"], figures_.killsOf["MurviShieldAction"],
      figures_.killsAtBoundaries, figures_.reopened, figures_.sessionsChecked, figures_.lost,
      figures_.torn, figures_.twoRunning, figures_.shieldedWithoutSession,
      figures_.unshieldedSession, figures_.overdue);
  std::printf(
      "stress: monitor hung and ended by the system=%d killed after its writes=%d boundaries "
      "reported again=%d clock jumps=%d (boundaries in them %d) timed sessions=%d schedule "
      "sessions=%d ended before their start=%d overlapping=%d past their timer=%d off their "
      "window=%d window started twice=%d emergency unblocks=%d (murvi killed during %d, sessions "
      "ended %d) free unblocks=%d\n",
      hungMonitors_.load(), figures_.monitorsKilledAfterWrites, figures_.reportedAgain,
      figures_.jumps, figures_.boundariesInJumps, figures_.timedSessions, figures_.scheduleSessions,
      figures_.endedBeforeStart, figures_.overlapping, figures_.pastTheirEnd,
      figures_.offTheirWindow, figures_.windowStartedTwice, figures_.emergencyUnblocks,
      figures_.killsInEmergencyUnblocks, figures_.endedByUnblocks, figures_.freeUnblocks);
  EXPECT_EQ(figures_.cycles, cycles);
}

}  // namespace
}  // namespace murvi::testing
