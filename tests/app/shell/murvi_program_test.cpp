// The real main program under the device host: its root screen, profile links and quick
// actions, the scene phase and the Screen Time authorization, a relaunch after it was killed,
// tags from the NFC field, and a store it cannot open.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/unlock/nfc_writer.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "device/device_driver.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_protocol.h"
#include "platform/data/model_container.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/nfc/nfc_field.h"
#include "platform/nfc/virtual_tag.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

using device::DeviceDriver;
using device::FrameSnapshot;
namespace foundation = platform::foundation;
namespace protocol = platform::app::protocol;
using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;

std::string storeProfile(const std::string& name,
                         const std::string& strategy = ManualBlockingStrategy::id) {
  auto container = openModelContainer();
  return test::addProfile(container->mainContext(), name,
                          [&](auto& in) { in.blockingStrategyId = strategy; })
      ->id()
      .uuidString();
}

// The names of the profiles whose sessions run, as the store holds them now.
std::vector<std::string> runningProfiles() {
  // Read-only, as a second reader beside the running program.
  auto container = openModelContainer({.url = {}, .isReadOnly = true});
  std::vector<std::string> names;
  for (const auto& s : container->mainContext().fetch<BlockedProfileSession>()) {
    if (!s->endTime() && s->blockedProfile()) names.push_back(s->blockedProfile()->name());
  }
  return names;
}

// The store as it settles: the program saves on its run loop just after it draws, and on a
// loaded machine it may take the link well after the host has answered for it.
std::vector<std::string> runningProfilesOnceSaved(const std::vector<std::string>& expected) {
  auto names = runningProfiles();
  for (int i = 0; i < 3000 && names != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    names = runningProfiles();
  }
  return names;
}

std::string link(const std::string& id) { return "https://murvi.example/profile/" + id; }

struct Output {
  int status = -1;
  std::string text;
};

// `murvi-device --device DIR ARGS...` as a person would run it.
Output murviDevice(const std::filesystem::path& device, const std::vector<std::string>& args) {
  std::string command =
      std::string(MURVI_BIN_DIR) + "/murvi-device --device '" + device.string() + "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>&1";
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (auto n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.text.append(buffer.data(), n);
  int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool shows(const FrameSnapshot& frame, const std::string& text) {
  return device::treeContainsText(frame.tree, text);
}

// The runtime's id of the node that carries `identifier`, for inputs.
std::optional<std::string> nodeId(const foundation::Json& tree, const std::string& identifier) {
  if (tree.is_object()) {
    if (tree.value("identifier", "") == identifier && tree.contains("id"))
      return tree["id"].get<std::string>();
    for (const auto& [key, child] : tree.items())
      if (auto found = nodeId(child, identifier)) return found;
  } else if (tree.is_array()) {
    for (const auto& child : tree)
      if (auto found = nodeId(child, identifier)) return found;
  }
  return std::nullopt;
}

class MurviProgramTest : public ::testing::Test {
 protected:
  DeviceDriver phone{{.binDir = MURVI_BIN_DIR}};

  void SetUp() override { AuthorizationCenter::setStatus(AuthorizationStatus::approved); }

  // The home screen with its introduction closed.
  std::optional<FrameSnapshot> launchHome(const std::string& text) {
    if (!phone.launchApp()) return std::nullopt;
    return phone.host().waitForFrame(
        [&](const FrameSnapshot& f) { return shows(f, text) && !shows(f, "introContinue"); }, 30);
  }
  std::optional<FrameSnapshot> waitFor(const std::function<bool(const FrameSnapshot&)>& accept) {
    return phone.host().waitForFrame(accept, 30);
  }
  // Taps the node with this identifier once the screen shows it.
  bool tap(const std::string& identifier) {
    auto frame =
        waitFor([&](const FrameSnapshot& f) { return nodeId(f.tree, identifier).has_value(); });
    return frame && phone.tap(*nodeId(frame->tree, identifier));
  }
};

TEST_F(MurviProgramTest, ProfileLinksFromTheCommandLineStartStopAndSwitchSessions) {
  auto work = storeProfile("Work");
  auto study = storeProfile("Study");
  struct Step {
    std::string url;
    std::vector<std::string> running;
  };
  std::vector<std::string> running;
  for (const auto& step : std::vector<Step>{
           {link(work), {"Work"}},
           {link(work), {}},
           {link(study), {"Study"}},
           {link(work), {"Work"}},  // switches: the other profile's session ends
           {"https://murvi.example/navigate/" + study, {"Work"}},
           {"murvi://profile/" + study, {"Work"}},  // the word is the host: one path piece
           {"https://murvi.example/Profile/" + study, {"Work"}},
           {"https://murvi.example/profile/not-a-uuid", {"Work"}},
           {"https://murvi.example/profile/%%%zz", {"Work"}},
           {"murvi://", {"Work"}},
           {"", {"Work"}},
       }) {
    SCOPED_TRACE(step.url);
    auto out = murviDevice(phone.directory(), {"open-url", step.url});
    EXPECT_EQ(out.status, 0) << out.text;
    // A link that starts, stops or switches a session changes the screen; one that does
    // nothing leaves it, unless a late redraw of the last change lands while it is handled.
    const bool changes = step.running != running;
    if (changes) {
      EXPECT_EQ(out.text, "Murvi opened the link and shows what it did.\n");
    } else {
      EXPECT_TRUE(out.text == "Murvi took the link; its screen did not change.\n" ||
                  out.text == "Murvi opened the link and shows what it did.\n")
          << out.text;
    }
    EXPECT_EQ(runningProfilesOnceSaved(step.running), step.running);
    running = step.running;
  }
}

TEST_F(MurviProgramTest, AQuickActionWithItsProfileStartsItAndMalformedMessagesCrashNothing) {
  auto id = storeProfile("Reading");
  auto home = launchHome("Reading");
  ASSERT_TRUE(home);
  int pid = *phone.host().appPid();

  ASSERT_TRUE(phone.host().deliver(protocol::QuickAction{"com.murvi.quickaction.startProfile"}));
  auto wrongType =
      platform::app::HostMessage::from(protocol::QuickAction{"com.murvi.quickaction.other"});
  wrongType.body["userInfo"] = {{"profileId", id}};
  ASSERT_TRUE(phone.host().deliver(wrongType));
  auto notText =
      platform::app::HostMessage::from(protocol::QuickAction{"com.murvi.quickaction.startProfile"});
  notText.body["userInfo"] = {{"profileId", 42}};
  ASSERT_TRUE(phone.host().deliver(notText));
  auto garbage = platform::app::HostMessage::parse(R"({"type":"openURL","url":7})");
  ASSERT_TRUE(garbage);
  ASSERT_TRUE(phone.host().deliver(*garbage));
  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{"murvi://profile/%%%"}));
  // Every message before this one has been handled once the tick's frame is drawn.
  auto settled = phone.host().frame().sequence;
  ASSERT_TRUE(phone.host().deliver(protocol::Tick{foundation::Clock::now()}));
  auto after = phone.waitForNewFrame(settled);
  ASSERT_TRUE(after);
  EXPECT_FALSE(shows(*after, "profileStop." + id));

  auto action =
      platform::app::HostMessage::from(protocol::QuickAction{"com.murvi.quickaction.startProfile"});
  action.body["userInfo"] = {{"profileId", id}};
  ASSERT_TRUE(phone.host().deliver(action));
  EXPECT_TRUE(phone.waitForText("Active", home->sequence)) << phone.host().frame().tree.dump();
  EXPECT_EQ(runningProfilesOnceSaved({"Reading"}), std::vector<std::string>{"Reading"});
  EXPECT_EQ(phone.host().appPid(), pid);
  EXPECT_EQ(phone.host().crashCount(), 0);
}

