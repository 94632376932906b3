// The main program on a device whose disk is full: no tap ends it, what is stored stays as it
// was, and a change that could not be stored is shown as the full disk.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/home/habit_chart_type.h"
#include "app/shell/murvi_app.h"
#include "core/model/model_schema.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "tests/support/profile_builder.h"
#include "tests/support/screen_fixture.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;
namespace foundation = platform::foundation;
using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;
using platform::ui::InputMessage;
using platform::ui::Inspector;
using platform::ui::Node;

// One input as a person gives it: the node's id and what the page sends for a tap on it.
struct Tap {
  std::string node;
  std::string action;  // "tap", or "toggle" for a switch
  bool operator<(const Tap& o) const { return std::tie(node, action) < std::tie(o.node, o.action); }
};
using Path = std::vector<Tap>;

std::string describe(const Path& path) {
  std::string out;
  for (const auto& t : path) out += (out.empty() ? "" : " > ") + t.action + " " + t.node;
  return out.empty() ? "the launch" : out;
}

// Every row of every table of the SQLite store at `file`, read beside the program, in an order
// of their own.
std::string storeContent(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "unreadable";
  }
  std::vector<std::string> tables;
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                     &list, nullptr);
  while (list && sqlite3_step(list) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
  sqlite3_finalize(list);
  for (const auto& table : tables) {
    std::vector<std::string> rows;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(select); ++c) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, c));
        row += "|" + std::string(bytes ? bytes : "", sqlite3_column_bytes(select, c));
      }
      rows.push_back(row);
    }
    sqlite3_finalize(select);
    std::sort(rows.begin(), rows.end());
    out += table + ":";
    for (const auto& r : rows) out += r + "\n";
  }
  sqlite3_close(db);
  return out;
}

bool isStore(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  return std::string(header, 15) == "SQLite format 3";
}

// The main program in a child process whose device is a small filesystem of its own, mounted in
// a private mount namespace so that nothing leaks to the machine. The stores are made and the
// app launched there; then the rest of the disk is filled.
class FullDisk : public ScreenFixture {
 protected:
  FullDisk() : ScreenFixture(foundation::Date(757850400)) {}
  // The stores are opened in the child, on its filesystem.
  void SetUp() override { DeviceFixture::SetUp(); }

  static constexpr const char* kFiller = "filler";

  std::unique_ptr<MurviApp> app;
  std::unique_ptr<Inspector> ui;
  BlockedProfiles::Ptr work;

