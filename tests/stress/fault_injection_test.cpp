// The phone may end any program at any moment. Cycles of starts, breaks, pauses, stops,
// temporary-access presses and schedule boundaries run across the main program, the monitor and
// the shield-action extension, with SIGKILL at random points and the relaunches that follow.
// After every cycle the device must be whole: every store passes SQLite's integrity check, no
// session is lost, each has a start and keeps its one end, never two run at once, and the
// restrictions match the running session or its absence. And on time: after the system's next
// tick and the program's next run, no break, pause, timer, schedule window or temporary open
// outlives its end by more than a tick, and a schedule window that runs has started.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "device/device_driver.h"
#include "device/extension_runner.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/time_zone.h"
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

struct Figures {
  int cycles = 0;
  int kills = 0;
  std::map<std::string, int> killsOf;  // by program
  int killsAtBoundaries = 0;           // while the clock's advance delivered boundaries
  int reopened = 0;                    // opened by the user after the host stopped relaunching
  int overdue = 0;
  int sessionsChecked = 0;
  int lost = 0;
  int torn = 0;
  int twoRunning = 0;
  int shieldedWithoutSession = 0;
  int unshieldedSession = 0;
};

// The children of this process named `command` (the host's monitor and extension runs).
std::vector<pid_t> childrenNamed(const std::string& command) {
  std::vector<pid_t> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (auto* entry = ::readdir(proc)) {
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string name = line.substr(open + 1, close - open - 1);
    int parent = std::atoi(line.c_str() + close + 4);
    if (parent == ::getpid() && command.rfind(name, 0) == 0) found.push_back(pid);
  }
  ::closedir(proc);
  return found;
}

class FaultInjection : public ::testing::Test {
 protected:
  foundation::ScopedEnvironmentTimeZone zone_{"UTC"};
  device::DeviceDriver phone_{{.binDir = MURVI_BIN_DIR, .timeoutSeconds = 30}};
  std::mt19937 random_{stressSeed()};
  std::vector<std::string> profiles_;
  std::map<std::string, std::optional<double>> ends_;  // session id -> its end, as first seen
  Figures figures_;
  std::atomic<bool> acting_{false};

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

  // One action; `action` is drawn beforehand, so a kill can be aimed at the clock's boundaries.
  void act(int action) {
    switch (action) {
      case 0: {
        // Half of the starts run a timer.
        std::map<std::string, std::string> parameters{
            {"profile", profiles_[pick(static_cast<int>(profiles_.size()))]}};
        if (pick(2) == 0) parameters["durationInMinutes"] = std::to_string(15 + pick(4) * 10);
        intent("StartProfileIntent", std::move(parameters));
        break;
      }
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
        phone_.advance(60.0 * (5 + pick(90)));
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
    auto before = phone_.host().appPid();
    std::thread killer;
    const int action = pick(7);
    const bool atBoundaries = action == 5;
    bool killApp = pick(3) == 0, killExtensions = pick(3) == 0;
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
            if (::kill(found.front(), SIGKILL) == 0) {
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
    // The system's next tick: a boundary whose monitor was killed is reported again.
    phone_.tick();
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
      foundation::SqliteDatabase db(entry.path(), foundation::SqliteDatabase::Mode::readOnly);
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

    screentime::ManagedSettingsStore store({AppBlockerUtil::kStoreName});
    bool shielded = store.shield.applications.get().has_value();
    if (!current && shielded) {
      ++figures_.shieldedWithoutSession;
      ADD_FAILURE() << "shielded with no running session";
    }
    // A break or a pause lifts the shield on purpose until its end; a temporary open lets the
    // one app through until it expires.
    const Date now = foundation::Clock::now();
    bool granted = false;
    auto grants = SoftUnblockGrantStore::debugSnapshot(now);
    for (const auto& grant : grants.grants) {
      if (current && grants.activeSession && grant.sessionId == grants.activeSession->sessionId &&
          grant.resource == SoftUnblockResource::application(kSocial) && grant.isActive(now))
        granted = true;
    }
    if (current && !shielded && !current->isBreakActive() && !current->isPauseActive() &&
        !granted) {
      ++figures_.unshieldedSession;
      ADD_FAILURE() << "session " << current->id() << " runs without its restrictions";
    }
    checkTiming(sessions, current, now);
  }

  // One tick of the program's own timer: what ends is caught up within it.
  static constexpr double kTick = 1;

  void checkTiming(const std::vector<BlockedProfileSession::Ptr>& sessions,
                   const BlockedProfileSession::Ptr& current, Date now) {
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
    }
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
  EXPECT_EQ(figures_.cycles, cycles);
}

}  // namespace
}  // namespace murvi::testing
