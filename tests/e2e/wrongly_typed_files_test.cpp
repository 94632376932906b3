// Every JSON file of the device that a program reads, in each wrong shape it may be found in:
// no program ends abnormally over it, the program that reads it names the file with its reason
// (as the launch check names a damaged store), and the file is left byte for byte as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/token.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;
namespace foundation = platform::foundation;

struct Ended {
  int status = -1;     // exit status; 128+N when ended by signal N
  std::string output;  // standard output and standard error
};

// Runs `program` on `device` with both its outputs in one. With `launch` it is spoken to as the
// host speaks to the main program: a launch, then its output until `text` or its first frame
// shows (or 30 s pass), then its input is closed and its end awaited.
Ended runOn(const fs::path& device, const std::string& program,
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
  Ended ended;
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

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file and a member of it given a value of the wrong type.
struct DeviceFile {
  const char* relative;
  const char* wrongMember;
};

const DeviceFile kFiles[] = {
    {"clock.json", R"({"mode": 5})"},
    {"store.json", R"({"storefront": "USA", "products": "none"})"},
    {"system/family_controls.json", R"({"status": 5})"},
    {"system/appearance.json", R"({"dark": "yes"})"},
    {"system/accessibility.json", R"({"reduceMotion": "yes"})"},
    {"system/app-icon.json", R"({"alternateIconName": 5})"},
    {"system/pasteboard.json", R"({"string": "copied", "changeCount": "many"})"},
};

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
      {"an array", R"([{"status": "approved"}])"},
      {"an object with a member of the wrong type", file.wrongMember},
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

std::string appToken() {
  return foundation::encodeToString(
      platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox"));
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

TEST(WronglyTypedDeviceFiles, NoProgramEndsOverOneAndEachLeavesItAsItWas) {
  for (const auto& file : kFiles) {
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
        // launch; the rest are read where they are used.
        if (std::string(file.relative) == "clock.json" ||
            (program.launch && std::string(file.relative) == "system/family_controls.json")) {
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
}

}  // namespace
}  // namespace murvi
