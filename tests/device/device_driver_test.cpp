// The host with real processes: the main program as a child, the monitor as a one-shot
// extension, a frozen device clock moved by the tests.

#include "device/device_driver.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "device/tag_shelf.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/time_zone.h"
#include "platform/nfc/virtual_tag.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi::device {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;
namespace screentime = platform::screentime;

// Drives the host against real child processes and checks what it reports about them. The first
// tests use the built counter and monitor fixtures; the later ones write a shell script as the
// app, to send chosen lines or to fail on purpose. The app draws from its own process, so tests
// wait for a frame with a given text before they act, and pass an earlier frame's sequence number
// when an old frame could satisfy the wait. The monitor's calls are read from a log in the device
// directory.
constexpr const char* kCounterFixture = "device_test_counter_app_fixture";
constexpr const char* kMonitorFixture = "device_test_monitor_fixture";

DeviceDriver::Options counterPhone() {
  DeviceDriver::Options o;
  o.binDir = MURVI_BIN_DIR;
  o.appProgram = kCounterFixture;
  o.monitorProgram = kMonitorFixture;
  return o;
}

// Reads one JSON value per line. A log that does not exist yet yields no lines, so the result is
// empty until the monitor has first run.
std::vector<Json> monitorCalls(const fs::path& device) {
  std::vector<Json> calls;
  std::ifstream in(device / "monitor-calls.jsonl");
  for (std::string line; std::getline(in, line);) calls.push_back(Json::parse(line));
  return calls;
}

TEST(DeviceDriverTest, ARegisteredScheduleFiresTheMonitorAtTheClocksBoundaries) {
  // The schedule holds bare hours and minutes, so the zone is fixed to make 10:00 fall exactly one
  // hour after the phone's starting time.
  platform::foundation::ScopedTimeZone utc("UTC");
  DeviceDriver phone(counterPhone());  // Monday 09:00 UTC
  screentime::DeviceActivitySchedule schedule;
  schedule.intervalStart.hour = 10;
  schedule.intervalStart.minute = 0;
  schedule.intervalEnd.hour = 11;
  schedule.intervalEnd.minute = 0;
  schedule.repeats = true;
  screentime::DeviceActivityCenter().startMonitoring(screentime::DeviceActivityName("focus"),
                                                     schedule);

  EXPECT_TRUE(phone.tick().activities.empty());
  // 59 * 60 + 59 is 3599 seconds, which takes the clock from 09:00:00 to 09:59:59.
  EXPECT_TRUE(phone.advance(59 * 60 + 59).activities.empty()) << "one second before the start";
  EXPECT_TRUE(monitorCalls(phone.directory()).empty());

  // This second completes the hour: the boundary counts as reached at 10:00:00 itself, not only
  // after it.
  auto started = phone.advance(1);
  ASSERT_EQ(started.activities.size(), 1u);
  EXPECT_EQ(started.activities[0].callback, "intervalDidStart");
  EXPECT_EQ(started.activities[0].exitStatus, 0);

  // At 10:30 the clock is inside the interval and crosses no boundary; the next half hour lands
  // exactly on the end at 11:00.
  EXPECT_TRUE(phone.advance(30 * 60).activities.empty());
  auto ended = phone.advance(30 * 60);
  ASSERT_EQ(ended.activities.size(), 1u);
  EXPECT_EQ(ended.activities[0].callback, "intervalDidEnd");

  auto calls = monitorCalls(phone.directory());
  ASSERT_EQ(calls.size(), 2u);
  // The times are the monitor's own reading of the device clock: 757846800 at 09:00, plus 3600 for
  // the start and plus 7200 for the end.
  EXPECT_EQ(calls[0],
            (Json{{"callback", "intervalDidStart"}, {"activity", "focus"}, {"now", 757850400.0}}));
  EXPECT_EQ(calls[1],
            (Json{{"callback", "intervalDidEnd"}, {"activity", "focus"}, {"now", 757854000.0}}));
}

