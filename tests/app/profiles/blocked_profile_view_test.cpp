/*
 * Exercises the profile editor from opening to closing: naming, password lock, running sessions,
 * tag writing, schedules, duplicating, deleting and the start-settings sheet. The editor is shown
 * inside a host, so a test can tell whether a save or deletion closed it or left it open with an
 * alert. Stored state is checked beside the screen, because a failed operation must leave both as
 * they were. Failures are provoked with database triggers that are dropped again before the retry.
 * Many steps need a settle call before the screen is read.
 */
#include "app/profiles/blocked_profile_view.h"

#include <chrono>
#include <thread>

#include "app/profiles/profile_actions.h"
#include "app/unlock/nfc_writer.h"
#include "core/model/physical_unblock_item.h"
#include "platform/foundation/log.h"
#include "platform/screentime/device_activity_center.h"
#include "tests/app/profiles/profile_screen_fixture.h"

namespace murvi::testing {
namespace {

class BlockedProfileViewTest : public ProfileScreenTest {
 protected:
  ui::Inspector& showEditor(const BlockedProfiles::Ptr& profile) {
    // The explicit this is needed: inside its own initializer the name context already means the
    // new local variable. The lambda below then captures a plain pointer by value.
    auto* context = &this->context();
    // The home screen lends the insights screen; a stand-in names the profile here.
    auto insights = [](const BlockedProfiles::Ptr& p) {
      return ui::Text("Insights of " + p->name()).identifier("insightsStandIn");
    };
    // The profile, context and insights are captured by value because the host keeps the closure
    // after this method has returned. A null profile opens the editor for a new one.
    auto& ui = show(ui::embed(SheetHost{[context, profile, insights] {
      return BlockedProfileView{context, profile, insights}.view();
    }}));
    return ui;
  }
  // The editor's identifier disappears when it closes, which is how the tests tell a completed
  // save or deletion from a refused one.
  bool isOpen() { return inspector->hasIdentifier("profileEditor"); }
  bool hasAction(const std::string& id) { return inspector->hasIdentifier("profileAction" + id); }
  bool sectionsDisabled() { return inspector->findIdentifier("profileFormSections").isDisabled(); }
  // Looked up anew on each use, so the enabled state is read from the current screen.
  ui::NodeRef saveButton() { return inspector->findIdentifier("profileSave"); }

  // Types the password into the unlock sheet and waits for the check to answer.
  void unlockWith(const std::string& password) {
    inspector->findIdentifier("profileActionUnlock").tap();
    auto sheet = inspector->presentation("Sheet");
    sheet.findIdentifier("profilePassword").type(password);
    sheet.findIdentifier("profilePasswordSubmit").tap();
    // The answer does not come within the tap, so the screen is polled every 10 ms. The wait ends
    // when the submit button is gone (accepted), when an error appears (refused) or after 30
    // seconds. Running out of time is not reported here; the caller's next expectation has to
    // catch it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (inspector->hasIdentifier("profilePasswordSubmit") &&
           !inspector->hasIdentifier("profilePasswordError") &&
           std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      inspector->settle();
    }
  }

  // The new phase has to be in the environment before the invalidation, and settling lets the
  // editor react before the caller looks at it.
  void setScenePhase(ui::ScenePhase phase) {
    runtime->environment().set(ui::env::scenePhase, phase);
    runtime->invalidate();
    inspector->settle();
  }

