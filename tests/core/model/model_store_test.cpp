// The store is shared between processes: a profile list and its sessions written by one program
// must read back the same in another (the widget extension reads what the main program wrote).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

// Doubles as switch and argument: the parent sets it to the path of the file that the child writes
// its dump to.
const char* kChildOutput = "MURVI_MODEL_STORE_CHILD_OUTPUT";

// Everything stored, in a canonical text form.
std::string dump(platform::data::ModelContext& context) {
  foundation::Json all = foundation::Json::array();
  for (auto& p : BlockedProfiles::fetchProfiles(context)) {
    foundation::Json j = p->snapshot();
    j["askForStartSettings"] = p->askForStartSettings();
    j["enableHardMode"] = p->enableHardMode();
    j["hardModeDurationInMinutes"] = p->hardModeDurationInMinutes();
    // JSON text cannot hold raw bytes. A missing credential and an empty one both come out as an
    // empty string.
    j["editLockCredential"] =
        foundation::base64Encode(p->editLockCredential().value_or(foundation::Data{}));
    // The dash keeps a missing tag apart from an empty one.
    j["legacyNFC"] = p->physicalUnblockNFCTagId().value_or("-");
    foundation::Json sessions = foundation::Json::array();
    for (auto& s : p->sessions()) sessions.push_back(s->snapshot());
    // The dumps are compared as text, so sessions are put in id order and the order in which a
    // store returns them does not matter.
    std::sort(sessions.begin(), sessions.end(),
              [](const auto& a, const auto& b) { return a["id"] < b["id"]; });
    j["sessions"] = sessions;
    all.push_back(j);
  }
  return all.dump(1);
}

// Runs in the child process only: reads the store read-only, as the widget extension does.
TEST(ModelStoreChild, DumpsTheStoreItFinds) {
  const char* output = std::getenv(kChildOutput);
  // In an ordinary run of the test program the variable is unset and nothing is dumped.
  if (!output) GTEST_SKIP() << "runs as the child of the reopening test";
  auto container = openModelContainer({{}, true});
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the process exits.
  std::ofstream(output) << dump(container->mainContext());
}

class ModelStoreProcessTest : public ModelStoreTest {};

TEST_F(ModelStoreProcessTest, AnotherProcessReadsTheSameProfilesAndSessions) {
  auto a = addProfile("Focus", "NFCTimerBlockingStrategy");
  a->setStrategyData(foundation::encodeToData(StrategyTimerData{45, true}));
  a->setDomains(std::vector<std::string>{"news.example", "video.example"});
  a->setEditLockCredential(foundation::Data{9, 8, 7});
  a->setEnableHardMode(true);
  a->setReminderTimeInSeconds(600);
  a->setPhysicalUnblockNFCTagId("legacy");
  BlockedProfileSchedule schedule;
  schedule.days = {Weekday::monday, Weekday::friday};
  schedule.startHour = 9;
  schedule.endHour = 17;
  a->setSchedule(schedule);
  PhysicalUnblockItem desk;
  desk.name = "Desk";
  desk.codeValue = "04:AA";
  a->setPhysicalUnblockItems(std::vector<PhysicalUnblockItem>{desk});
  auto b = addProfile("Evening");
  b->setBlockingStrategyId(std::nullopt);
  b->setOrder(1);
  auto ended = BlockedProfileSession::create("NFCTimerBlockingStrategy", a, true);
  // The break runs from 10:05 to 10:09, four minutes, which matches the 240 seconds stored below.
  ended->setBreakStartTime(at(10, 5));
  ended->setBreakEndTime(at(10, 9));
  ended->setUsedBreakDurationInSeconds(240);
  ended->setEndTime(at(10, 50));
  // Left running and paused, so that the dump covers an open session beside the ended one.
  BlockedProfileSession::create("ManualBlockingStrategy", b, false)->setPauseStartTime(at(10, 1));
  context().save();
  // The dump needs the open context, so it is taken before the container is destroyed. The
  // container goes before the fork, so the child does not start with a copy of it.
  const std::string expected = dump(context());
  container.reset();

  const auto output = device.path() / "child-dump.json";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, which skips the exit handlers and stdio buffers inherited from
  // the parent. Codes 126 and 127 tell a failed redirect from a failed exec.
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    setenv(kChildOutput, output.c_str(), 1);
    setenv("MURVI_DEVICE_DIR", device.path().c_str(), 1);
    // Starts this same test program again, filtered to the one test that dumps the store. execl
    // returns only when it fails.
    execl("/proc/self/exe", "model-store-child", "--gtest_filter=ModelStoreChild.*", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The exit code has a meaning only after a normal exit, so a child killed by a signal fails here
  // first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(output);
  std::stringstream read;
  read << in.rdbuf();
  // A skipped child test also exits with 0, but it writes no file; the empty text read here then
  // differs from the expected dump.
  EXPECT_EQ(read.str(), expected);
  EXPECT_NE(expected.find("video.example"), std::string::npos) << "the dump is not empty";
}

}  // namespace
}  // namespace murvi::testing