TEST(DeviceDriverTest, BoundariesWaitWhileTheMonitorIsNotInstalled) {
  platform::foundation::ScopedTimeZone utc("UTC");
  auto options = counterPhone();
  options.monitorProgram = "NoSuchMonitor";
  DeviceDriver phone(options);
  screentime::DeviceActivitySchedule schedule;
  // The start equals the phone's starting time, so the boundary is already due and a plain tick is
  // enough to meet it.
  schedule.intervalStart.hour = 9;
  schedule.intervalStart.minute = 0;
  schedule.intervalEnd.hour = 10;
  schedule.intervalEnd.minute = 0;
  screentime::DeviceActivityCenter().startMonitoring(screentime::DeviceActivityName("focus"),
                                                     schedule);

  // A due boundary without a program to run gives a note and no activity, and the start stays
  // marked as undelivered.
  auto report = phone.tick();
  EXPECT_TRUE(report.activities.empty());
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(report.notes[0],
            "An activity interval boundary is due, but NoSuchMonitor is not built yet.");
  auto activities = screentime::DeviceActivityRegistry::all();
  ASSERT_EQ(activities.size(), 1u);
  EXPECT_FALSE(activities[0].startDelivered) << "the start is still to be reported";
}

TEST(DeviceDriverTest, ACrashedAppIsRelaunchedWithItsStateIntact) {
  DeviceDriver phone(counterPhone());
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Count: 0");
  ASSERT_TRUE(first);
  std::string increment = nodeWithIdentifier(first->tree, "increment");
  ASSERT_FALSE(increment.empty());

  ASSERT_TRUE(phone.tap(increment));
  ASSERT_TRUE(phone.waitForText("Count: 1"));
  ASSERT_TRUE(phone.tap(increment));
  auto before = phone.waitForText("Count: 2");
  ASSERT_TRUE(before);

  // Taken before the crash, because afterwards the host may already hold the new process, and
  // waitForRelaunch needs the old pid to tell them apart.
  int pid = *phone.host().appPid();
  ASSERT_TRUE(phone.tap(nodeWithIdentifier(before->tree, "crash")));
  ASSERT_TRUE(phone.waitForRelaunch(pid));
  // "Count: 2" was on screen before the crash too, so without the old sequence number the dead
  // process's last frame could satisfy this wait.
  auto after = phone.waitForText("Count: 2", before->sequence);
  ASSERT_TRUE(after) << "the relaunched app draws the count it had";
  EXPECT_EQ(phone.host().crashCount(), 1);
  // The first start counts as well: one launch and one relaunch make 2.
  EXPECT_EQ(phone.host().launchCount(), 2);

  // The button is looked up again in the new frame, since the relaunched process built its own
  // tree.
  ASSERT_TRUE(phone.tap(nodeWithIdentifier(after->tree, "increment")));
  EXPECT_TRUE(phone.waitForText("Count: 3"));
}

TEST(DeviceDriverTest, AdvancingTheClockRedrawsTheAppsScreen) {
  DeviceDriver phone(counterPhone());
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Clock: 757846800");
  ASSERT_TRUE(first);
  // 15 * 60 is 900 seconds, so the app should next draw 757846800 + 900 = 757847700.
  phone.advance(15 * 60);
  EXPECT_TRUE(phone.waitForText("Clock: 757847700", first->sequence));
}

TEST(DeviceDriverTest, AnAppThatQuitsCleanlyIsNotCountedAsACrashNorRelaunched) {
  DeviceDriver phone(counterPhone());
  ASSERT_TRUE(phone.launchApp());
  ASSERT_TRUE(phone.waitForText("Count: 0"));
  phone.host().quitApp();
  EXPECT_FALSE(phone.host().appRunning());
  EXPECT_EQ(phone.host().crashCount(), 0);
  EXPECT_EQ(phone.host().launchCount(), 1);
  // On demand: an input starts it again.
  ASSERT_TRUE(phone.sendInput("nothing-here", "tap"));
  EXPECT_TRUE(phone.host().appRunning());
}