  // Takes the end of the identifier, so "Delete" taps profileActionDelete.
  void tapMenu(const std::string& action) {
    inspector->findIdentifier("profileAction" + action).tap();
    inspector->settle();
  }
};

TEST_F(BlockedProfileViewTest, ANewProfileHasNoLockNorActionsAndIsCreatedBySaving) {
  auto& ui = showEditor(nullptr);
  EXPECT_TRUE(navigationTitle() == "New Profile");
  EXPECT_FALSE(ui.hasIdentifier("profileActionsMenu"));
  EXPECT_FALSE(ui.hasIdentifier("profileViewInsights"));
  // The label may sit in the button's properties or in a modifier; the modifier's value serves as
  // the default when the property is absent.
  EXPECT_EQ(
      saveButton().props().value("accessibilityLabel",
                                 saveButton().modifier("accessibilityLabel").value("label", "")),
      "Create");
  EXPECT_TRUE(saveButton().isDisabled()) << "no name yet";
  // Only an empty field disables the button. Three spaces enable it, and whether such a name is
  // acceptable is settled when saving.
  ui.findIdentifier("profileName").type("   ");
  ui.settle();
  EXPECT_FALSE(saveButton().isDisabled()) << "spaces enable it; the save decides";
  ui.findIdentifier("profileName").type("Deep Work");
  saveButton().tap();
  ui.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Deep Work"});
}

// A name has at most 100 characters: the field says so once the typed name is longer, and the
// save refuses it with the reason. Control and text-direction characters are not stored.
TEST_F(BlockedProfileViewTest, ANameIsBoundedAndItsInvisibleControlCharactersAreNotStored) {
  auto& ui = showEditor(nullptr);
  // Both sides of the limit are tried: 100 characters show no problem, 101 do, and the message
  // gives the actual length.
  ui.findIdentifier("profileName").type(std::string(100, 'a'));
  ui.settle();
  EXPECT_FALSE(ui.hasIdentifier("profileNameProblem")) << "100 characters are a name";
  ui.findIdentifier("profileName").type(std::string(101, 'a'));
  ui.settle();
  const std::string reason = "A profile name has at most 100 characters; this one has 101.";
  EXPECT_EQ(ui.findIdentifier("profileNameProblem").text(), reason);
  saveButton().tap();
  ui.settle();
  // The refused save repeats the reason already shown under the field, and nothing is stored.
  auto alert = ui.presentation("Alert").findKind("AlertContent").props();
  EXPECT_EQ(alert["message"], reason);
  EXPECT_TRUE(storedNames().empty());

  // Opens a fresh editor, so the overlong name from above plays no part in the second half.
  auto& again = showEditor(nullptr);
  // An escape sequence, a right-to-left override and a line break, as pasted.
  again.findIdentifier("profileName").type("Deep\x1B[31m\xE2\x80\xAEkroW\nNow");
  saveButton().tap();
  again.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Deep[31mkroW Now"});
}

// A name of zero-width and control characters would be stored as a name nobody sees.
TEST_F(BlockedProfileViewTest, ANameWithNothingVisibleIsRefused) {
  auto& ui = showEditor(nullptr);
  // A zero-width space, a zero-width joiner and a bell character: the field is not empty, yet the
  // name is treated as missing.
  ui.findIdentifier("profileName").type("\xE2\x80\x8B\xE2\x80\x8D\x07");
  ui.settle();
  EXPECT_EQ(ui.findIdentifier("profileNameProblem").text(), "Name your profile.");
  saveButton().tap();
  ui.settle();
  auto alert = ui.presentation("Alert").findKind("AlertContent").props();
  EXPECT_EQ(alert["message"], "Name your profile.");
  EXPECT_TRUE(storedNames().empty());
}

// A name stored before names were bounded still opens, shows, and stays while other fields are
// saved; a new name of that length is refused.
TEST_F(BlockedProfileViewTest, ALongerNameStoredBeforeKeepsWorking) {
  const std::string longName(300, 'w');
  auto profile = addProfile(longName);
  auto& ui = showEditor(profile);
  EXPECT_EQ(ui.findIdentifier("profileName").props().value("text", ""), longName);
  // Changes a different field, so the save has something to store while the 300-character name
  // stays untouched.
  ui.findLabel("Allow Only Selected Apps").setOn(true);
  saveButton().tap();
  ui.settle();
  EXPECT_FALSE(isOpen()) << "saved with the name it had";
  EXPECT_EQ(storedNames(), std::vector<std::string>{longName});
  EXPECT_TRUE(BlockedProfiles::fetchProfiles(context())[0]->enableAllowMode());

  auto& renamed = showEditor(profile);
  // The exception covers only the unchanged name. One more character makes 301 and brings the
  // limit of 100 back, so the editor stays open and the old name remains stored.
  renamed.findIdentifier("profileName").type(longName + "!");
  saveButton().tap();
  renamed.settle();
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(storedNames(), std::vector<std::string>{longName});
}

TEST_F(BlockedProfileViewTest, WhileAnySessionRunsEditingIsRefused) {
  auto edited = addProfile("Work", 0);
  auto running = addProfile("Gym", 1);
  // The session belongs to Gym, not to the profile being edited, which shows that a session of
  // either blocks the editor.
  startSession(running);
  auto& ui = showEditor(edited);
  EXPECT_TRUE(ui.hasIdentifier("profileSessionBanner"));
  EXPECT_TRUE(ui.hasText("A session is active. Stop it before editing this profile."));
  EXPECT_FALSE(ui.hasIdentifier("profileSave"));
  EXPECT_FALSE(ui.hasIdentifier("profileActionsMenu"));
  EXPECT_TRUE(ui.findIdentifier("profileName").isDisabled());
  ui.findIdentifier("profileViewInsights").tap();
  EXPECT_EQ(ui.findIdentifier("insightsStandIn").text(), "Insights of Work")
      << "insights stay available during a session";
}

TEST_F(BlockedProfileViewTest, ALockedProfileOpensLockedAndOffersOnlyTheUnlock) {
  auto locked = addLockedProfile("Locked");
  auto& ui = showEditor(locked);
  EXPECT_TRUE(sectionsDisabled());
  EXPECT_TRUE(saveButton().isDisabled());
  EXPECT_TRUE(hasAction("Unlock"));
  EXPECT_FALSE(hasAction("ChangePassword"));
  EXPECT_FALSE(hasAction("RemovePassword"));
  EXPECT_FALSE(hasAction("Protect"));
  // Duplicate and Delete stay visible but disabled while locked, whereas the password actions
  // other than Unlock are left out altogether. The QR action remains usable.
  EXPECT_TRUE(ui.findIdentifier("profileActionDuplicate").isDisabled());
  EXPECT_TRUE(ui.findIdentifier("profileActionDelete").isDisabled());
  EXPECT_FALSE(ui.findIdentifier("profileActionQr").isDisabled());
}

TEST_F(BlockedProfileViewTest, TheRightPasswordUnlocksAndTheBackgroundLocksAgain) {
  auto locked = addLockedProfile("Locked");
  auto& ui = showEditor(locked);
  // A wrong password keeps the sheet open with its error, so the test has to dismiss it before it
  // can start another attempt.
  unlockWith("wrong");
  EXPECT_TRUE(ui.hasText("That password doesn\u2019t match. Try again."));
  ui.presentation("Sheet").dismiss();
  EXPECT_TRUE(sectionsDisabled());

  unlockWith("secret");
  EXPECT_FALSE(sectionsDisabled());
  EXPECT_FALSE(saveButton().isDisabled());
  EXPECT_TRUE(hasAction("ChangePassword"));
  EXPECT_TRUE(hasAction("RemovePassword"));

  // The unlock must not outlive a trip to the background. The check comes after the return to the
  // foreground, where the sections would be editable again if the unlock had been kept.
  setScenePhase(ui::ScenePhase::background);
  setScenePhase(ui::ScenePhase::active);
  EXPECT_TRUE(sectionsDisabled()) << "back in the foreground the profile is locked again";

  // The password is nowhere in the log.
  for (const auto& entry : foundation::readLog()) {
    EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
  }
}

TEST_F(BlockedProfileViewTest, ASessionStartingClosesEverythingAndDropsTheUnlock) {
  auto locked = addLockedProfile("Locked", 0);
  auto other = addProfile("Other", 1);
  auto& ui = showEditor(locked);
  unlockWith("secret");
  // Asserted rather than expected: if the unlock had failed, the final check for disabled sections
  // would pass without proving anything.
  ASSERT_FALSE(sectionsDisabled());
  // Opens the strategy picker so that there is a sheet for the starting session to close.
  ui.findIdentifier("chooseStrategy").tap();
  ui.settle();
  ASSERT_TRUE(isPresented("Sheet"));

  startSession(other);
  ui.settle();
  EXPECT_FALSE(isPresented("Sheet")) << "the picker closed";
  EXPECT_FALSE(isPresented("Alert"));
  // A running session refuses editing by itself. Only after it has stopped do disabled sections
  // prove that the earlier unlock was dropped.
  strategy.stopBlocking(context());
  ui.settle();
  EXPECT_TRUE(sectionsDisabled()) << "the authorization is gone";
}

TEST_F(BlockedProfileViewTest, RemovingThePasswordLeavesTheProfileOpenAndAFailedSaveKeepsIt) {
  auto locked = addLockedProfile("Locked");
  auto& ui = showEditor(locked);
  unlockWith("secret");

  // Makes each update of the table abort, so removing the password fails when it is saved.
  container->database().exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON \"BlockedProfiles\" "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  tapMenu("RemovePassword");
  EXPECT_EQ(alertTitle(), "Remove Password?");
  ui.findIdentifier("profileRemovePasswordConfirm").tap();
  ui.settle();
  EXPECT_EQ(alertTitle(), "Error");
  // Read from the profile object in memory: the failed save must also put the credential back
  // there, not just leave the stored row alone.
  EXPECT_EQ(locked->editLockCredential(), kSecretCredential) << "still protected";
  ui.findIdentifier("profileErrorOk").tap();

  // The same steps succeed once updates are possible again, so the earlier failure left nothing
  // behind that blocks a retry.
  container->database().exec("DROP TRIGGER refuse");
  tapMenu("RemovePassword");
  ui.findIdentifier("profileRemovePasswordConfirm").tap();
  ui.settle();
  EXPECT_EQ(locked->editLockCredential(), std::nullopt);
  // Without a credential the menu offers Protect, and the sections stay editable without another
  // unlock.
  EXPECT_TRUE(hasAction("Protect"));
  EXPECT_FALSE(sectionsDisabled());
}

TEST_F(BlockedProfileViewTest, WritingTheLinkWarnsFirstWhenTheProfileHasAnNFCUnlock) {
  auto plain = addProfile("Plain");
  auto& ui = showEditor(plain);
  tapMenu("WriteTag");
  EXPECT_FALSE(isPresented("Sheet")) << "no warning without NFC unlock items";
  const auto link = BlockedProfileView::profileLink(*plain);
  EXPECT_EQ(link, "https://murvi.example/profile/" + plain->id().uuidString());
  // Either a link waiting to be written or an error message counts as a started write, so the
  // check does not depend on the write being able to go ahead.
  EXPECT_TRUE(nfcWriter.urlToWrite == link || nfcWriter.errorMessage) << "the write began";

  PhysicalUnblockItem tag;
  tag.name = "Desk";
  tag.type = PhysicalUnblockItem::PhysicalUnblockType::nfc;
  tag.codeValue = "04A1B2";
  // Sets an NFC unlock item on the profile the open editor is showing; from here on the same menu
  // action must ask first.
  plain->setPhysicalUnblockItems(std::vector<PhysicalUnblockItem>{tag});
  // Clears what the first write left behind. Otherwise the later checks for no write would see the
  // old link or message.
  nfcWriter.urlToWrite = std::nullopt;
  nfcWriter.errorMessage = std::nullopt;
  ui.settle();
  tapMenu("WriteTag");
  ASSERT_TRUE(isPresented("Sheet"));
  ui.findIdentifier("nfcWriteNeverMind").tap();
  ui.settle();
  EXPECT_FALSE(isPresented("Sheet"));
  EXPECT_FALSE(nfcWriter.urlToWrite || nfcWriter.errorMessage) << "cancel writes nothing";

  tapMenu("WriteTag");
  ui.findIdentifier("nfcWriteContinue").tap();
  ui.settle();
  // Continue does not write at once. Nothing may have begun until the test clock moves on by 0.3
  // seconds, so starting the write inside the tap would fail here.
  EXPECT_FALSE(nfcWriter.urlToWrite || nfcWriter.errorMessage) << "not yet";
  foundation::Clock::advance(0.3);
  ui.settle();
  EXPECT_TRUE(nfcWriter.urlToWrite == link || nfcWriter.errorMessage);
}

TEST_F(BlockedProfileViewTest, AScheduleTheSystemRefusesIsToldBeforeTheEditorCloses) {
  auto mornings = addProfile("Mornings");
  // Ten minutes: shorter than the system monitors.
  mornings->setSchedule(BlockedProfileSchedule{{Weekday::monday}, 9, 0, 9, 10});
  context().save();
  auto& ui = showEditor(mornings);
  // The profile itself is stored by this tap; only the schedule fails. The editor waits for the
  // alert to be acknowledged, since closing straight away would take the message with it.
  saveButton().tap();
  ui.settle();
  ASSERT_TRUE(isOpen()) << "the user has not been told yet";
  auto alert = ui.presentation("Alert").findKind("AlertContent").props();
  EXPECT_EQ(alert["title"], "Schedule Not Set");
  EXPECT_NE(alert["message"].get<std::string>().find(
                "The profile was saved, but its schedule could not be set"),
            std::string::npos);
  // Acknowledging the alert closes the editor without a second save, and the profile is still
  // stored.
  ui.presentation("Alert").findIdentifier("profileScheduleOk").tap();
  ui.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Mornings"});
}

TEST_F(BlockedProfileViewTest, DuplicatingStoresATrimmedCopyAndRegistersItsSchedule) {
  auto work = addProfile("Work");
  // Eight hours on Mondays, from 9:00 to 17:00, which the system accepts, so the copy's schedule
  // can be registered.
  auto schedule = BlockedProfileSchedule{{Weekday::monday}, 9, 0, 17, 0};
  work->setSchedule(schedule);
  context().save();
  auto& ui = showEditor(work);
  tapMenu("Duplicate");
  auto prompt = ui.presentation("Alert");
  // The prompt starts with the original name followed by " Copy".
  EXPECT_EQ(prompt.findKind("TextField").props().value("text", ""), "Work Copy");

  // A name of spaces only trims to nothing, so Create stores no copy and the prompt has to be
  // opened again for the next try.
  prompt.findKind("TextField").type("   ");
  prompt.findText("Create").tap();
  ui.settle();
  EXPECT_EQ(storedNames().size(), 1u) << "a blank name does nothing";

  tapMenu("Duplicate");
  // The outer spaces are removed and the inner one kept: the copy is stored as "Work 2".
  ui.presentation("Alert").findKind("TextField").type("  Work 2  ");
  ui.presentation("Alert").findText("Create").tap();
  ui.settle();
  auto profiles = BlockedProfiles::fetchProfiles(context());
  // Asserted so that profiles[1] below is certain to exist and to be the copy.
  ASSERT_EQ(storedNames(), (std::vector<std::string>{"Work", "Work 2"}));
  EXPECT_TRUE(isOpen()) << "the screen stays on the edited profile";
  bool registered = false;
  // An activity carries its profile's identifier as its name. Looking for the copy's identifier
  // shows that duplicating registers the schedule without the copy being opened or saved in the
  // editor.
  for (const auto& name : platform::screentime::DeviceActivityCenter().activities())
    registered = registered || name.rawValue == profiles[1]->id().uuidString();
  EXPECT_TRUE(registered);
}

TEST_F(BlockedProfileViewTest, DeletingClosesOnlyOnceTheDeletionIsSaved) {
  auto work = addProfile("Work");
  auto& ui = showEditor(work);
  // The deletion fails when it is saved, so the editor must stay open and show the error instead
  // of closing on an unfinished deletion.
  container->database().exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON \"BlockedProfiles\" "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  tapMenu("Delete");
  EXPECT_EQ(alertTitle(), "Delete Profile");
  ui.findIdentifier("profileDeleteConfirm").tap();
  ui.settle();
  EXPECT_EQ(alertTitle(), "Error");
  EXPECT_TRUE(isOpen());
  ui.findIdentifier("profileErrorOk").tap();
  container->database().exec("DROP TRIGGER refuse");
  // A deletion left pending in the context would be carried out by this save now that the trigger
  // is gone; Work must still be there.
  context().save();
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Work"}) << "a later save keeps it";

  // The retry goes through, and only now does the editor close.
  tapMenu("Delete");
  ui.findIdentifier("profileDeleteConfirm").tap();
  ui.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_TRUE(storedNames().empty());
}

TEST_F(BlockedProfileViewTest, PasswordSheetsOfOneProfileDifferByMode) {
  auto work = addProfile("Work");
  // The identifier joins the profile's identifier and the mode. With the profile's alone, the
  // unlock and change sheets could not be told apart.
  ProfilePasswordDestination unlock{work, ProfilePasswordMode::unlock};
  ProfilePasswordDestination change{work, ProfilePasswordMode::change};
  EXPECT_EQ(unlock.id(), work->id().uuidString() + "-unlock");
  EXPECT_NE(unlock.id(), change.id());
}

// The start-settings sheet the editor presents opens as tall as its content; until that height
// is known it offers the detents of its kind: the temporary-access settings large only, the
// timer and pause lengths medium and large.
TEST_F(BlockedProfileViewTest, TheStartSettingsSheetFallsBackToTheDetentsOfItsKind) {
  // Converted to JSON because the sheet's properties are read back in that form.
  const auto large = ui::Json(ui::Detent::large());
  const auto medium = ui::Json(ui::Detent::medium());
  const std::pair<const char*, ui::Json> cases[] = {
      {"NFCSoftUnblockBlockingStrategy", ui::Json::array({large})},
      {"QRSoftUnblockBlockingStrategy", ui::Json::array({large})},
      {"NFCTimerBlockingStrategy", ui::Json::array({medium, large})},
      {"QRTimerBlockingStrategy", ui::Json::array({medium, large})},
      {"ShortcutTimerBlockingStrategy", ui::Json::array({medium, large})},
      {"NFCPauseTimerBlockingStrategy", ui::Json::array({medium, large})},
      {"QRPauseTimerBlockingStrategy", ui::Json::array({medium, large})},
  };
  for (const auto& [strategyId, detents] : cases) {
    // Names the strategy in failure messages, since the same expectations run for each case.
    SCOPED_TRACE(strategyId);
    auto profile =
        test::makeProfile(strategyId, [&](auto& in) { in.blockingStrategyId = strategyId; });
    context().insert(profile);
    context().save();
    // Each case shows a new editor for its own profile, so no sheet or measured height is carried
    // over from the previous strategy.
    auto& ui = showEditor(profile);
    ui.findIdentifier("updateStartSettings").tap();
    ui.settle();
    ASSERT_TRUE(isPresented("Sheet")) << "no sheet over the editor";
    // Laid out, content that measures itself settles the sheet at its height; until then (as
    // before its first layout, which reports no height) the sheet offers its fallback.
    for (auto& measured : ui.presentation("Sheet").findAll(
             [](const ui::Node& n) { return n.modifier("onGeometryChange") != nullptr; })) {
      // A height of 0 counts as not yet known, which brings the sheet back to its fallback detents
      // whatever was measured when it was laid out.
      measured.send("size", ui::Json{{"width", 393}, {"height", 0}});
    }
    // The detents are read only after settling, when the reported size has reached the sheet.
    ui.settle();
    EXPECT_EQ(ui.presentation("Sheet").props()["detents"], detents);
  }
}

}  // namespace
}  // namespace murvi::testing