TEST_F(MurviProgramTest, TheRootScreenFollowsTheAuthorizationWhenTheSceneBecomesActive) {
  AuthorizationCenter::setStatus(AuthorizationStatus::notDetermined);
  storeProfile("Work");
  ASSERT_TRUE(phone.launchApp());
  ASSERT_TRUE(waitFor([](const FrameSnapshot& f) {
    return shows(f, "Work") && shows(f, "introContinue") && shows(f, "Screen Time access needed");
  })) << phone.host().frame().tree.dump();

  // Granted in Settings while the program was in the background.
  ASSERT_TRUE(phone.host().deliver(protocol::ScenePhase{"background"}));
  AuthorizationCenter::setStatus(AuthorizationStatus::approved);
  ASSERT_TRUE(phone.host().deliver(protocol::ScenePhase{"active"}));
  EXPECT_TRUE(waitFor([](const FrameSnapshot& f) {
    return shows(f, "Work") && !shows(f, "introContinue") && !shows(f, "Screen Time access needed");
  })) << phone.host().frame().tree.dump();

  // Taken away again: the alert comes back, the introduction does not.
  ASSERT_TRUE(phone.host().deliver(protocol::ScenePhase{"background"}));
  AuthorizationCenter::setStatus(AuthorizationStatus::denied);
  ASSERT_TRUE(phone.host().deliver(protocol::ScenePhase{"active"}));
  EXPECT_TRUE(waitFor([](const FrameSnapshot& f) {
    return shows(f, "Screen Time access needed") && !shows(f, "introContinue");
  })) << phone.host().frame().tree.dump();
}

TEST_F(MurviProgramTest, AKilledProgramIsRelaunchedWithItsRunningSession) {
  auto id = storeProfile("Deep Work");
  ASSERT_TRUE(launchHome("Deep Work"));
  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{link(id)}));
  ASSERT_TRUE(waitFor([&](const FrameSnapshot& f) { return shows(f, "profileStop." + id); }));
  // Killed once the store has the session.
  ASSERT_EQ(runningProfilesOnceSaved({"Deep Work"}), std::vector<std::string>{"Deep Work"});
  int pid = *phone.host().appPid();

  ASSERT_TRUE(phone.crashApp(SIGKILL));
  ASSERT_TRUE(phone.waitForRelaunch(pid));
  auto relaunched = waitFor([&](const FrameSnapshot& f) { return shows(f, "profileStop." + id); });
  EXPECT_TRUE(relaunched) << phone.host().frame().tree.dump();
  EXPECT_EQ(runningProfiles(), std::vector<std::string>{"Deep Work"});

  // And it still stops.
  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{link(id)}));
  EXPECT_TRUE(waitFor([&](const FrameSnapshot& f) {
    return shows(f, "Deep Work") && !shows(f, "profileStop." + id);
  }));
}

