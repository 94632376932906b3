#include "platform/foundation/device_directory.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/damaged_store.h"

namespace platform::foundation {
namespace fs = std::filesystem;
namespace {

// Sets or clears an environment variable while alive.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

fs::path tempPath(const std::string& name) {
  return fs::temp_directory_path() / ("murvi-dd-" + std::to_string(getpid()) + "-" + name);
}

TEST(DeviceDirectory, ResolvesTheEnvironmentThenXdgDataHomeThenHome) {
  fs::path env = tempPath("env"), xdg = tempPath("xdg"), home = tempPath("home");
  {
    ScopedEnv a("MURVI_DEVICE_DIR", env.string());
    ScopedEnv b("XDG_DATA_HOME", xdg.string());
    EXPECT_EQ(DeviceDirectory::current(), env);
    EXPECT_TRUE(fs::is_directory(env));
  }
  {
    ScopedEnv a("MURVI_DEVICE_DIR", std::nullopt);
    ScopedEnv b("XDG_DATA_HOME", xdg.string());
    EXPECT_EQ(DeviceDirectory::current(), xdg / "murvi" / "device");
  }
  {
    ScopedEnv a("MURVI_DEVICE_DIR", "");
    ScopedEnv b("XDG_DATA_HOME", "");
    ScopedEnv c("HOME", home.string());
    EXPECT_EQ(DeviceDirectory::current(), home / ".local" / "share" / "murvi" / "device");
  }
  for (const auto& p : {env, xdg, home}) fs::remove_all(p);
}

TEST(DeviceDirectory, TakesTheDeviceArgumentInBothFormsAndKeepsTheRest) {
  ScopedDeviceDirectory guard;  // restores the directory in use afterwards
  fs::path dir = tempPath("arg");
  std::string d = dir.string();
  {
    std::string a0 = "prog", a1 = "--device", a3 = "timeline", a4 = "kind";
    char* argv[] = {a0.data(), a1.data(), d.data(), a3.data(), a4.data()};
    EXPECT_EQ(DeviceDirectory::takeDeviceArgument(5, argv),
              (std::vector<std::string>{"prog", "timeline", "kind"}));
    EXPECT_EQ(DeviceDirectory::current(), dir);
  }
  {
    ScopedEnv env("MURVI_DEVICE_DIR", tempPath("ignored").string());
    std::string a0 = "prog", a1 = "--device=" + d + "2";
    char* argv[] = {a0.data(), a1.data()};
    EXPECT_EQ(DeviceDirectory::takeDeviceArgument(2, argv), (std::vector<std::string>{"prog"}));
    EXPECT_EQ(DeviceDirectory::current(), fs::path(d + "2"));
  }
  EXPECT_EQ(DeviceDirectory::groupContainer(), fs::path(d + "2") / "containers" / "group");
  EXPECT_EQ(DeviceDirectory::system(), fs::path(d + "2") / "system");
  fs::remove_all(dir);
  fs::remove_all(d + "2");
}

TEST(DeviceDirectory, EachFolderIsMadeOnFirstUseWithTheDeviceDirectoryAboveIt) {
  ScopedDeviceDirectory guard;  // restores the directory in use afterwards
  struct Case {
    const char* name;
    fs::path (*folder)();
    fs::path relative;
  } cases[] = {
      {"groupContainer", &DeviceDirectory::groupContainer, "containers/group"},
      {"appContainer", &DeviceDirectory::appContainer, "containers/app"},
      {"system", &DeviceDirectory::system, "system"},
      {"tags", &DeviceDirectory::tags, "tags"},
      {"file", [] { return DeviceDirectory::file("a/b/c.json").parent_path(); }, "a/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path device = tempPath(std::string("fresh-") + c.name);
    DeviceDirectory::use(device);
    EXPECT_EQ(c.folder(), device / c.relative);
    EXPECT_TRUE(fs::is_directory(device / c.relative));
    // Made again after it was removed: nothing remembers that it was there.
    fs::remove_all(device);
    EXPECT_EQ(c.folder(), device / c.relative);
    EXPECT_TRUE(fs::is_directory(device / c.relative));
    fs::remove_all(device);
  }
  // A device directory given with a separator at its end: the folder's path has no second one.
  fs::path device = tempPath("fresh-slash");
  DeviceDirectory::use(device.native() + "/");
  EXPECT_EQ(DeviceDirectory::groupContainer().native(), device.native() + "/containers/group");
  EXPECT_EQ(DeviceDirectory::tags().native(), device.native() + "/tags");
  fs::remove_all(device);
}

TEST(DeviceDirectory, ScopedDirectoryIsUsedWhileAliveAndRemovedAfter) {
  fs::path outer = DeviceDirectory::current();
  fs::path inner;
  {
    ScopedDeviceDirectory guard;
    inner = guard.path();
    EXPECT_EQ(DeviceDirectory::current(), inner);
    EXPECT_EQ(DeviceDirectory::file("tags/a/b.json"), inner / "tags/a/b.json");
    EXPECT_TRUE(fs::is_directory(inner / "tags/a"));
  }
  EXPECT_FALSE(fs::exists(inner));
  EXPECT_EQ(DeviceDirectory::current(), outer);
}

TEST(DeviceDirectory, WritesFilesAtomicallyForReadersInOtherProcesses) {
  ScopedDeviceDirectory guard;
  fs::path file = guard.path() / "sub" / "record.json";
  writeFileAtomically(file, "first");
  EXPECT_EQ(readFile(file), "first");
  EXPECT_EQ(readFile(guard.path() / "missing"), std::nullopt);

  // A reader never sees anything but one of the two whole contents while a writer replaces
  // the file over and over.
  const std::string a(64 * 1024, 'a'), b(32 * 1024, 'b');
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < 300; ++i) writeFileAtomically(file, i % 2 ? a : b);
    _exit(0);
  }
  int torn = 0;
  for (int i = 0; i < 300; ++i) {
    auto text = readFile(file);
    if (!text || (*text != a && *text != b && *text != "first")) ++torn;
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(readFile(file), a);
  // No temporary files are left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// What a write of `content` over `relative` (which holds "kept") answers, on a device of its
// own mounted as a filesystem of `kilobytes` that the rest fills up, seen from a child in a
// mount namespace of its own so that nothing leaks to the machine: its error, whether that
// reads as a full disk, the file afterwards and the names in its folder. Empty when this
// machine gives no private mount.
std::optional<std::vector<std::string>> writeOnAFullDisk(const std::string& relative,
                                                         const std::string& content) {
  ScopedDeviceDirectory device;
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  pid_t child = fork();
  if (child == 0) {
    ::close(answer[0]);
    const std::string folder = device.path().string();
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(77);
    writeFileAtomically(device.path() / relative, "kept");
    {
      // The rest of the disk, filled.
      std::FILE* filler = std::fopen((folder + "/filler").c_str(), "w");
      const std::string block(4096, 'f');
      while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
             std::fflush(filler) == 0) {
      }
      if (filler) std::fclose(filler);
    }
    std::string report;
    try {
      writeFileAtomically(device.path() / relative, content);
      report = "written\nno";
    } catch (const std::exception& error) {
      report = std::string(error.what()) + "\n" + (reportsFullDisk(error) ? "yes" : "no");
    }
    report += "\n" + readFile(device.path() / relative).value_or("(none)");
    std::set<std::string> sorted;
    for (const auto& entry : fs::directory_iterator((device.path() / relative).parent_path()))
      sorted.insert(entry.path().filename().string());
    std::string names;
    for (const auto& name : sorted) names += name + " ";
    report += "\n" + names;
    [[maybe_unused]] auto written = ::write(answer[1], report.data(), report.size());
    _exit(0);
  }
  ::close(answer[1]);
  std::string report;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0) report.append(buffer, n);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(report.substr(start, end - start));
  lines.push_back(report.substr(start));
  return lines;
}

// A write that fails names the file as the user finds it in the device and the system's
// reason, as the launch check names a store: a full disk then reads as one. The file keeps
// what it held and nothing is left beside it.
TEST(DeviceDirectory, AFailedWriteNamesTheFileAndTheReasonAndKeepsWhatItHeld) {
  auto full = writeOnAFullDisk("clock.json", std::string(256 * 1024, 'c'));
  if (!full) GTEST_SKIP() << "this machine gives no private mount";
  ASSERT_EQ(full->size(), 4u);
  EXPECT_EQ((*full)[0],
            "The device's file clock.json cannot be written (No space left on device). Nothing "
            "was changed in it.");
  EXPECT_EQ((*full)[1], "yes") << "not read as a full disk";
  EXPECT_EQ((*full)[2], "kept");
  EXPECT_EQ((*full)[3], "clock.json filler ");

  // A folder where the file should be.
  ScopedDeviceDirectory device;
  fs::create_directories(device.path() / "system" / "host.json");
  try {
    writeFileAtomically(device.path() / "system" / "host.json", "{}");
    ADD_FAILURE() << "wrote over a folder";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()),
              "The device's file system/host.json cannot be written (Is a directory). Nothing "
              "was changed in it.");
    EXPECT_FALSE(reportsFullDisk(error));
  }
  EXPECT_EQ(
      std::distance(fs::directory_iterator(device.path() / "system"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace platform::foundation