  // Runs `body` in the child. Its failures are printed as they happen and fail the test here;
  // so does its end by a signal or an exception. False when this machine gives no private
  // mount.
  bool onAFullDisk(const std::function<void()>& body) {
    // The device's files so far (its clock) go along to the new filesystem; no store may be
    // open yet, or the program would go on writing to the disk beneath.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(device.path())) {
      if (!entry.is_regular_file()) continue;
      if (isStore(entry.path())) ADD_FAILURE() << "a store was opened before: " << entry.path();
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[entry.path()] = bytes.str();
    }
    std::fflush(stdout);
    pid_t child = ::fork();
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", device.path().c_str(), "tmpfs", 0, "size=16m") != 0)
        ::_exit(77);
      for (const auto& [path, bytes] : files) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
      }
      body();
      std::fflush(stdout);
      ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
    EXPECT_TRUE(WIFEXITED(status)) << "the program ended by signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failures above";
    }
    return true;
  }

  // Two profiles and the introduction closed, then the app shown; the disk filled after.
  void launchThenFillTheDisk() {
    container = openModelContainer();
    work = test::addProfile(context(), "Work", [](auto& in) {
      in.order = 0;
      in.blockingStrategyId = ManualBlockingStrategy::id;
    });
    test::addProfile(context(), "Study", [](auto& in) {
      in.order = 1;
      in.blockingStrategyId = "NFCBlockingStrategy";
    });
    foundation::UserDefaults::standard().set("showIntroScreen", false);
    AuthorizationCenter::setStatus(AuthorizationStatus::approved);
    relaunch();
    fillTheDisk();
  }

  void relaunch() {
    ui.reset();
    app.reset();
    resetSharedManagers();
    app = std::make_unique<MurviApp>(context());
    ui = std::make_unique<Inspector>(app->runtime());
    ui->settle();
  }

  // The stores' logs emptied into the stores first: a write then needs room a full disk does
  // not have, instead of reusing what an earlier write took.
  void fillTheDisk() {
    for (const auto& entry : fs::recursive_directory_iterator(device.path())) {
      if (!entry.is_regular_file() || !isStore(entry.path())) continue;
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(entry.path().c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
                SQLITE_OK)
          << entry.path();
      sqlite3_close(db);
    }
    int fd = ::open((device.path() / kFiller).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(device.path().c_str(), &disk), 0);
    ASSERT_EQ(disk.f_bavail, 0u);
  }

  // What the device holds: every store's rows and every other file's bytes.
  std::string stored() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(device.path())) {
      const auto name = entry.path().filename().string();
      if (!entry.is_regular_file() || name == kFiller) continue;
      if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
      // The system's log takes lines as long as its last block has room; it is no value.
      if (name == "log.jsonl") continue;
      const auto relative = entry.path().lexically_relative(device.path()).string();
      if (isStore(entry.path())) {
        files[relative] = storeContent(entry.path());
      } else {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[relative] = bytes.str();
      }
    }
    std::string out;
    for (const auto& [file, content] : files) out += "== " + file + "\n" + content;
    return out;
  }

  // Gives the input and runs what it set off; the text of what escaped, which would end the
  // program, if anything did.
  std::optional<std::string> give(const Tap& tap) {
    try {
      app->runtime().dispatch(InputMessage{tap.node, tap.action, {}});
      ui->settle();
      app->runtime().tree();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::nullopt;
  }

  // The node that takes `action` for `ref`, as a tap on the page finds it: the node, else the
  // first control inside it, else the nearest around it.
  static std::string control(const platform::ui::NodeRef& ref, const std::string& action) {
    if (ref.node().hasAction(action)) return ref.id();
    auto inside = ref.findAll([&](const Node& n) { return n.hasAction(action); });
    if (!inside.empty()) return inside.front().id();
    for (auto up = ref.parent(); up; up = up->parent())
      if (up->node().hasAction(action)) return up->id();
    return ref.id();
  }

  bool showsTheFullDisk() {
    for (auto& p : ui->presentations())
      if (p.kind() == "Alert" &&
          p.findKind("AlertContent").props().dump().find(StrategyManager::kDiskFullMessage) !=
              std::string::npos)
        return true;
    return false;
  }

  // Which screen is shown: the presentations and the pushed destinations.
  std::vector<std::string> screen() {
    std::vector<std::string> shown{std::to_string(ui->navigationDepth())};
    for (auto& p : ui->presentations()) shown.push_back(p.id());
    return shown;
  }

  // The nodes a person can tap on the screen on top: the topmost presentation, else the window.
  std::vector<Tap> tappable() {
    auto presentations = ui->presentations();
    auto top = presentations.empty() ? ui->root() : presentations.back();
    std::vector<Tap> taps;
    for (const auto& ref : top.findAll([](const Node& n) {
           return !n.disabled && !n.hidden && (n.hasAction("tap") || n.hasAction("toggle"));
         }))
      taps.push_back({ref.id(), ref.node().hasAction("tap") ? "tap" : "toggle"});
    return taps;
  }
};

