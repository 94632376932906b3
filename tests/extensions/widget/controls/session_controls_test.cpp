/*
 * Checks the break and profile controls by building their state and inspecting the content made
 * from it. The state comes from a session snapshot, which the tests pass in directly for the break
 * control and place in SharedData for the profile control, whose provider also looks up the
 * profile in the model store. The content holds the on/off value, the labels and an action whose
 * parameter carries the id to act on, empty when there is no session or profile. The intents are
 * checked separately, for what they do when performed in the extension.
 */
#include "extensions/widget/controls/session_controls.h"

#include <gtest/gtest.h>

#include "core/model/blocked_profile_session.h"
#include "core/strategies/break_control_intent.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/profile_control_intent.h"
#include "platform/intents/intent_result.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi {
namespace {

using namespace murvi::testing;
using platform::foundation::UUID;

// A session in progress since 9:00: with endTime and both break times unset it counts as running
// and not on a break.
SharedData::SessionSnapshot snapshot(UUID profile) {
  SharedData::SessionSnapshot s;
  s.id = "SESSION-1";
  s.blockedProfileId = profile;
  s.startTime = at(9);
  return s;
}

TEST(BreakControlTest, ValueLabelAndActionFollowTheSnapshot) {
  UUID profile;
  auto ended = snapshot(profile);
  // A snapshot with an end is treated like no snapshot at all, so its id does not reach the
  // action.
  ended.endTime = at(9, 30);
  auto finishedBreak = snapshot(profile);
  finishedBreak.breakStartTime = at(9, 10);
  finishedBreak.breakEndTime = at(9, 20);
  auto onBreak = snapshot(profile);
  onBreak.breakStartTime = at(9, 10);
  // Being on a break takes a start without an end. An end alone leaves the control off and
  // offering to start one.
  auto endWithoutStart = snapshot(profile);
  endWithoutStart.breakEndTime = at(9, 20);

  struct Case {
    std::optional<SharedData::SessionSnapshot> snapshot;
    bool on;
    const char* label;
    const char* hint;
    const char* sessionID;
  };
  for (const auto& c :
       std::vector<Case>{{std::nullopt, false, "No Session", "Start break", ""},
                         {ended, false, "No Session", "Start break", ""},
                         {snapshot(profile), false, "Start Break", "Start break", "SESSION-1"},
                         {finishedBreak, false, "Start Break", "Start break", "SESSION-1"},
                         {endWithoutStart, false, "Start Break", "Start break", "SESSION-1"},
                         {onBreak, true, "On Break", "End break", "SESSION-1"}}) {
    auto control = BreakSessionControl::content(MurviControlState(c.snapshot));
    EXPECT_EQ(control.isOn, c.on) << c.label;
    EXPECT_EQ(control.valueLabel,
              (platform::widgets::ControlValueLabel{c.label, "cup.and.saucer.fill"}));
    EXPECT_EQ(control.actionHint, c.hint);
    EXPECT_EQ(control.action.typeName, "BreakControlIntent");
    EXPECT_EQ(control.action.parameters.at("sessionID"), c.sessionID);
    EXPECT_EQ(control.title, "Murvi Break");
  }
  EXPECT_EQ(
      BreakSessionControl::content(BreakSessionControlProvider().previewValue()).valueLabel.text,
      "No Session");
}

TEST(ControlStateTest, ProfileMatchIgnoresLetterCaseAndRefusesOtherText) {
  auto id = *UUID::fromString("ABCDEF01-2345-6789-ABCD-EF0123456789");
  MurviControlState state(snapshot(id));
  // The id was given in upper case, so this matches only if letter case is ignored. Text that is
  // no UUID gives false below, just like a missing id.
  EXPECT_TRUE(state.isActive("abcdef01-2345-6789-abcd-ef0123456789"));
  EXPECT_TRUE(state.isActive(id.uuidString()));
  EXPECT_FALSE(state.isActive(UUID().uuidString()));
  EXPECT_FALSE(state.isActive("not a uuid"));
  EXPECT_FALSE(state.isActive(std::nullopt));
  EXPECT_FALSE(MurviControlState().isActive(id.uuidString()));
}

TEST(ControlIconTest, RawValuesMatchExactly) {
  EXPECT_EQ(murviControlIconFromRawValue("qrCode"), MurviControlIcon::qrCode);
  // Near misses such as a spaced or capitalised form give nullopt, not a default icon.
  EXPECT_EQ(murviControlIconFromRawValue("QR Code"), std::nullopt);
  EXPECT_EQ(murviControlIconFromRawValue("Hourglass"), std::nullopt);
  EXPECT_EQ(systemImage(MurviControlIcon::shield), "shield.lefthalf.filled");
  EXPECT_EQ(title(MurviControlIcon::nfc), "NFC");
}

TEST(ControlIntentTest, TheExtensionsOwnPerformAsksToOpenTheApp) {
  BreakControlIntent breakIntent("S");
  ProfileControlIntent profileIntent("P");
  // Both intents are called through the base class, so the overriding perform is what must throw.
  // A normal return reaches ADD_FAILURE, and an exception of another type escapes the loop and
  // fails the test.
  for (platform::intents::AppIntent* intent :
       std::vector<platform::intents::AppIntent*>{&breakIntent, &profileIntent}) {
    try {
      intent->perform();
      ADD_FAILURE() << "perform did not throw";
    } catch (const MurviControlError& e) {
      EXPECT_EQ(std::string(e.what()), "Open Murvi and try the control again.");
    }
  }
  EXPECT_FALSE(BreakControlIntent::description().isDiscoverable);
  EXPECT_TRUE(ProfileControlIntent::description().isLiveActivityIntent);
}

class ProfileControlTest : public ModelStoreTest {
 protected:
  ProfileSessionControlProvider provider;
  ProfileSessionControlConfiguration configured(const std::string& id) {
    ProfileSessionControlConfiguration c;
    // No test stores a profile under this name, so a title tells whether it came from the store or
    // from the configuration.
    c.profile = WidgetProfileEntity{id, "Old name"};
    c.icon = MurviControlIcon::timer;
    return c;
  }
};

TEST_F(ProfileControlTest, ShowsTheStoredNameAndWhetherItsSessionRuns) {
  auto a = addProfile("Deep work");
  auto b = addProfile("Reading");
  context().save();

  auto none = ProfileSessionControl::content(provider.currentValue({}));
  EXPECT_EQ(none.title, "Choose Profile");
  EXPECT_FALSE(none.isOn);
  EXPECT_EQ(none.action.parameters.at("profileID"), "");

  // An id the store does not know behaves like no choice: the name falls back to the prompt and
  // the id is emptied, so the action cannot name a deleted profile.
  auto deleted = provider.currentValue(configured(UUID().uuidString()));
  EXPECT_EQ(deleted.name, "Choose Profile");
  EXPECT_EQ(deleted.profileID, "");

  auto idle =
      ProfileSessionControl::content(provider.currentValue(configured(a->id().uuidString())));
  EXPECT_EQ(idle.title, "Deep work");  // the stored name, not the configured one
  EXPECT_EQ(idle.valueLabel, (platform::widgets::ControlValueLabel{"Start", "timer"}));
  EXPECT_EQ(idle.actionHint, "Start profile");

  // From here on the shared session belongs to a, so the same configuration turns on while b's
  // stays off.
  SharedData::setActiveScheduleSession(snapshot(a->id()));
  auto active =
      ProfileSessionControl::content(provider.currentValue(configured(a->id().uuidString())));
  EXPECT_TRUE(active.isOn);
  EXPECT_EQ(active.valueLabel.text, "Active");
  EXPECT_EQ(active.actionHint, "Stop profile");
  auto other = provider.currentValue(configured(b->id().uuidString()));
  EXPECT_FALSE(other.isActive);

  // The preview has its own name and is inactive even though a's session is still set.
  auto preview = provider.previewValue({});
  EXPECT_EQ(preview.name, "Murvi Profile");
  EXPECT_FALSE(preview.isActive);
}

}  // namespace
}  // namespace murvi
