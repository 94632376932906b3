/*
 * Drives the guided profile creation sheet through its eleven steps by tapping and typing on the
 * rendered tree, then checks what the store holds. The helpers act on whatever runtime the latest
 * `showGuided` created, so that call comes first and a second call starts over with a fresh sheet.
 * One primary button serves as "next" on the earlier steps and as "Create Profile" on the last,
 * and that button press is the point at which the tests expect a stored profile.
 */
#include "app/profiles/guided_blocked_profile_creation_view.h"

#include "app/editor/blocked_profile_draft.h"
#include "platform/ui/html_renderer.h"
#include "tests/app/profiles/profile_screen_fixture.h"

namespace murvi::testing {
namespace {

class GuidedCreationTest : public ProfileScreenTest {
 protected:
  // Raised by the optional back callback, so a test can tell a call to the presenter from the
  // sheet closing itself.
  int backFromFirst = 0;

  ui::Inspector& showGuided(bool withBackCallback = false) {
    auto* context = &this->context();
    // Stays empty unless a callback is asked for; an empty function leaves the view to close its
    // own sheet. Both it and the context pointer are captured by value because the content lambda
    // outlives this call.
    std::function<void()> back;
    if (withBackCallback) back = [this] { ++backFromFirst; };
    return show(ui::embed(SheetHost{[context, back] {
      return GuidedBlockedProfileCreationView{context, back}.view();
    }}));
  }
  bool isOpen() { return inspector->hasIdentifier("guidedPrimary"); }
  std::string caption() { return inspector->findIdentifier("guidedStepCaption").text(); }
  std::string title() { return inspector->findIdentifier("guidedTitle").text(); }
  // Reads the same button on each step, so on step 11 this tells whether "Create Profile" is
  // disabled.
  bool nextDisabled() {
    return inspector->findIdentifier("guidedPrimary").findKind("Button").isDisabled();
  }
  void next() {
    inspector->findIdentifier("guidedPrimary").findKind("Button").tap();
    inspector->settle();
  }
  void back() {
    inspector->findIdentifier("guidedBack").tap();
    inspector->settle();
  }
  void typeName(const std::string& name) {
    inspector->findIdentifier("profileName").type(name);
    inspector->settle();
  }
};

TEST_F(GuidedCreationTest, OnlyAnEmptyNameHoldsTheUserBack) {
  auto& ui = showGuided();
  EXPECT_EQ(caption(), "Step 1 of 11");
  EXPECT_EQ(title(), "Name this profile");
  EXPECT_TRUE(nextDisabled());
  typeName(" ");
  EXPECT_FALSE(nextDisabled()) << "a blank is a name here";
  typeName("Deep Work");
  // Each pass taps first and checks afterwards: ten taps lead from step 1 to step 11, and the
  // review's own button is left untouched.
  for (int step = 2; step <= 11; ++step) {
    next();
    EXPECT_EQ(caption(), "Step " + std::to_string(step) + " of 11");
    EXPECT_FALSE(nextDisabled()) << step;
  }
  EXPECT_EQ(title(), "Review your profile");
  EXPECT_NO_THROW(ui.findIdentifier("guidedPrimary").findText("Create Profile"));
  EXPECT_EQ(ui.findIdentifier("review.Name").text(), "Deep Work");
}

TEST_F(GuidedCreationTest, EveryStepDrawsOnThePage) {
  showGuided();
  typeName("Work");
  for (int step = 1; step <= 11; ++step) {
    EXPECT_NO_THROW(ui::HtmlRenderer().render(runtime->tree())) << "step " << step;
    // No tap on step 11, where the primary button would create the profile and close the sheet
    // instead of moving on.
    if (step < 11) next();
  }
}

TEST_F(GuidedCreationTest, BackWalksOneStepWithTheCardComingFromTheTop) {
  auto& ui = showGuided();
  typeName("Work");
  next();
  next();
  EXPECT_EQ(caption(), "Step 3 of 11");
  // The transition sits on the title's parent. It is copied here, while the card still has its
  // forward form, to be compared with the one drawn after going back.
  const auto forward = ui.findIdentifier("guidedTitle").parent()->modifier("transition");
  back();
  EXPECT_EQ(caption(), "Step 2 of 11");
  const auto backward = ui.findIdentifier("guidedTitle").parent()->modifier("transition");
  EXPECT_NE(forward.dump(), backward.dump());
  EXPECT_NE(backward.dump().find("top"), std::string::npos) << backward.dump();
  // From step 2 to step 1, the step that holds the name field, so the typed text can be read back.
  back();
  EXPECT_EQ(ui.findIdentifier("profileName").props().value("text", ""), "Work")
      << "the draft keeps every value";
}

TEST_F(GuidedCreationTest, BackOnTheFirstStepClosesWithoutSavingOrOnlyCallsThePresenter) {
  showGuided();
  typeName("Work");
  back();
  EXPECT_FALSE(isOpen());
  EXPECT_TRUE(storedNames().empty());

  // The second half starts a new sheet with a callback: the same tap now raises the counter to 1
  // and leaves the sheet open.
  showGuided(true);
  back();
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(backFromFirst, 1);
}

// The header texts are static functions of a step and a draft, so no screen is shown here. The
// soft-unblock strategy changes the breaks title from "Allow breaks" to "Breaks are off", and it
// is still selected when the apps title is checked.
TEST_F(GuidedCreationTest, TheBreaksStepSaysWhenTheStrategyNeedsNoBreaks) {
  auto draft = std::make_shared<BlockedProfileDraft>();
  EXPECT_EQ(GuidedBlockedProfileCreationView::headerTitle(GuidedProfileStep::breaks, *draft),
            "Allow breaks");
  draft->setSelectedStrategy(StrategyManager::getStrategyFromId("NFCSoftUnblockBlockingStrategy"));
  EXPECT_EQ(GuidedBlockedProfileCreationView::headerTitle(GuidedProfileStep::breaks, *draft),
            "Breaks are off");
  EXPECT_EQ(GuidedBlockedProfileCreationView::headerSubtitle(GuidedProfileStep::breaks, *draft),
            "Temporary Access already gives short opens for blocked apps and categories, so "
            "timed breaks are not needed.");
  EXPECT_EQ(GuidedBlockedProfileCreationView::headerTitle(GuidedProfileStep::apps, *draft),
            "Choose apps and how to block them");
}

TEST_F(GuidedCreationTest, CreateProfileStoresOneProfileAndCloses) {
  auto& ui = showGuided();
  typeName("Deep Work");
  // Ten taps, from step 1 to the review on step 11; only the name is filled in.
  for (int i = 0; i < 10; ++i) next();
  ui.findIdentifier("guidedPrimary").findKind("Button").tap();
  ui.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Deep Work"});
}

TEST_F(GuidedCreationTest, AFailedSaveStaysOnTheReviewAndARetryStoresExactlyOne) {
  auto& ui = showGuided();
  typeName("Deep Work");
  for (int i = 0; i < 10; ++i) next();
  // The trigger aborts every insert into the profiles table, so the save fails in the database
  // itself. It goes in just before the tap that saves.
  container->database().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON \"BlockedProfiles\" "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  ui.findIdentifier("guidedPrimary").findKind("Button").tap();
  ui.settle();
  EXPECT_EQ(alertTitle(), "Error");
  ui.findIdentifier("guidedErrorOk").tap();
  EXPECT_EQ(caption(), "Step 11 of 11");
  EXPECT_FALSE(nextDisabled());

  // With the trigger gone the same button works again. Expecting exactly one name also shows that
  // the failed attempt left no second copy to be saved with the retry.
  container->database().exec("DROP TRIGGER refuse");
  ui.findIdentifier("guidedPrimary").findKind("Button").tap();
  ui.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Deep Work"});
}

TEST_F(GuidedCreationTest, CancelOnTheReviewStoresNothing) {
  auto& ui = showGuided();
  typeName("Deep Work");
  for (int i = 0; i < 10; ++i) next();
  ui.findIdentifier("guidedCancel").tap();
  ui.settle();
  EXPECT_FALSE(isOpen());
  EXPECT_TRUE(storedNames().empty());
}

}  // namespace
}  // namespace murvi::testing