// Stand-in programs written by the test into a bin folder of their own.
class ScriptedAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    bin = fs::temp_directory_path() / ("murvi-device-test-bin-" + std::to_string(::getpid()));
    fs::create_directories(bin);
  }
  void TearDown() override { fs::remove_all(bin); }
  void writeApp(const std::string& script) {
    // options() names no app program, so the script has to bear the default name.
    auto path = bin / "murvi";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before it is made executable and launched.
    std::ofstream(path) << "#!/bin/sh\n" << script;
    fs::permissions(path, fs::perms::owner_all);
  }
  DeviceDriver::Options options() {
    DeviceDriver::Options o;
    o.binDir = bin;
    o.timeoutSeconds = 5;
    return o;
  }
  fs::path bin;
};

TEST_F(ScriptedAppTest, MalformedMessagesFromTheAppAreDroppedAndTheHostGoesOn) {
  // Each bad line fails differently: no JSON, a tree that is no object, an array, a numeric
  // service name, stray bytes, a node without an id. The closing cat keeps the program alive until
  // its input ends; without it the script would exit and appRunning() would be false.
  writeApp(
      "echo 'not json'\n"
      "echo '{\"type\":\"frame\",\"tree\":\"not a tree\"}'\n"
      "echo '[\"frame\"]'\n"
      "echo '{\"type\":\"service\",\"service\":42}'\n"
      "printf '\\377\\376{\"type\":\"frame\"\\n'\n"
      "echo '{\"type\":\"frame\",\"tree\":{\"kind\":\"Text\",\"props\":{\"text\":\"no id\"}}}'\n"
      "echo "
      "'{\"type\":\"frame\",\"tree\":{\"id\":\"0\",\"kind\":\"Text\",\"props\":{\"text\":\"hello\"}"
      "}}'\n"
      "cat >/dev/null\n");
  DeviceDriver phone(options());
  ASSERT_TRUE(phone.launchApp());
  auto frame = phone.waitForText("hello");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->sequence, 1u) << "only the one good frame counts";
  EXPECT_TRUE(phone.host().appRunning());
  EXPECT_EQ(phone.host().crashCount(), 0);
}

// The host's side of the NFC field on the wire: a read begun while another is still open
// keeps the field open when the first ends, and a held tag goes to the app as an "nfc"
// message with the tag's bytes.
TEST_F(ScriptedAppTest, TheFieldStaysOpenUntilEveryReadEndedAndATagReachesTheAppOnTheWire) {
  auto session = [](const std::string& arguments) {
    return "echo '{\"type\":\"service\",\"service\":\"nfcSession\",\"arguments\":" + arguments +
           "}'\n";
  };
  // Two begins and one end leave one read open, and the unknown action "wobble" must not change
  // that. The "ready" frame comes last on the same pipe, so once it is seen the session lines
  // before it have been handled. The cat then records what the host sends.
  writeApp(session(R"({"action":"begin","alertMessage":"First"})") +
           session(R"({"action":"begin","alertMessage":"Second"})") +
           session(R"({"action":"end","alertMessage":"First"})") +
           session(R"({"action":"wobble"})") +
           "echo '{\"type\":\"frame\",\"tree\":{\"id\":\"0\",\"kind\":\"Text\","
           "\"props\":{\"text\":\"ready\"}}}'\n"
           "cat > \"$MURVI_DEVICE_DIR/received.jsonl\"\n");
  DeviceDriver phone(options());
  ASSERT_TRUE(phone.launchApp());
  ASSERT_TRUE(phone.waitForText("ready"));
  EXPECT_TRUE(phone.host().nfcReader().open);
  EXPECT_EQ(phone.host().nfcReader().alertMessage, "Second");

  // The tag is written as 04A1 and held as 04a1, so this also checks that the case of an id does
  // not matter.
  ASSERT_TRUE(TagShelf::writeURL("04A1", "https://murvi.example/profile/A").tag);
  ASSERT_TRUE(phone.host().holdNfcTag("04a1").ok);
  // Quitting ends the script's input, so cat finishes and the log is complete before it is read
  // below.
  phone.host().quitApp();
  auto tag = platform::nfc::VirtualTagStore::load("04A1");
  ASSERT_TRUE(tag);
  std::vector<platform::app::HostMessage> received;
  std::ifstream in(phone.directory() / "received.jsonl");
  for (std::string line; std::getline(in, line);) {
    // The host sends other messages to the app too, so only those of type "nfc" are kept for the
    // count.
    if (auto m = platform::app::HostMessage::parse(line); m && m->type == "nfc") {
      received.push_back(*m);
    }
  }
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].as<platform::app::protocol::NfcTag>(),
            (platform::app::protocol::NfcTag{"04A1", tag->ndef}));
  EXPECT_FALSE(phone.host().nfcReader().open) << "the reads end with the app";
}

