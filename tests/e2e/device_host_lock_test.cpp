// One host per device, however many are started at once: two phones started at the same
// instant serve the device once, and commands that run Murvi themselves take turns instead of
// each starting one that the first one's stops.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/device_directory.h"
#include "tests/support/eventually.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;

// `murvi-device ARGS...` on a device, running beside the test; its output goes to files.
class Started {
 public:
  Started(const fs::path& device, const std::vector<std::string>& arguments,
          const std::string& name)
      : out_(device / (name + ".out")), err_(device / (name + ".err")) {
    std::vector<std::string> args = {std::string(MURVI_BIN_DIR) + "/murvi-device", "--device",
                                     device.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Started() { stop(); }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  std::string out() const { return platform::foundation::readFile(out_).value_or(""); }
  std::string err() const { return platform::foundation::readFile(err_).value_or(""); }
  bool serves() const { return out().find("The phone is at") != std::string::npos; }
  // The exit status once the program ended.
  std::optional<int> status() {
    if (!status_ && pid_ > 0) {
      int s = 0;
      if (::waitpid(pid_, &s, WNOHANG) == pid_) status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128;
    }
    return status_;
  }
  void stop() {
    if (pid_ <= 0 || status()) return;
    ::kill(pid_, SIGTERM);
    int s = 0;
    ::waitpid(pid_, &s, 0);
    status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128;
  }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Two phones starting at once on a loaded machine: the bound is longer than the usual one.
bool eventually(const std::function<bool()>& condition) {
  return test::eventually(condition, std::chrono::seconds(90));
}

const std::string kDeviceHeld =
    "Another program holds this device (a phone starting, or another command); try again when "
    "it is done.\n";

TEST(DeviceHostLock, TwoPhonesStartedAtOnceServeTheDeviceOnce) {
  platform::foundation::ScopedDeviceDirectory device;
  Started first(device.path(), {"run", "--port", "0"}, "first");
  Started second(device.path(), {"run", "--port", "0"}, "second");
  auto settled = [](Started& p) { return p.serves() || p.status().has_value(); };
  ASSERT_TRUE(eventually([&] {
    return settled(first) && settled(second) && (first.status() || second.status());
  })) << first.err()
      << second.err();
  Started& serving = first.serves() ? first : second;
  Started& refused = first.serves() ? second : first;
  EXPECT_TRUE(serving.serves());
  EXPECT_FALSE(serving.status());
  EXPECT_EQ(refused.status(), 1) << refused.out();
  EXPECT_FALSE(refused.serves());

  // A phone that has taken the device but not yet recorded itself (the record is gone here)
  // still keeps a third one out.
  fs::remove(device.path() / "system" / "host.json");
  Started third(device.path(), {"run", "--port", "0"}, "third");
  ASSERT_TRUE(eventually([&] { return settled(third); }));
  EXPECT_FALSE(third.serves()) << "two phones serve one device";
  EXPECT_EQ(third.status(), 1);
  EXPECT_EQ(third.err(), kDeviceHeld);
  serving.stop();
}

TEST(DeviceHostLock, CommandsStartedAtOnceWithNoPhoneTakeTurns) {
  platform::foundation::ScopedDeviceDirectory device;
  std::vector<std::unique_ptr<Started>> commands;
  for (int i = 0; i < 6; ++i) {
    commands.push_back(std::make_unique<Started>(
        device.path(), std::vector<std::string>{"intent", "CheckSessionActiveIntent"},
        "intent" + std::to_string(i)));
  }
  ASSERT_TRUE(eventually([&] {
    for (auto& c : commands) {
      if (!c->status()) return false;
    }
    return true;
  }));
  for (auto& c : commands) {
    EXPECT_EQ(c->status(), 0) << c->err();
    EXPECT_EQ(c->err().find("Murvi ended before it answered."), std::string::npos) << c->err();
    EXPECT_FALSE(c->out().empty());
  }
}

}  // namespace
}  // namespace murvi