// Every screen the taps reach from the home screen, and every node there a person can tap:
// after each tap the program goes on and the device holds what it held.
TEST_F(FullDisk, EveryTapOfEveryScreenGoesOnAndKeepsWhatIsStored) {
  bool mounted = onAFullDisk([&] {
    launchThenFillTheDisk();
    const std::string before = stored();
    std::deque<Path> screens{Path{}};
    relaunch();
    std::set<std::vector<std::string>> seen{screen()};
    std::set<Tap> tapped;
    std::size_t taps = 0;
    while (!screens.empty()) {
      const Path path = screens.front();
      screens.pop_front();
      for (const auto& tap : [&] {
             relaunch();
             for (const auto& step : path) give(step);
             return tappable();
           }()) {
        if (!tapped.insert(tap).second) continue;
        relaunch();
        for (const auto& step : path) give(step);
        ++taps;
        Path next = path;
        next.push_back(tap);
        if (auto ended = give(tap)) {
          ADD_FAILURE() << describe(next) << " would end the program: " << *ended;
          continue;
        }
        EXPECT_EQ(stored(), before) << describe(next);
        if (seen.insert(screen()).second) screens.push_back(next);
      }
    }
    // The sweep reached the screens behind the home screen.
    EXPECT_GT(seen.size(), 10u);
    std::printf("%zu taps on %zu screens\n", taps, seen.size());
  });
  if (!mounted) GTEST_SKIP() << "this machine gives no private mount";
}

// The chart's switch and type write a stored setting, the repair lifts restrictions the device
// stores, and a start writes its session and the start count: each used to end the program.
TEST_F(FullDisk, TheChartSettingsTheRepairAndTheStartsShowTheFullDiskAndKeepWhatIsStored) {
  struct Case {
    const char* name;
    std::function<void(Inspector&)> reach;  // what leads to the screen of the tap
    std::function<platform::ui::NodeRef(Inspector&)> node;
    const char* action;
  };
  const auto openChartSheet = [](Inspector& ui) {
    ui.findIdentifier("activityManage").findLabel("Manage").tap();
  };
  const Case cases[] = {
      {"the chart's Show Chart switch", openChartSheet,
       [](Inspector& ui) { return ui.findIdentifier("chartShowToggle"); }, "toggle"},
      {"a chart type", openChartSheet,
       [](Inspector& ui) { return ui.findIdentifier("chartType.Monthly View"); }, "tap"},
      {"Fix Stuck Blocking",
       [](Inspector& ui) {
         ui.findIdentifier("homeSettings").tap();
         ui.settle();
         ui.findIdentifier("settingsFixBlocking").tap();
       },
       [](Inspector& ui) { return ui.presentation("Alert").findIdentifier("settingsFixConfirm"); },
       "tap"},
      {"Start in a profile's menu", [](Inspector&) {},
       [this](Inspector& ui) {
         return ui.findIdentifier("profileStart." + work->id().uuidString());
       },
       "tap"},
      {"Go in the start picker", [](Inspector& ui) { ui.findLabel("Start Profile").tap(); },
       [](Inspector& ui) { return ui.findLabel("Start selected profile"); }, "tap"},
  };
  bool mounted = onAFullDisk([&] {
    launchThenFillTheDisk();
    const std::string before = stored();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      relaunch();
      // Loading the session at launch may have met the full disk already.
      if (showsTheFullDisk()) ui->findIdentifier("homeAlertOk").tap();
      ui->settle();
      ASSERT_FALSE(showsTheFullDisk());
      c.reach(*ui);
      ui->settle();
      if (auto ended = give({control(c.node(*ui), c.action), c.action})) {
        ADD_FAILURE() << "the program would end: " << *ended;
        continue;
      }
      EXPECT_TRUE(showsTheFullDisk()) << ui->dump();
      EXPECT_EQ(stored(), before);
      // Nothing was started: the screen shows no session the store does not hold.
      EXPECT_FALSE(StrategyManager::shared().isBlocking());
      EXPECT_FALSE(ui->hasIdentifier("profileStop." + work->id().uuidString()));
    }
  });
  if (!mounted) GTEST_SKIP() << "this machine gives no private mount";
}

}  // namespace
}  // namespace murvi
