// Every file of a device may be damaged. The programs meet a store that is no database, a
// device that cannot be written, a clock file of the wrong shape, an unusable device argument
// and names that are not UTF-8:
// each either goes on without the damaged part or ends with the reason and a non-zero status,
// never with an abort, and no file is deleted or replaced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/device_driver.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/screentime/token.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;
namespace foundation = platform::foundation;

struct Run {
  int status = -1;     // exit status; 128+N when ended by signal N
  std::string output;  // standard output and standard error
};

// Runs a program of the device to its end, with both its outputs.
Run run(const std::string& program, const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::vector<std::string> all{std::string(MURVI_BIN_DIR) + "/" + program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  Run result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kGarbage = "this is no database, just some damaged bytes\n";

std::string appToken() {
  return foundation::encodeToString(
      platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox"));
}

class DamagedFiles : public ::testing::TestWithParam<const char*> {
 protected:
  foundation::ScopedDeviceDirectory device;
  // A weekday morning: in the first minutes after midnight a temporary open is refused (its
  // interval, from the start of the day, would be under the platform's fifteen minutes), and
  // the first press would schedule nothing.
  foundation::ScopedFrozenClock clock{foundation::Date(757846800)};

  fs::path damage(const std::string& relative) {
    auto path = device.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << kGarbage;
    return path;
  }
  std::vector<std::string> on(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--device", device.path().string()});
    return arguments;
  }
};

// The open-access interval the first press scheduled, read straight from the activities store
// (no connection of this process stays open on it).
std::string grantInterval(const fs::path& device) {
  foundation::SqliteDatabase db(device / "system/activities.sqlite",
                                foundation::SqliteDatabase::Mode::readOnly);
  auto query = db.prepare(
      "SELECT name FROM activities WHERE name LIKE 'SoftUnblockGrantTimerActivity:%' LIMIT 1");
  return query.step() ? query.text(0) : std::string();
}

TEST_P(DamagedFiles, TheExtensionsEndWithTheReasonOrGoOnAndLeaveTheFile) {
  // A temporary-access session over Chatterbox with one open spent, so that on the damaged
  // device each extension does its whole work and meets every store that work uses: a press
  // spends the second open and schedules its interval, the monitor starts the first open's
  // interval and lifts the shield, the configuration draws the shield with the opens left.
  auto seeded = run("e2e_test_temporary_access_session_fixture", on({}));
  ASSERT_EQ(seeded.status, 0) << seeded.output;
  auto firstPress = run("MurviShieldAction", on({"primary", "application", appToken()}));
  ASSERT_EQ(firstPress.status, 0) << firstPress.output;
  auto interval = grantInterval(device.path());
  ASSERT_FALSE(interval.empty()) << "the first press scheduled no open";

  auto file = damage(GetParam());
  const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
      {"MurviShieldAction", {"primary", "application", appToken()}},
      {"MurviDeviceMonitor", {"intervalDidStart", interval}},
      {"MurviShieldConfig", {"application", appToken()}},
      {"MurviWidgetExtension", {"timeline", "ProfileControlWidget"}},
      {"MurviWidgetExtension", {"liveActivity"}},
  };
  for (const auto& [program, arguments] : programs) {
    auto result = run(program, on(arguments));
    EXPECT_TRUE(result.status == 0 || result.status == 1)
        << program << " ended with " << result.status << ": " << result.output;
    if (result.status == 1) {
      EXPECT_NE(result.output.find(program + ": "), std::string::npos) << result.output;
      EXPECT_NE(result.output.find("not a database"), std::string::npos) << result.output;
    }
    EXPECT_EQ(readAll(file), kGarbage) << program << " changed " << GetParam();
  }
}

TEST_P(DamagedFiles, TheMainProgramSaysWhyOnItsScreen) {
  device::DeviceDriver phone(
      {.binDir = MURVI_BIN_DIR, .relaunchAfterCrash = false, .timeoutSeconds = 30});
  // The driver's device is a fresh one: damage the same file there.
  auto onPhone = phone.directory() / GetParam();
  fs::create_directories(onPhone.parent_path());
  std::ofstream(onPhone, std::ios::binary) << kGarbage;
  ASSERT_TRUE(phone.launchApp());
  EXPECT_TRUE(phone.waitForText("cannot be read")) << GetParam();
  EXPECT_EQ(phone.host().crashCount(), 0);
  EXPECT_EQ(readAll(onPhone), kGarbage);
}

// A store whose header reads but whose pages are damaged fails only the read that reaches
// them, after the launch's first look: the program still says which store and why on its
// screen, instead of ending at every launch with no file named.
TEST_P(DamagedFiles, DamagedPagesBehindAGoodHeaderAreNamedOnTheScreen) {
  device::DeviceDriver phone(
      {.binDir = MURVI_BIN_DIR, .relaunchAfterCrash = false, .timeoutSeconds = 30});
  ASSERT_TRUE(phone.launchApp());
  ASSERT_TRUE(phone.waitForNewFrame(0));
  phone.host().quitApp();
  auto onPhone = phone.directory() / GetParam();
  if (!fs::exists(onPhone)) {
    // A store the launch did not make: one written by another program of the device.
    foundation::SqliteDatabase db(onPhone, foundation::SqliteDatabase::Mode::readWrite);
    db.exec("CREATE TABLE t(v); INSERT INTO t VALUES (randomblob(5000));");
  }
  {
    foundation::SqliteDatabase db(onPhone, foundation::SqliteDatabase::Mode::readWrite);
    db.exec("CREATE TABLE IF NOT EXISTS padding(v); INSERT INTO padding VALUES (randomblob(5000))");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  // Every page past the header's own, overwritten.
  std::string bytes = readAll(onPhone);
  ASSERT_GT(bytes.size(), 4096u);
  std::fill(bytes.begin() + 4096, bytes.end(), 'Z');
  std::ofstream(onPhone, std::ios::binary | std::ios::trunc) << bytes;

  auto before = phone.host().frame().sequence;
  ASSERT_TRUE(phone.launchApp());
  EXPECT_TRUE(phone.waitForText(std::string("The device's store ") + GetParam() + " cannot be read",
                                before))
      << GetParam();
  EXPECT_EQ(phone.host().crashCount(), 0);
  EXPECT_EQ(readAll(onPhone), bytes) << "the damaged file was changed";
}

INSTANTIATE_TEST_SUITE_P(EveryAuxiliaryStore, DamagedFiles,
                         ::testing::Values("containers/group/defaults.sqlite",
                                           "system/kvstore.sqlite", "system/activities.sqlite",
                                           "system/widgets.sqlite", "system/notifications.sqlite",
                                           "system/managed-settings.sqlite", "system/store.sqlite"),
                         [](const auto& info) {
                           std::string name =
                               fs::path(info.param).parent_path().filename().string() + "_" +
                               fs::path(info.param).stem().string();
                           for (auto& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

struct Session {
  int status = -1;     // exit status; 128+N when ended by signal N; 77: no read-only mount here
  bool shown = false;  // a frame held the text looked for
};

// murvi spoken to as the host speaks to it: a launch, then its output until a frame holds
// `text` (or it ends, or 30 s pass), then its input closed and its end awaited. With
// `readOnly` the device is mounted read-only for it alone (its own mount namespace, so nothing
// leaks to the rest of the machine).
Session launchMurvi(const fs::path& device, const std::string& text, bool readOnly) {
  const std::string program = std::string(MURVI_BIN_DIR) + "/murvi";
  const std::string directory = device.string();
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--device"),
                          const_cast<char*>(directory.c_str()), nullptr};
  int input[2], output[2];
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    if (readOnly &&
        (::unshare(CLONE_NEWNS) != 0 ||
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
         ::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
         ::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
             0))
      ::_exit(77);
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  // A program that ended at once must not end the test through a broken pipe.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string launch = "{\"type\":\"launch\"}\n";
  [[maybe_unused]] auto written = ::write(input[1], launch.data(), launch.size());

  Session session;
  std::string frames;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool open = true;
  auto readSome = [&] {
    pollfd fd{output[0], POLLIN, 0};
    if (::poll(&fd, 1, 100) <= 0) return;
    char buffer[65536];
    ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n <= 0) open = false;
    if (n > 0) frames.append(buffer, n);
  };
  while (open && !session.shown && std::chrono::steady_clock::now() < bound) {
    readSome();
    session.shown = frames.find(text) != std::string::npos;
  }
  ::close(input[1]);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > bound + std::chrono::seconds(30)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    readSome();
  }
  ::close(output[0]);
  session.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return session;
}

// A device that cannot be written (its storage mounted read-only) holds a running session that
// murvi's first steps would import: murvi says why on its screen instead of stopping at
// every launch, and ends as usual when its input closes. Whether an earlier run left the
// device's lock file decides which reason comes first.
TEST(ReadOnlyDevice, TheMainProgramSaysWhyOnItsScreenAndEndsWithItsInput) {
  struct Case {
    bool ranBefore;
    const char* reason;
  };
  const Case cases[] = {
      {true,
       "The device's store containers/group/default.store cannot be written (Read-only file "
       "system). Nothing was changed in it."},
      {false, "cannot take the device's lock"},
  };
  for (const auto& c : cases) {
    foundation::ScopedDeviceDirectory device;
    auto seeded =
        run("e2e_test_temporary_access_session_fixture", {"--device", device.path().string()});
    ASSERT_EQ(seeded.status, 0) << seeded.output;
    if (c.ranBefore) {
      auto first = launchMurvi(device.path(), "\"type\":\"frame\"", false);
      ASSERT_TRUE(first.shown);
      ASSERT_EQ(first.status, 0);
    }
    auto session = launchMurvi(device.path(), c.reason, true);
    if (session.status == 77) GTEST_SKIP() << "this machine gives no private read-only mount";
    EXPECT_TRUE(session.shown) << c.reason;
    EXPECT_EQ(session.status, 0) << c.reason;
  }
}

TEST(DamagedArguments, AnEmptyDeviceIsRefusedWithItsReason) {
  for (std::string program : {"murvi", "MurviDeviceMonitor", "MurviShieldAction",
                              "MurviShieldConfig", "MurviWidgetExtension", "murvi-device"}) {
    auto result = run(program, {"--device", "", "intervalDidStart", "X"});
    EXPECT_EQ(result.status, 1) << program << ": " << result.output;
    EXPECT_NE(result.output.find(program + ": The device directory is empty"), std::string::npos)
        << result.output;
  }
}

TEST(DamagedArguments, AnActivityNameThatIsNotUtf8IsAnsweredWithItsBytesReplaced) {
  foundation::ScopedDeviceDirectory device;
  auto result = run("MurviDeviceMonitor",
                    {"--device", device.path().string(), "intervalDidStart", "\xff\xfe"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("\"activity\":\"\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos)
      << result.output;
}

TEST(DamagedClock, AClockFileOfTheWrongShapeLeavesTheDeviceOnRealTimeAndIsKept) {
  foundation::ScopedDeviceDirectory device;
  const std::string text = R"({"mode": 5, "frozenAt": "yesterday"})";
  std::ofstream(device.path() / "clock.json") << text;
  auto result = run("MurviShieldAction",
                    {"--device", device.path().string(), "primary", "application", appToken()});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(readAll(device.path() / "clock.json"), text);
}

// The phone goes on with its default apps, as it did, but no longer without a word: the list of
// apps is then not the device's, so `apps` fails; a command that only uses it warns.
TEST(DamagedCatalogue, AnAppsFileThatDoesNotReadIsNamedWithItsReasonAndKept) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"this is no catalogue\n", "(it is not JSON)"},
      {R"({"categories": [], "apps": 5})", "(Expected to decode Array"},
  };
  for (const auto& c : cases) {
    foundation::ScopedDeviceDirectory device;
    std::ofstream(device.path() / "apps.json") << c.text;
    const std::string warning =
        "murvi-device: " + (device.path() / "apps.json").string() + " cannot be read " + c.reason;
    auto apps = run("murvi-device", {"--device", device.path().string(), "apps"});
    EXPECT_EQ(apps.status, 1) << apps.output;
    EXPECT_NE(apps.output.find(warning), std::string::npos) << apps.output;
    EXPECT_NE(apps.output.find("Ledger"), std::string::npos) << "the default apps are listed";
    auto open = run("murvi-device", {"--device", device.path().string(), "open-app", "Ledger"});
    EXPECT_EQ(open.status, 0) << open.output;
    EXPECT_NE(open.output.find(warning), std::string::npos) << open.output;
    EXPECT_EQ(readAll(device.path() / "apps.json"), c.text);
  }
  foundation::ScopedDeviceDirectory fresh;
  auto apps = run("murvi-device", {"--device", fresh.path().string(), "apps"});
  EXPECT_EQ(apps.status, 0) << apps.output;
  EXPECT_EQ(apps.output.find("cannot be read"), std::string::npos) << apps.output;
}

// Every JSON file of the device that a program reads, in each wrong shape it may be found in:
// no program ends abnormally over it, the program that reads it names the file with its reason
// (as the launch check names a damaged store), and the file is left byte for byte as it was.

// Runs `program` on `device` with both its outputs in one. With `launch` it is spoken to as the
// host speaks to the main program: a launch, then its output until `text` or its first frame
// shows (or 30 s pass), then its input is closed and its end awaited.
Run runOn(const fs::path& device, const std::string& program,
          const std::vector<std::string>& arguments, bool launch, const std::string& text) {
  std::vector<std::string> all{std::string(MURVI_BIN_DIR) + "/" + program, "--device",
                               device.string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int input[2], output[2];
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    ::dup2(output[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  ::signal(SIGPIPE, SIG_IGN);
  Run ended;
  bool open = true;
  auto readSome = [&] {
    pollfd fd{output[0], POLLIN, 0};
    if (::poll(&fd, 1, 100) <= 0) return;
    char buffer[65536];
    ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n <= 0) open = false;
    if (n > 0) ended.output.append(buffer, n);
  };
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  if (launch) {
    const std::string message = "{\"type\":\"launch\"}\n";
    [[maybe_unused]] auto written = ::write(input[1], message.data(), message.size());
    while (open && ended.output.find(text) == std::string::npos &&
           ended.output.find("\"type\":\"frame\"") == std::string::npos &&
           std::chrono::steady_clock::now() < bound)
      readSome();
  }
  ::close(input[1]);
  while (open) readSome();
  ::close(output[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ended;
}

// A file and a member of it given a value of the wrong type; a list is read from the files
// whose value is one, an object from the others.
struct DeviceFile {
  const char* relative;
  const char* wrongMember;
  bool list = false;
};

const DeviceFile kFiles[] = {
    {"clock.json", R"({"mode": 5})"},
    {"apps.json", R"({"categories": [], "apps": 5})"},
    {"store.json", R"({"storefront": "USA", "products": "none"})"},
    {"system/family_controls.json", R"({"status": 5})"},
    {"system/appearance.json", R"({"dark": "yes"})"},
    {"system/accessibility.json", R"({"reduceMotion": "yes"})"},
    {"system/app-icon.json", R"({"alternateIconName": 5})"},
    {"system/pasteboard.json", R"({"string": "copied", "changeCount": "many"})"},
    {"system/camera.json", R"({"authorization": 5, "devices": []})"},
    {"system/purchase_sheet.json", R"({"id": "one"})"},
    {"system/shortcut-items.json", R"([{"type": 5}])", true},
};

void PrintTo(const DeviceFile& file, std::ostream* out) { *out << file.relative; }

// The wrong shapes; a folder in the file's place has no text (nullptr).
struct Shape {
  const char* name;
  const char* text;
};

std::vector<Shape> shapesOf(const DeviceFile& file) {
  return {
      {"a string", R"("approved")"},
      {"a number", "5"},
      {"null", "null"},
      file.list ? Shape{"an object", R"({"status": "approved"})"}
                : Shape{"an array", R"([{"status": "approved"}])"},
      {"a member of the wrong type", file.wrongMember},
      {"empty", ""},
      {"truncated", R"({"status": "appro)"},
      {"a folder", nullptr},
  };
}

// Puts `shape` in the file's place; what the file then holds, to compare after the run.
std::string damage(const fs::path& path, const Shape& shape) {
  fs::create_directories(path.parent_path());
  if (!shape.text) {
    fs::create_directories(path / "in-the-way");
    return "(folder)";
  }
  std::ofstream(path, std::ios::binary) << shape.text;
  return shape.text;
}

std::string contentOf(const fs::path& path) {
  return fs::is_directory(path) ? (fs::exists(path / "in-the-way") ? "(folder)" : "(emptied)")
                                : readAll(path);
}

struct Program {
  std::string name;
  std::vector<std::string> arguments;
  bool launch = false;
};

const std::vector<Program>& programs() {
  static const std::vector<Program> all = {
      {"murvi", {}, true},
      {"MurviShieldAction", {"primary", "application", appToken()}},
      {"MurviShieldConfig", {"application", appToken()}},
      {"MurviDeviceMonitor", {"intervalDidStart", "SomeActivity"}},
      {"MurviWidgetExtension", {"timeline", "ProfileControlWidget"}},
  };
  return all;
}

class WronglyTypedDeviceFile : public ::testing::TestWithParam<DeviceFile> {};

TEST_P(WronglyTypedDeviceFile, EndsNoProgramAndIsLeftAsItWas) {
  const auto& file = GetParam();
  for (const auto& shape : shapesOf(file)) {
    for (const auto& program : programs()) {
      SCOPED_TRACE(std::string(file.relative) + " holding " + shape.name + ", " + program.name);
      foundation::ScopedDeviceDirectory device;
      const auto path = device.path() / file.relative;
      const auto kept = damage(path, shape);
      const std::string named =
          std::string("The device's file ") + file.relative + " cannot be read (";
      auto ended = runOn(device.path(), program.name, program.arguments, program.launch, named);
      // The main program ends with its input; an extension answers, or ends with the reason.
      EXPECT_TRUE(ended.status == 0 || (!program.launch && ended.status == 1))
          << "ended with " << ended.status << ": " << ended.output;
      EXPECT_EQ(contentOf(path), kept);
      // Every program reads the clock; the main program checks its Screen Time record at
      // launch; the shield names the blocked app from the installed apps; the rest are read
      // where they are used.
      const std::string relative = file.relative;
      if (relative == "clock.json" ||
          (program.launch && relative == "system/family_controls.json") ||
          (program.name == "MurviShieldConfig" && relative == "apps.json")) {
        EXPECT_NE(ended.output.find(named), std::string::npos) << ended.output;
      }
      // Whatever names a file gives its reason, and nothing more is said of it.
      for (auto at = ended.output.find(named); at != std::string::npos;
           at = ended.output.find(named, at + 1)) {
        auto close = ended.output.find("). Nothing was changed in it.", at);
        EXPECT_NE(close, std::string::npos) << ended.output.substr(at, 200);
        EXPECT_GT(close, at + named.size()) << "no reason given";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceFile, WronglyTypedDeviceFile, ::testing::ValuesIn(kFiles),
                         [](const auto& info) {
                           std::string name = info.param.relative;
                           for (auto& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace murvi
