// The phone's system services with real processes: the NFC field and the camera feeding the
// app's reader and scanner, notifications and background tasks falling due on the device
// clock, and home-screen quick actions. The app is a fixture that uses these services the way
// Murvi does (system_app_fixture.cpp). And the App Store's sheets: a rating request and a
// purchase to confirm, answered by the person at the page or, with no one there, by the device.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>

#include "core/strategies/nfc_scanner_util.h"
#include "device/device_driver.h"
#include "device/tag_shelf.h"
#include "device/web_server.h"
#include "platform/codes/qr_code_generator.h"
#include "platform/store/store_configuration.h"
#include "platform/store/transaction_ledger.h"
#include "tests/support/eventually.h"

namespace murvi::device {
namespace {

using platform::foundation::Json;
namespace codes = platform::codes;

constexpr const char* kTag = "04A1B2C3D4E5F6";

// Each test gets a phone and an app process of its own through the `phone` member. SetUp has the
// app running with its first screen drawn before a test body starts, so press can find its buttons
// at once.
class SystemServicesTest : public ::testing::Test {
 protected:
  // `asksUser`: the system's prompts and sheets wait for a person's answer, as on the page.
  explicit SystemServicesTest(bool asksUser = false) : phone(options(asksUser)) {}
  // Static because the constructor calls it in the initializer list, before `phone` exists.
  static DeviceDriver::Options options(bool asksUser) {
    DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    o.appProgram = "device_test_system_app_fixture";
    o.asksUser = asksUser;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(phone.launchApp());
    // The host must hold a drawn frame first: press looks its button up in the current frame and
    // does not wait for one.
    ASSERT_TRUE(phone.waitForText("Launched"));
  }
  // Taps the fixture's button and waits for the line it draws in answer.
  void press(const std::string& button, const std::string& answer) {
    // The node comes from the frame of this moment. An empty `answer` skips the wait: the caller
    // then watches the host's state, such as an open reader or a pending prompt. A failed ASSERT
    // here leaves press but not the test that called it.
    auto frame = phone.host().frame();
    auto node = nodeWithIdentifier(frame.tree, button);
    ASSERT_FALSE(node.empty()) << button;
    ASSERT_TRUE(phone.tap(node));
    if (!answer.empty()) {
      ASSERT_TRUE(phone.waitForText(answer)) << answer;
    }
  }
  std::optional<FrameSnapshot> waitForLine(const std::string& line) {
    return phone.waitForText(line);
  }

