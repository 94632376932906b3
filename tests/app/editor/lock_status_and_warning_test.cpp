// The lock status section's two states and the NFC write warning's two choices.
#include <gtest/gtest.h>

#include "app/editor/profile_lock_status_section.h"
#include "app/editor/strict_nfc_write_warning_view.h"
#include "tests/app/editor/editor_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// The inspector works on the runtime it was given, so the runtime is declared first and is
// destroyed after it. The callbacks write their names into calls.
struct LockAndWarningTest : EditorFixture {
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  std::vector<std::string> calls;
  // May be called again within a test; the inspector is replaced right after the runtime, so
  // lookups go to the new view.
  void show(View root) {
    runtime = run(std::move(root));
    ui = std::make_unique<Inspector>(*runtime);
  }
};

TEST_F(LockAndWarningTest, TheLockSectionOffersTheActionOfItsState) {
  struct Case {
    bool locked;
    const char* icon;
    Color color;
    const char* title;
    const char* action;
  };
  const Case cases[] = {
      {true, "lock.fill", Color::orange(), "Profile Locked", "Unlock Profile"},
      {false, "lock.open.fill", Color::green(), "Unlocked for Editing", "Lock Now"}};
  for (const auto& c : cases) {
    // The list outlives a round, so without this the second case would also see the first one's
    // call.
    calls.clear();
    show(ProfileLockStatusSection{
        c.locked, false, [this] { calls.push_back("unlock"); },
        [this] {
          calls.push_back("lock");
        }}.view());
    EXPECT_EQ(ui->findIdentifier("profileLockIcon").props()["systemName"], c.icon);
    EXPECT_EQ(foreground(ui->findIdentifier("profileLockIcon")), style(c.color));
    EXPECT_TRUE(ui->hasText(c.title));
    ui->findIdentifier("profileLockAction").findText(c.action).tap();
    // Comparing the whole list shows that the right callback ran, that it ran once and that the
    // other did not run.
    EXPECT_EQ(calls, std::vector<std::string>{c.locked ? "unlock" : "lock"});

    // The second flag disables the action while the state's title stays. The callbacks can be
    // empty since nothing is tapped.
    show(ProfileLockStatusSection{c.locked, true, {}, {}}.view());
    EXPECT_TRUE(ui->findIdentifier("profileLockAction").isDisabled());
    EXPECT_TRUE(ui->hasText(c.title));
  }
}

TEST_F(LockAndWarningTest, TheWarningNamesTheProfileAndReportsEachChoiceOnce) {
  show(StrictNFCWriteWarningView{
      "Deep Work", [this] { calls.push_back("cancel"); },
      [this] {
        calls.push_back("continue");
      }}.view());
  // Searching for the words around the name checks that the profile's name was put into the
  // sentence.
  EXPECT_NE(ui->findIdentifier("nfcWriteWarningText")
                .text()
                .find("physical unlock for Deep Work. Do not write over"),
            std::string::npos);
  // Both choices are tapped on the same view, so the list must hold one entry for each, in the
  // order of the taps.
  ui->findIdentifier("nfcWriteNeverMind").findKind("Button").tap();
  ui->findIdentifier("nfcWriteContinue").tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "continue"}));
}

}  // namespace
}  // namespace murvi
