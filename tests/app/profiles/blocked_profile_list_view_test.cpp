/*
 * Exercises the profile list: what it offers when empty or during a session, which rows it builds,
 * and how edit mode deletes and reorders profiles. Row events are sent to the list's ForEach node
 * by position, and the outcome is then read back from the store as names and order numbers.
 * Deleting and moving need edit mode, so those tests call enterEditMode after showList. Refused
 * deletions are checked twice, by the alert shown and by the names still stored.
 */
#include "app/profiles/blocked_profile_list_view.h"

#include "core/model/shared_data.h"
#include "tests/app/profiles/profile_screen_fixture.h"

namespace murvi::testing {
namespace {

class BlockedProfileListViewTest : public ProfileScreenTest {
 protected:
  // The home screen lends its welcome card; two plain buttons stand in for it here.
  static ui::View welcome(std::function<void()> guided, std::function<void()> advanced) {
    return ui::VStack({ui::Button("Guided", guided).identifier("profilesWelcomeGuided"),
                       ui::Button("Advanced", advanced).identifier("profilesWelcomeAdvanced")});
  }
  ui::Inspector& showList() {
    return show(BlockedProfileListView{&context(), welcome, nullptr}.view());
  }

  // Reads the numbers in the sequence fetchProfiles returns, so 0, 1, 2 shows both that the
  // profiles are sorted and that the numbering has no gaps.
  std::vector<std::int64_t> orders() {
    std::vector<std::int64_t> out;
    for (const auto& p : BlockedProfiles::fetchProfiles(context())) out.push_back(p->order());
    return out;
  }

  // Settles after the tap so that the rows are in edit mode before a test sends them a delete or a
  // move.
  void enterEditMode() {
    inspector->findIdentifier("profilesEditMove").tap();
    inspector->settle();
  }
  // Looks the node up on each call, so a test does not hold on to one from before the screen
  // changed.
  ui::NodeRef rows() { return inspector->findKind("ForEach"); }
};

TEST_F(BlockedProfileListViewTest, AnEmptyListWelcomesAndOffersCreationOnlyWithoutASession) {
  auto& ui = showList();
  EXPECT_TRUE(ui.hasIdentifier("profilesWelcomeGuided"));
  EXPECT_FALSE(ui.hasIdentifier("profilesMoreMenu"));
  EXPECT_TRUE(ui.hasIdentifier("profilesNewMenu"));
  ui.findIdentifier("profilesWelcomeGuided").tap();
  EXPECT_TRUE(ui.hasIdentifier("guidedPrimary")) << "the guided creation opened";
}

TEST_F(BlockedProfileListViewTest, WhileASessionRunsNothingIsCreatedAndTheRunningRowIsMarked) {
  auto running = addProfile("Work", 0);
  addProfile("Gym", 1);
  startSession(running);
  auto& ui = showList();
  EXPECT_FALSE(ui.hasIdentifier("profilesNewMenu"));
  // The label is searched for inside the running profile's own row; an "Active" shown elsewhere
  // would not satisfy this.
  EXPECT_NO_THROW(ui.findIdentifier("profileRow." + running->id().uuidString()).findText("Active"));
}

TEST_F(BlockedProfileListViewTest, ALongListBuildsTheRowsInViewAndEveryRowWhileEditing) {
  std::vector<BlockedProfiles::Ptr> profiles;
  for (int i = 0; i < 200; ++i) profiles.push_back(addProfile("P" + std::to_string(i), i));
  auto& screen = showList();
  // Counts the rows that are built, not the profiles stored. Searching backwards from position 0
  // can match only at the start, so this is a prefix test.
  auto rowsShown = [&] {
    return screen
        .findAll([](const ui::Node& n) { return n.identifier.rfind("profileRow.", 0) == 0; })
        .size();
  };
  const std::string last = "profileRow." + profiles[199]->id().uuidString();
  EXPECT_TRUE(screen.hasIdentifier("profileRow." + profiles[0]->id().uuidString()));
  EXPECT_FALSE(screen.hasIdentifier(last));
  // The bound is loose on purpose: it separates a window of rows from all 200 without fixing how
  // many rows are built beyond the visible ones.
  EXPECT_LT(rowsShown(), 80u);

  const double height = rows().props()["rowHeight"].get<double>();
  // Stands for scrolling to the end. Row 199 starts at 199 times the row height, so a height of 60
  // would report 11640 to 12240, a window of 600 around 11940.
  rows().send("visibleRect", ui::Json{{"top", 199 * height - 300}, {"bottom", 199 * height + 300}});
  screen.settle();
  EXPECT_TRUE(screen.hasIdentifier(last));
  EXPECT_LT(rowsShown(), 80u);

  // Delete and move events carry positions, so a partly built list would let a position stand for
  // the wrong profile.
  enterEditMode();
  EXPECT_EQ(rowsShown(), 200u) << "rows are deleted and moved by their place in the whole list";
}

TEST_F(BlockedProfileListViewTest, ATapOpensTheEditorOnlyOutsideEditMode) {
  auto work = addProfile("Work", 0);
  auto& ui = showList();
  enterEditMode();
  // In edit mode the tap must do nothing; the same tap after Done opens the editor, which shows
  // that the row itself works.
  ui.findIdentifier("profileRow." + work->id().uuidString()).tap();
  EXPECT_FALSE(isPresented("Sheet"));
  ui.findIdentifier("profilesDoneEditing").tap();
  ui.findIdentifier("profileRow." + work->id().uuidString()).tap();
  EXPECT_TRUE(isPresented("Sheet"));
  EXPECT_TRUE(navigationTitle() == "Edit Profile");
}

TEST_F(BlockedProfileListViewTest, RowsAreDeletedAndMovedOnlyInEditModeAndRenumbered) {
  addProfile("A", 0);
  addProfile("B", 1);
  // The numbers start with gaps, 0, 1, 4, 9. Removing position 1 leaves 0, 4, 9, which must be
  // stored as 0, 1, 2.
  addProfile("C", 4);
  addProfile("D", 9);
  showList();
  EXPECT_THROW(rows().deleteRow(1), ui::InspectorError) << "no swipe to delete outside edit mode";

  enterEditMode();
  rows().deleteRow(1);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_EQ(orders(), (std::vector<std::int64_t>{0, 1, 2}));

  // Takes the row at position 2 and puts it before position 0: A, C, D becomes D, A, C.
  rows().moveRows({2}, 0);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"D", "A", "C"}));
  EXPECT_EQ(orders(), (std::vector<std::int64_t>{0, 1, 2}));
  // The move is already saved; nothing waits for a later save.
  EXPECT_FALSE(context().hasChanges());
}