  DeviceDriver phone;
};

TEST_F(SystemServicesTest, ATagHeldToThePhoneReachesTheAppsReaderSessionAndNoneReadsItWithout) {
  // Held before the tag is written and before a reader is open, so there is neither a session nor
  // a link to act on, and the phone refuses.
  auto unread = phone.host().holdNfcTag(kTag);
  EXPECT_FALSE(unread.ok);
  EXPECT_EQ(unread.message,
            "No app is reading NFC tags right now: nothing read tag " + std::string(kTag) + ".");
  ASSERT_TRUE(TagShelf::writeURL(kTag, "https://murvi.example/profile/ABC").tag);

  // The fixture's answer comes once a tag is read, so the test waits for the session the host
  // reports instead of a line on the screen.
  press("readTag", "");
  ASSERT_TRUE(test::eventually([&] { return phone.host().nfcReader().open; }));
  EXPECT_EQ(phone.host().nfcReader().alertMessage,
            std::string(NFCScannerUtil::kAlertPrefix) + "Fixture");

  // The same identifier as kTag in small letters. The line below has it in capitals with the link
  // written under kTag, so the case of the digits does not make another tag.
  auto held = phone.host().holdNfcTag("04a1b2c3d4e5f6");
  EXPECT_TRUE(held.ok) << held.message;
  EXPECT_TRUE(waitForLine(std::string("Tag: ") + kTag + " https://murvi.example/profile/ABC"));
  // The session has to be gone before the next hold, or that tag would go to the reader instead of
  // being opened as a link.
  EXPECT_TRUE(test::eventually([&] { return !phone.host().nfcReader().open; }))
      << "the read ends the session";
  // Without the session the phone reads the tag itself and hands the app its link.
  auto again = phone.host().holdNfcTag(kTag);
  EXPECT_TRUE(again.ok) << again.message;
  EXPECT_EQ(again.link, "https://murvi.example/profile/ABC");
  EXPECT_TRUE(waitForLine("Link: https://murvi.example/profile/ABC"));
}

TEST_F(SystemServicesTest, WithNoReaderOrScannerOpenThePhoneOpensOnlyTheAppsOwnLinksInTheApp) {
  // With no identifier given, each call writes a new tag. The result is dereferenced unchecked, so
  // the table may hold only URLs that writeURL accepts.
  auto heldTag = [&](const std::string& url) {
    auto written = TagShelf::writeURL(std::nullopt, url);
    return phone.host().holdNfcTag(written.tag->identifierHex());
  };
  // Draws the text as a QR code and passes it through the image path, decoder included, while
  // `typed` skips the decoding.
  auto photographed = [&](const std::string& text) {
    auto qr = codes::generateQRCode(text, codes::QRErrorCorrection::M, 4);
    return phone.host().scanImage(codes::encodePNG(qr->image));
  };
  auto typed = [&](const std::string& text) { return phone.host().scanCode(text); };
  struct Case {
    const char* what;
    std::function<PanelReply(const std::string&)> show;
    std::string link;
    std::string refusal;  // empty: the app is handed the link
  };
  // The links differ from one another, so the wait for a "Link: " line cannot be met by the line
  // of an earlier case. Host and scheme decide: a subdomain or plain http of the app's own site is
  // refused like a foreign site.
  const Case cases[] = {
      {"a tag with a universal link", heldTag, "https://murvi.example/profile/T1", ""},
      {"a tag with the app's scheme", heldTag, "murvi://", ""},
      {"a tag with another site's link", heldTag, "https://shop.example/nfc",
       "holds a link Murvi does not open: https://shop.example/nfc."},
      {"a tag with a link of a subdomain", heldTag, "https://tags.murvi.example/nfc",
       "holds a link Murvi does not open: https://tags.murvi.example/nfc."},
      {"a tag with a plain http link", heldTag, "http://murvi.example/profile/T2",
       "holds a link Murvi does not open: http://murvi.example/profile/T2."},
      {"a typed code in capitals", typed, "HTTPS://MURVI.EXAMPLE/navigate/C1", ""},
      {"a typed code that is no link", typed, "BOOK-42",
       "No scanner is open: nothing read the code."},
      {"a photographed code", photographed, "https://murvi.example/profile/P1", ""},
      {"a photographed code of another site", photographed, "https://shop.example/p",
       "No scanner is open: nothing read the image."},
  };
  for (const auto& c : cases) {
    auto reply = c.show(c.link);
    if (c.refusal.empty()) {
      EXPECT_TRUE(reply.ok) << c.what << ": " << reply.message;
      // The link comes back as it was shown: the code typed in capitals matches the app's site,
      // yet is handed over in capitals.
      EXPECT_EQ(reply.link, c.link) << c.what;
      EXPECT_TRUE(waitForLine("Link: " + c.link)) << c.what;
    } else {
      EXPECT_FALSE(reply.ok) << c.what;
      // Compared as a part of the message. For tags the expected text starts at "holds", since the
      // test does not choose the identifiers of the tags it writes.
      EXPECT_NE(reply.message.find(c.refusal), std::string::npos)
          << c.what << ": " << reply.message;
      EXPECT_FALSE(treeContainsText(phone.host().frame().tree, "Link: " + c.link)) << c.what;
    }
  }

  // The phone opens the app for its link when it does not run.
  phone.host().quitApp();
  auto launched = heldTag("https://murvi.example/navigate/L1");
  EXPECT_TRUE(launched.ok) << launched.message;
  EXPECT_TRUE(waitForLine("Link: https://murvi.example/navigate/L1"));
}

TEST_F(SystemServicesTest, ATagNeverSeenBeforeIsABlankTagTheReaderReadsByItsIdentifier) {
  press("readTag", "");
  ASSERT_TRUE(test::eventually([&] { return phone.host().nfcReader().open; }));
  // Nothing wrote this tag before: holding an unknown identifier is enough to put it on the shelf,
  // where the list below finds it as the single entry.
  ASSERT_TRUE(phone.host().holdNfcTag("0455AA").ok);
  EXPECT_TRUE(waitForLine("Tag: 0455AA (no link)"));
  auto stored = TagShelf::list();
  // An ASSERT, since the next line reads the first entry.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["content"], "blank");
}

TEST_F(SystemServicesTest, TheCameraHandsTheOpenScannerATypedCodeOrTheCodeInAnImage) {
  // Tried before the app opens its scanner, to show that a code is refused and not kept for later:
  // the first code the app reports below is another one.
  auto closed = phone.host().scanCode("too early");
  EXPECT_FALSE(closed.ok);
  EXPECT_EQ(closed.message, "No scanner is open: nothing read the code.");

  press("scanCode", "");
  ASSERT_TRUE(test::eventually([&] { return phone.host().scanner().presented; }));
  EXPECT_EQ(phone.host().scanner().settings["codeTypes"], Json::array({"qr"}));

  // 40 by 40 pixels at one byte each make the 1600 bytes, all white: a valid image with nothing in
  // it to read.
  codes::GrayImage white{40, 40, std::vector<std::uint8_t>(1600, 255)};
  struct Case {
    const char* what;
    platform::foundation::Data file;
    const char* message;
  };
  // Three different failures: an image that decodes but shows no code, a GIF signature with no
  // picture behind it, and no bytes at all. The second is refused although GIF is among the
  // formats the message names.
  const Case refused[] = {
      {"no code", codes::encodePNG(white), "The camera finds no code it reads in the image."},
      {"not an image",
       {'G', 'I', 'F', '8', '9', 'a'},
       "Not an image this camera reads (PNG, JPEG, GIF or BMP)."},
      {"empty", {}, "The image is empty."},
  };
  // A refusal leaves the scanner open: the good image after this loop is read without pressing the
  // button again.
  for (const auto& c : refused) {
    auto reply = phone.host().scanImage(c.file);
    EXPECT_FALSE(reply.ok) << c.what;
    EXPECT_EQ(reply.message, c.message) << c.what;
  }

  auto qr = codes::generateQRCode("murvi-code-42", codes::QRErrorCorrection::M, 4);
  ASSERT_TRUE(qr);
  auto seen = phone.host().scanImage(codes::encodePNG(qr->image));
  EXPECT_TRUE(seen.ok) << seen.message;
  EXPECT_TRUE(waitForLine("Code: murvi-code-42"));
  // Waits until the first scanner is gone. Otherwise the check after the next press could see the
  // old one still presented and the typed code could arrive too early.
  EXPECT_TRUE(test::eventually([&] { return !phone.host().scanner().presented; }))
      << "the app dismissed its scanner";

  press("scanCode", "");
  ASSERT_TRUE(test::eventually([&] { return phone.host().scanner().presented; }));
  EXPECT_TRUE(phone.host().scanCode("typed by hand").ok);
  EXPECT_TRUE(waitForLine("Code: typed by hand"));
}

// An image whose decoding stops the decoder (stood in by MURVI_TEST_DECODER_FAULT: an
// assertion inside the barcode library) is answered on the camera panel, and the phone goes on
// serving: its page, and the next image.
TEST_F(SystemServicesTest, AnImageThatCrashesTheDecoderIsAnsweredAndThePhoneKeepsServing) {
  // Serves the same host that `phone` drives, so a press on the fixture and an upload to the page
  // act on one device. Port 0 lets the system pick a free port, which is why client and Origin are
  // built after the start.
  WebServer page(phone.host());
  ASSERT_TRUE(page.start(0));
  httplib::Client client("127.0.0.1", page.port());
  client.set_read_timeout(60, 0);
  // The page's own address as Origin, since the server refuses requests that name another one.
  const httplib::Headers own = {{"Origin", "http://127.0.0.1:" + std::to_string(page.port())}};
  // Sends the image as the page does: a PNG in Base64 inside a JSON body.
  auto upload = [&](const std::string& text) {
    auto qr = codes::generateQRCode(text, codes::QRErrorCorrection::M, 4);
    Json body{{"image", platform::foundation::base64Encode(codes::encodePNG(qr->image))}};
    return client.Post("/api/scan", own, body.dump(), "application/json");
  };
  press("scanCode", "");
  ASSERT_TRUE(test::eventually([&] { return phone.host().scanner().presented; }));
  {
    ::setenv("MURVI_TEST_DECODER_FAULT", "abort", 1);
    // The variable is set around this one request and removed before the ASSERT, which would
    // otherwise leave the test with the fault still on for later decoding.
    auto crashed = upload("murvi-code-crash");
    ::unsetenv("MURVI_TEST_DECODER_FAULT");
    ASSERT_TRUE(crashed) << "the phone did not answer";
    // The same kind of answer as for an image without a code, a 409 with a reason, rather than a
    // dropped connection.
    EXPECT_EQ(crashed->status, 409);
    EXPECT_EQ(Json::parse(crashed->body).value("error", ""),
              "The camera could not read the image.");
  }
  auto state = client.Get("/api/state", own);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  // The scanner opened before the crash is still waiting: this image reaches the app without
  // another press.
  auto next = upload("murvi-code-after");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200) << next->body;
  EXPECT_TRUE(waitForLine("Code: murvi-code-after"));
}

TEST_F(SystemServicesTest, ANotificationTheAppScheduledIsDeliveredOnceWhenDue) {
  press("remind", "Reminder set");
  // One second short of the reminder's 60: 59 delivers nothing, and one more makes it due.
  EXPECT_TRUE(phone.advance(59).notifications.empty());
  auto due = phone.advance(1);
  ASSERT_EQ(due.notifications.size(), 1u);
  EXPECT_EQ(due.notifications[0].identifier, "fixture-reminder");
  EXPECT_EQ(due.notifications[0].content.title, "Time is up");
  // An hour more brings nothing, so the reminder does not repeat.
  EXPECT_TRUE(phone.advance(3600).notifications.empty());
}

TEST_F(SystemServicesTest, ADueBackgroundTaskLaunchesTheAppInTheBackgroundOnce) {
  press("scheduleTask", "Task submitted");
  // The app is quit first, so that the process seen later can only have been started for the task.
  phone.host().quitApp();

  // 599 seconds leave the task undue and the app not running; the 600th starts it.
  EXPECT_TRUE(phone.advance(599).backgroundTasks.empty());
  EXPECT_FALSE(phone.host().appRunning());
  auto due = phone.advance(1);
  EXPECT_EQ(due.backgroundTasks, std::vector<std::string>{"com.example.fixture.task"});
  auto ran = waitForLine("Task ran: com.example.fixture.task");
  ASSERT_TRUE(ran);
  // Both checks read the one frame that shows the task ran: the app heard "background" and at that
  // point had not been active.
  EXPECT_TRUE(treeContainsText(ran->tree, "Phase: background"));
  EXPECT_FALSE(treeContainsText(ran->tree, "Phase: active"));
  EXPECT_TRUE(phone.advance(3600).backgroundTasks.empty()) << "the app took the request";

  ASSERT_TRUE(phone.launchApp());
  EXPECT_TRUE(waitForLine("Phase: active")) << "opening the app brings it to the foreground";
  // The launch in SetUp and the one for the task make two. The launchApp above raised the running
  // process instead of starting a third.
  EXPECT_EQ(phone.host().launchCount(), 2);
}

// The scene phases the app heard, in order, as the fixture lists them.
void collectPhases(const platform::foundation::Json& tree, std::vector<std::string>& out) {
  // Walks the tree depth first and appends to `out` in the order met. "Phase: " is seven
  // characters, so "Phase: active" gives "active". Numbers, booleans and null are passed over.
  if (tree.is_string()) {
    const auto& text = tree.get_ref<const std::string&>();
    if (text.rfind("Phase: ", 0) == 0) out.push_back(text.substr(7));
  } else if (tree.is_object() || tree.is_array()) {
    for (const auto& item : tree) collectPhases(item, out);
  }
}

// The app switcher makes the app inactive and active again from its card, or sends it home
// through inactive; the page reads the phase from the state to redact the screen.
TEST_F(SystemServicesTest, TheAppSwitcherMakesTheAppInactiveThenActiveOrSendsItToTheBackground) {
  // `phase` is what the host states now, `heard` is the history the app drew. The test checks
  // both, as the host could change its own record without the app being told.
  auto phase = [&] { return phone.host().state()["app"].value("scenePhase", "?"); };
  // Succeeds when a frame lists exactly these phases, so an extra or repeated phase fails like a
  // missing one.
  auto heard = [&](std::vector<std::string> phases) {
    std::vector<std::string> got;
    return phone.host().waitForFrame(
               [&](const FrameSnapshot& f) {
                 // The predicate runs again for each frame it is offered; without clearing, the
                 // phases of one frame would be added to those of the last.
                 got.clear();
                 collectPhases(f.tree, got);
                 return got == phases;
               },
               30) != std::nullopt;
  };
  EXPECT_EQ(phase(), "active");
  EXPECT_FALSE(phone.host().setScenePhase("asleep").ok);

  ASSERT_TRUE(phone.host().setScenePhase("inactive").ok);
  EXPECT_EQ(phase(), "inactive");
  // Asking for the phase the app is already in succeeds but tells it nothing new: the list below
  // has a single "inactive".
  EXPECT_TRUE(phone.host().setScenePhase("inactive").ok);
  ASSERT_TRUE(phone.host().setScenePhase("active").ok);
  EXPECT_EQ(phase(), "active");
  EXPECT_TRUE(heard({"active", "inactive", "active"}));

  // One request, two phases heard: the app passes through "inactive" on its way to "background".
  ASSERT_TRUE(phone.host().setScenePhase("background").ok);
  EXPECT_EQ(phase(), "background");
  EXPECT_TRUE(heard({"active", "inactive", "active", "inactive", "background"}));
  EXPECT_FALSE(phone.host().setScenePhase("inactive").ok) << "no card for an app in the background";

  // The way back from the background is direct, with no "inactive" in between.
  ASSERT_TRUE(phone.host().setScenePhase("active").ok);
  EXPECT_EQ(phase(), "active");
  EXPECT_TRUE(heard({"active", "inactive", "active", "inactive", "background", "active"}));
}

TEST_F(SystemServicesTest, AQuickActionLaunchesTheAppWithTheItemsUserInfoAndSaysWhetherItWasTaken) {
  // The app itself provides the three items after its launch, so they may come later than its
  // first screen.
  ASSERT_TRUE(test::eventually([&] { return phone.host().shortcutItems().size() == 3; }));
  EXPECT_EQ(phone.host().shortcutItems()[1].localizedTitle, "Start Deep Work");
  phone.host().quitApp();

  // Index 1 is the second item. The app was quit, so this choice has to start it, and the reply's
  // message is the item's title.
  auto chosen = phone.host().performQuickAction(1);
  EXPECT_TRUE(chosen.ok) << chosen.message;
  EXPECT_EQ(chosen.message, "Start Deep Work");
  EXPECT_TRUE(waitForLine(R"(Quick action: com.example.fixture.start {"profileId":"B2"})"));
  // The app runs now but declines this item, which gives a different failure from index 3, one
  // past the last of the three.
  auto refused = phone.host().performQuickAction(2);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message,
            "device_test_system_app_fixture did not take the quick action Old Action.");
  auto missing = phone.host().performQuickAction(3);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message, "There is no such quick action.");

  // The system keeps them for the next start of the phone, before the app runs again.
  DeviceHostOptions again;
  again.binDir = MURVI_BIN_DIR;
  again.appProgram = "device_test_system_app_fixture";
  // This host never launches an app, so its items can come only from what the device stored.
  EXPECT_EQ(DeviceHost(again).shortcutItems(), phone.host().shortcutItems());
}

