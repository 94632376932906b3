// Several programs of one device write and read the app group at the same time. The children
// are this test binary itself, started with MURVI_SHARED_DATA_CHILD naming their role; a global
// test environment runs the role before any test and exits with its result.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/model/shared_data.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/user_defaults.h"
#include "platform/widget_reload/widget_reload_log.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Date;
using foundation::UUID;

constexpr int kWrites = 150;
const char* kRoleVariable = "MURVI_SHARED_DATA_CHILD";
const char* kSharedProfileId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

SharedData::ProfileSnapshot profileVersion(int version) {
  SharedData::ProfileSnapshot p;
  p.id = *UUID::fromString(kSharedProfileId);
  p.name = "Deep Work";
  p.order = version;
  return p;
}

SharedData::SessionSnapshot sessionVersion(int version) {
  SharedData::SessionSnapshot s;
  s.id = "A1B2C3D4-0000-4000-8000-000000000001";
  s.tag = std::to_string(version);
  s.blockedProfileId = *UUID::fromString(kSharedProfileId);
  s.startTime = Date(790000000);
  return s;
}

int profileVersionStored() {
  auto map = SharedData::profileSnapshots();
  auto it = map.find(kSharedProfileId);
  return it == map.end() ? 0 : static_cast<int>(it->second.order);
}

int sessionVersionStored() {
  auto session = SharedData::activeScheduleSession();
  return session ? std::stoi(session->tag) : 0;
}

// Children start together once the parent creates this file, so their writes overlap.
void waitForStart() {
  auto go = foundation::DeviceDirectory::file("go");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(go) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

constexpr int kProfilesPerWriter = 40;

// Distinct per writer and per profile, in the upper-case UUID form the map is keyed by.
std::string profileIdOf(int writer, int index) {
  char text[37];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", writer, index);
  return text;
}

SharedData::ProfileSnapshot profileOf(int writer, int index) {
  SharedData::ProfileSnapshot p;
  p.id = *UUID::fromString(profileIdOf(writer, index));
  p.name = "Profile " + std::to_string(index) + " of writer " + std::to_string(writer);
  p.order = index;
  return p;
}

std::set<std::string> idsOf(const SharedData::ProfileSnapshotMap& map) {
  std::set<std::string> ids;
  for (const auto& [id, snapshot] : map) ids.insert(id);
  return ids;
}

// Each writer adds its own profiles one at a time, and rewrites one shared profile after each.
void addProfiles(int writer) {
  for (int i = 0; i < kProfilesPerWriter; ++i) {
    SharedData::setProfileSnapshot(profileIdOf(writer, i), profileOf(writer, i));
    SharedData::setProfileSnapshot(kSharedProfileId, profileVersion(writer));
  }
}

int runChild(const std::string& role) {
  waitForStart();
  if (role.rfind("adder-", 0) == 0) {
    addProfiles(std::stoi(role.substr(6)));
    return 0;
  }
  if (role == "profiles") {
    for (int v = 1; v <= kWrites; ++v)
      SharedData::setProfileSnapshots({{kSharedProfileId, profileVersion(v)}});
    return 0;
  }
  if (role == "session") {
    for (int v = 1; v <= kWrites; ++v) SharedData::setActiveScheduleSession(sessionVersion(v));
    return 0;
  }
  if (role == "reader") {
    // Each key only moves forward: a reader never sees an older, torn or lost value once it
    // saw a newer one, and it ends up seeing each writer's last write.
    int profile = 0, session = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (profile < kWrites || session < kWrites) {
      int p = profileVersionStored(), s = sessionVersionStored();
      if (p < profile || s < session) return 3;
      profile = p;
      session = s;
      if (std::chrono::steady_clock::now() > deadline) return 2;
    }
    return 0;
  }
  return 64;
}

class ChildRole : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* role = std::getenv(kRoleVariable)) std::exit(runChild(role));
  }
};
[[maybe_unused]] auto* const childRole = ::testing::AddGlobalTestEnvironment(new ChildRole);

pid_t spawn(const std::string& role, const std::filesystem::path& device) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv(kRoleVariable, role.c_str(), 1);
    setenv("MURVI_DEVICE_DIR", device.c_str(), 1);
    const char* argv[] = {"/proc/self/exe", "--gtest_brief=1", nullptr};
    execv("/proc/self/exe", const_cast<char**>(argv));
    _exit(127);
  }
  return pid;
}

int exitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SharedDataAcrossProcesses, ConcurrentWritersOfDifferentKeysLoseNothing) {
  foundation::ScopedDeviceDirectory device;
  // Both stores exist before the children race to create them.
  EXPECT_TRUE(SharedData::profileSnapshots().empty());
  EXPECT_TRUE(platform::widgets::WidgetReloadLog::requests().empty());

  pid_t reader = spawn("reader", device.path());
  pid_t profiles = spawn("profiles", device.path());
  pid_t session = spawn("session", device.path());
  foundation::writeFileAtomically(device.path() / "go", "");

  EXPECT_EQ(exitCode(profiles), 0);
  EXPECT_EQ(exitCode(session), 0);
  EXPECT_EQ(exitCode(reader), 0)
      << "2: the reader never saw both last writes; 3: a value went back";

  EXPECT_EQ(SharedData::profileSnapshots(),
            (SharedData::ProfileSnapshotMap{{kSharedProfileId, profileVersion(kWrites)}}));
  EXPECT_EQ(SharedData::activeScheduleSession(), sessionVersion(kWrites));
  // Every write asked for two control reloads, and none of those requests was lost either.
  EXPECT_EQ(platform::widgets::WidgetReloadLog::requests().size(), 2u * 2u * kWrites);
}

}  // namespace
}  // namespace murvi

namespace murvi {
namespace {

TEST(SharedDataAcrossProcesses, ConcurrentProfileChangesLoseNoEntry) {
  foundation::ScopedDeviceDirectory device;
  // This process changes the map first (creating the stores the children then open), so it
  // holds a decoded copy that the others' writes make stale.
  SharedData::setProfileSnapshot(profileIdOf(9, 0), profileOf(9, 0));
  EXPECT_EQ(SharedData::profileSnapshots().size(), 1u);

  pid_t first = spawn("adder-1", device.path());
  pid_t second = spawn("adder-2", device.path());
  foundation::writeFileAtomically(device.path() / "go", "");
  EXPECT_EQ(exitCode(first), 0);
  EXPECT_EQ(exitCode(second), 0);

  SharedData::ProfileSnapshotMap expected{{profileIdOf(9, 0), profileOf(9, 0)}};
  for (int writer : {1, 2}) {
    for (int i = 0; i < kProfilesPerWriter; ++i)
      expected.emplace(profileIdOf(writer, i), profileOf(writer, i));
  }
  auto map = SharedData::profileSnapshots();
  // The shared profile holds whichever writer came last.
  ASSERT_EQ(map.count(kSharedProfileId), 1u);
  int last = static_cast<int>(map.at(kSharedProfileId).order);
  EXPECT_TRUE(last == 1 || last == 2) << last;
  expected.emplace(kSharedProfileId, profileVersion(last));
  EXPECT_EQ(idsOf(map), idsOf(expected));
  EXPECT_TRUE(map == expected);

  // A change made now keeps the others' writes.
  SharedData::setProfileSnapshot(profileIdOf(9, 1), profileOf(9, 1));
  expected.emplace(profileIdOf(9, 1), profileOf(9, 1));
  auto after = SharedData::profileSnapshots();
  EXPECT_EQ(idsOf(after), idsOf(expected));
  EXPECT_TRUE(after == expected);
}

}  // namespace
}  // namespace murvi