TEST_F(BlockedProfileListViewTest, EqualOrdersListTheNewerFirstAndAMoveSeparatesThem) {
  // Old and New share order 0, so only the later date, 700000500 against 700000000, puts New
  // first.
  addProfile("Old", 0, 700000000);
  addProfile("New", 0, 700000500);
  addProfile("Last", 1);
  auto& ui = showList();
  enterEditMode();
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"New", "Old", "Last"}));
  // Moving Last to the front renumbers every profile, which gives New and Old the separate orders
  // 1 and 2 in the sequence they were shown.
  rows().moveRows({2}, 0);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Last", "New", "Old"}));
  EXPECT_EQ(orders(), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_TRUE(ui.hasIdentifier("profilesDoneEditing"));
}

TEST_F(BlockedProfileListViewTest, TheRunningProfileIsNeverDeletedAndOutranksALockedOne) {
  auto running = addProfile("Work", 0);
  addLockedProfile("Locked", 1);
  addProfile("Free", 2);
  startSession(running);
  auto& ui = showList();
  enterEditMode();

  rows().deleteRow(0);
  EXPECT_EQ(alertTitle(), "Cannot Delete Active Profile");
  EXPECT_EQ(alertMessage(),
            "You cannot delete a profile that is currently active. Please switch to a different "
            "profile first.");
  ui.findIdentifier("profilesActiveOk").tap();

  // One event names both the running and the locked row. Either would stop the deletion, and the
  // alert has to be the one for the running profile, with neither of them removed.
  rows().send("delete", ui::Json::array({0, 1}));
  EXPECT_EQ(alertTitle(), "Cannot Delete Active Profile") << "the running profile comes first";
  ui.findIdentifier("profilesActiveOk").tap();
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Work", "Locked", "Free"}));

  // A session does not block deleting other profiles: Free goes, and the blocking carries on.
  rows().deleteRow(2);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Work", "Locked"}));
  EXPECT_TRUE(strategy.isBlocking());
}

TEST_F(BlockedProfileListViewTest, ALockedProfileIsOpenedForUnlockingInsteadOfDeleted) {
  addProfile("Free", 0);
  auto locked = addLockedProfile("Locked", 1);
  auto& ui = showList();
  enterEditMode();
  rows().deleteRow(1);
  EXPECT_EQ(alertTitle(), "Unlock to Delete");
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Free", "Locked"}));

  // Unlocking happens in the editor, so this button leaves edit mode and opens the locked profile
  // there; nothing is deleted by it.
  ui.findIdentifier("profilesUnlockOpen").tap();
  EXPECT_FALSE(ui.hasIdentifier("profilesDoneEditing")) << "edit mode is left";
  EXPECT_TRUE(navigationTitle() == "Edit Profile");
  EXPECT_TRUE(ui.hasText(locked->name()));
}

TEST_F(BlockedProfileListViewTest, ADeleteThatCannotBeSavedIsShownAndLeavesTheSnapshot) {
  auto doomed = addProfile("Doomed", 0);
  addProfile("Kept", 1);
  // Puts the snapshot in place first, so that the later count of 1 proves it survived the failed
  // deletion.
  BlockedProfiles::updateSnapshot(*doomed);
  // The trigger makes the database abort each delete from this table with the text "disk full",
  // which the alert must pass on.
  container->database().exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON \"BlockedProfiles\" "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  auto& ui = showList();
  enterEditMode();
  rows().deleteRow(0);

  EXPECT_EQ(alertTitle(), "Error");
  EXPECT_NE(alertMessage().find("disk full"), std::string::npos) << alertMessage();
  EXPECT_EQ(SharedData::profileSnapshots().count(doomed->id().uuidString()), 1u)
      << "the extensions still know the stored profile";
  ui.findIdentifier("profilesErrorOk").tap();
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Doomed", "Kept"})) << "the list shows it";

  // A later save of something else does not finish the failed deletion.
  container->database().exec("DROP TRIGGER refuse");
  // With the trigger gone a deletion still pending in the context would now succeed, so Doomed
  // staying in the list shows that the failed one was undone.
  addProfile("New", 2);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Doomed", "Kept", "New"}));
  EXPECT_EQ(SharedData::profileSnapshots().count(doomed->id().uuidString()), 1u);
}

TEST_F(BlockedProfileListViewTest, TheExportSheetOpensFromTheMenu) {
  addProfile("Work", 0);
  auto& ui = showList();
  // The export action is reached without opening edit mode or choosing a row.
  ui.findIdentifier("profilesExport").tap();
  EXPECT_TRUE(ui.hasText("Export Data"));
}

}  // namespace
}  // namespace murvi::testing
