#include "platform/foundation/device_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace
}  // namespace platform::foundation