TEST_F(MurviProgramTest, ATagTheAppWroteIsReadBackFromTheNFCFieldToStartAndStopASession) {
  auto id = storeProfile("Tagged", "NFCBlockingStrategy");
  const std::string written = link(id);
  // The app's writer puts the profile link on a blank tag held to the phone.
  auto blank = platform::nfc::VirtualTagStore::create(
      platform::nfc::NFCTagKind::miFare, std::nullopt, {}, platform::nfc::NFCNDEFStatus::readWrite);
  {
    NFCWriter writer;
    writer.writeURL(written);
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(platform::nfc::NFCField::shared().holdTag(blank.identifierHex()));
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(writer.errorMessage, std::nullopt);
    platform::nfc::NFCField::shared().reset();
  }

  auto home = launchHome("Tagged");
  ASSERT_TRUE(home);
  ASSERT_TRUE(tap("profileStart." + id));
  // The tag enters the field by its identifier alone: what is on it comes from the device.
  ASSERT_TRUE(phone.host().deliver(protocol::NfcTag{blank.identifierHex(), {}}));
  ASSERT_TRUE(waitFor([&](const FrameSnapshot& f) { return shows(f, "profileStop." + id); }))
      << phone.host().frame().tree.dump();
  {
    auto container = openModelContainer({.url = {}, .isReadOnly = true});
    auto sessions = container->mainContext().fetch<BlockedProfileSession>();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->tag(), written);
  }

  // Another tag does not end it; the written one does.
  auto other = platform::nfc::VirtualTagStore::create(
      platform::nfc::NFCTagKind::miFare, std::nullopt, {}, platform::nfc::NFCNDEFStatus::readWrite);
  ASSERT_TRUE(tap("profileStop." + id));
  ASSERT_TRUE(phone.host().deliver(protocol::NfcTag{other.identifierHex(), {}}));
  ASSERT_TRUE(waitFor([](const FrameSnapshot& f) { return shows(f, "Whoops"); }))
      << phone.host().frame().tree.dump();
  EXPECT_EQ(runningProfilesOnceSaved({"Tagged"}), std::vector<std::string>{"Tagged"});
  ASSERT_TRUE(tap("homeAlertOk"));
  ASSERT_TRUE(tap("profileStop." + id));
  ASSERT_TRUE(phone.host().deliver(protocol::NfcTag{blank.identifierHex(), {}}));
  EXPECT_TRUE(waitFor([&](const FrameSnapshot& f) {
    return shows(f, "Tagged") && !shows(f, "profileStop." + id);
  }));
  EXPECT_TRUE(runningProfilesOnceSaved({}).empty());
}

TEST_F(MurviProgramTest, AStoreThatCannotBeOpenedIsKeptAndItsFailureShownInsteadOfACrash) {
  const auto path = platform::data::ModelConfiguration{}.resolvedURL();
  std::filesystem::create_directories(path.parent_path());
  const std::string garbage(8192, 'z');
  foundation::writeFileAtomically(path, garbage);

  ASSERT_TRUE(phone.launchApp());
  auto shown = phone.waitForText("Couldn't create ModelContainer: ");
  ASSERT_TRUE(shown) << phone.host().frame().tree.dump();
  EXPECT_TRUE(shows(*shown, "not a database"));
  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{link(foundation::UUID().uuidString())}));
  ASSERT_TRUE(phone.host().deliver(protocol::ScenePhase{"background"}));
  ASSERT_TRUE(phone.host().deliver(protocol::ScenePhase{"active"}));
  EXPECT_TRUE(phone.waitForText("Couldn't create ModelContainer: ", shown->sequence));
  protocol::Intent intent;
  intent.id = "intent-1";
  intent.name = "CheckSessionActiveIntent";
  ASSERT_TRUE(phone.host().deliver(intent));
  auto reply = phone.host().waitForMessage(
      protocol::IntentResult::type,
      [](const platform::app::HostMessage& m) { return m.body.value("id", "") == "intent-1"; }, 30);
  ASSERT_TRUE(reply);
  auto result = reply->as<protocol::IntentResult>();
  ASSERT_TRUE(result && result->error);
  EXPECT_EQ(result->error->rfind("Couldn't create ModelContainer: ", 0), 0u) << *result->error;
  EXPECT_TRUE(phone.host().appRunning());
  EXPECT_EQ(phone.host().crashCount(), 0);
  EXPECT_EQ(foundation::readFile(path), garbage) << "the store is neither deleted nor replaced";
}

}  // namespace
}  // namespace murvi