TEST_F(ScriptedAppTest, AnAppThatCrashesAtEveryLaunchIsNotStartedForever) {
  writeApp("exit 3\n");
  DeviceDriver phone(options());
  ASSERT_TRUE(phone.launchApp());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (phone.host().crashCount() < 5 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Leaves time for a sixth launch to show itself; checking right after the fifth crash could miss
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(phone.host().crashCount(), 5);
  // The first launch and four relaunches make five, each ending in a crash.
  EXPECT_EQ(phone.host().launchCount(), 5);
  EXPECT_FALSE(phone.host().appRunning());
  auto notices = phone.host().state()["notices"];
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back()["text"], "murvi exited with status 3; not relaunched");
}

// Past the crashes, requests (an input from the page, an intent) do not start it again and
// are told why, also once the crashes are older than the window that counted them; only the
// user opening it does.
TEST_F(ScriptedAppTest, AnAppThatKeptCrashingIsStartedAgainOnlyByTheUser) {
  writeApp("exit 3\n");
  auto o = options();
  // Long enough for five crashes on a loaded machine, short enough to wait out below.
  o.crashWindow = std::chrono::seconds(8);
  DeviceDriver phone(o);
  ASSERT_TRUE(phone.launchApp());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits for the host's decision to stop, not for a number of crashes, because the reason is what
  // the rest of the test compares.
  while (!phone.host().stoppedReason() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string reason = "murvi stopped after crashing 5 times in a row; open it to try again.";
  ASSERT_EQ(phone.host().stoppedReason(), reason);
  // Counted from after the stop, so when the loop ends all five crashes are more than 8 seconds
  // old and only a lasting stop can still refuse.
  const auto windowPassed = std::chrono::steady_clock::now() + o.crashWindow;
  while (std::chrono::steady_clock::now() < windowPassed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(phone.host().stoppedReason(), reason);
  EXPECT_EQ(phone.host().state()["app"]["stopped"], reason);
  const int launches = phone.host().launchCount();
  // Repeated so that a refusal which wears off after a few requests would be noticed; the launch
  // count below confirms that none started the app.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(phone.sendInput("anything", "tap"));
  // A request that wants an answer is refused with the reason in the reply, so the caller can tell
  // a stopped app from a silent one.
  auto answer =
      phone.host().ask(platform::app::HostMessage::from(platform::app::protocol::ShortcutsQuery{}),
                       platform::app::protocol::Shortcuts::type, nullptr, 5);
  EXPECT_FALSE(answer.started);
  EXPECT_EQ(answer.refusal, reason);
  EXPECT_EQ(phone.host().launchCount(), launches);

  // Opened by the user it starts again (and, crashing again, may already be relaunched).
  ASSERT_TRUE(phone.launchApp());
  EXPECT_GT(phone.host().launchCount(), launches);
}

}  // namespace
}  // namespace murvi::device