TEST_F(SystemServicesTest,
       WithNoOneToAskThePurchaseSheetIsAnsweredAsTheDeviceIsSetAndNoRatingShows) {
  press("buyTip", "Purchase: bought tip_developer_support");
  // Loads, changes one field and saves, so the other settings stay. The running phone follows the
  // saved outcome at the next purchase without a restart.
  auto configuration = platform::store::StoreConfiguration::load();
  configuration.purchaseOutcome = "cancelled";
  configuration.save();
  press("buyTip", "Purchase: cancelled by the user");
  // One entry for two presses: the cancelled purchase left none.
  EXPECT_EQ(platform::store::TransactionLedger::all().size(), 1u);
  press("askReview", "Review asked");
  EXPECT_TRUE(phone.host().pendingPrompts().empty());
}

class SystemSheetsTest : public SystemServicesTest {
 protected:
  SystemSheetsTest() : SystemServicesTest(true) {}
  // Waits until the host shows exactly the prompt `kind`.
  bool shows(const std::string& kind) {
    // Compares the whole list, so another prompt showing beside this one fails too.
    return test::eventually(
        [&] { return phone.host().pendingPrompts() == std::vector<std::string>{kind}; });
  }
};

TEST_F(SystemSheetsTest, APurchaseWaitsForTheUsersAnswerOnTheSheetAndBuysOnlyWhenConfirmed) {
  press("buyTip", "");
  ASSERT_TRUE(shows("purchase"));
  auto sheet = phone.host().state()["purchaseSheet"];
  EXPECT_EQ(sheet["displayName"], "Small Tip");
  EXPECT_EQ(sheet["displayPrice"], "$0.99");
  // The sequence is noted before the tick, so the frame waited for was drawn afterwards. It shows
  // that the app goes on drawing while its purchase is unanswered.
  auto before = phone.host().frame().sequence;
  phone.tick();
  auto waiting = phone.waitForNewFrame(before);
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(treeContainsText(waiting->tree, "Purchase:")) << "no answer yet";
  EXPECT_TRUE(platform::store::TransactionLedger::all().empty());

  EXPECT_TRUE(phone.host().answerPrompt("purchase", false).ok);
  EXPECT_TRUE(phone.host().pendingPrompts().empty());
  // Once answered, the sheet's entry leaves the state altogether.
  EXPECT_FALSE(phone.host().state().contains("purchaseSheet"));
  EXPECT_TRUE(waitForLine("Purchase: cancelled by the user"));
  EXPECT_TRUE(platform::store::TransactionLedger::all().empty()) << "nothing bought";
  EXPECT_FALSE(phone.host().answerPrompt("purchase", true).ok) << "no sheet left to answer";

  // A second request after the cancelled one puts up a new sheet, and confirming that one makes
  // the first ledger entry.
  press("buyTip", "");
  ASSERT_TRUE(shows("purchase"));
  EXPECT_TRUE(phone.host().answerPrompt("purchase", true).ok);
  EXPECT_TRUE(waitForLine("Purchase: bought tip_developer_support"));
  auto bought = platform::store::TransactionLedger::all();
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].state, "purchased");
}

TEST_F(SystemSheetsTest, AReviewRequestShowsTheRatingSheetUntilTheUserRatesOrDismissesIt) {
  press("askReview", "Review asked");
  ASSERT_TRUE(shows("review"));
  // The nearest values outside one to five. Neither counts as an answer, so the sheet is still
  // pending after the loop.
  for (int stars : {0, 6}) {
    auto refused = phone.host().answerPrompt("review", true, stars);
    EXPECT_FALSE(refused.ok) << stars;
    EXPECT_EQ(refused.message, "A rating is one to five stars.");
  }
  EXPECT_EQ(phone.host().pendingPrompts(), std::vector<std::string>{"review"});
  EXPECT_TRUE(phone.host().answerPrompt("review", true, 4).ok);
  EXPECT_TRUE(phone.host().pendingPrompts().empty());

  // No wait for the line here, as the first request may have left it on the screen; the prompt is
  // the sign of the new request.
  press("askReview", "");
  ASSERT_TRUE(shows("review"));
  // Dismissing needs no number of stars.
  EXPECT_TRUE(phone.host().answerPrompt("review", false).ok);
  EXPECT_TRUE(phone.host().pendingPrompts().empty());
}

}  // namespace
}  // namespace murvi::device
