/*
 * Stores profiles and sessions, drives the export screen through the UI inspector and compares the
 * text of the saved file with the expected CSV. Rows are tapped to choose profiles, and the export
 * button is usable only while something is chosen. The helpers act on the fixture's inspector, so
 * showExport has to run before them. Session identifiers are kept from addSession because each
 * data line of the CSV begins with one.
 */
#include "app/profiles/blocked_profile_data_export_view.h"

#include "core/model/blocked_profile_session.h"
#include "tests/app/profiles/profile_screen_fixture.h"

namespace murvi::testing {
namespace {

class BlockedProfileDataExportViewTest : public ProfileScreenTest {
 protected:
  ui::Inspector& showExport() { return show(BlockedProfileDataExportView{&context()}.view()); }

  // Returns the session's identifier.
  std::string addSession(const BlockedProfiles::Ptr& profile, double start) {
    // A session lasts ten minutes: with a start of 757850400 - 7200 the file shows 08:00 to 08:10
    // on 2025-01-06.
    auto session = BlockedProfileSession::create("tag", profile, false);
    session->setStartTime(foundation::Date(start));
    session->setEndTime(foundation::Date(start + 600));
    context().save();
    return session->id();
  }

  std::string row(const BlockedProfiles::Ptr& p) { return "exportProfile." + p->id().uuidString(); }
  bool exportDisabled() {
    return inspector->findIdentifier("exportCsv").findKind("Button").isDisabled();
  }

  // Exports through the exporter's Save button and returns the file's text.
  std::string exportAndSave() {
    inspector->findIdentifier("exportCsv").tap();
    auto exporter = inspector->presentation("FileExporter").findKind("FileExporterContent");
    // The file is saved under the name the screen proposes and read back with ".csv" added. If
    // nothing was written, the placeholder text makes the comparison fail with a readable value.
    const auto name = exporter.props().value("defaultFilename", "");
    exporter.send("export", name);
    return foundation::readFile(foundation::DeviceDirectory::file("Files") / (name + ".csv"))
        .value_or("<no file>");
  }
};

TEST_F(BlockedProfileDataExportViewTest, WithoutProfilesThereIsNothingToExport) {
  auto& ui = showExport();
  EXPECT_TRUE(ui.hasText("No profiles yet"));
  EXPECT_TRUE(exportDisabled());
}

TEST_F(BlockedProfileDataExportViewTest, TheButtonFollowsTheSelection) {
  auto work = addProfile("Work", 0);
  auto& ui = showExport();
  EXPECT_TRUE(exportDisabled());
  ui.findIdentifier(row(work)).tap();
  EXPECT_FALSE(exportDisabled());
  EXPECT_EQ(ui.findIdentifier(row(work)).findKind("Image").props().value("systemName", ""),
            "checkmark.circle.fill");
  ui.findIdentifier(row(work)).tap();
  EXPECT_TRUE(exportDisabled());
}

TEST_F(BlockedProfileDataExportViewTest, WritesTheChosenProfilesSessionsInTheChosenOrder) {
  auto work = addProfile("Work", 0);
  auto gym = addProfile("Gym", 1);
  auto other = addProfile("Other", 2);
  // Work and Gym alternate in time, so the expected w1, g1, w2 holds only if the sessions are
  // sorted across profiles; grouping by profile would give w1, w2, g1.
  const auto w1 = addSession(work, 757850400 - 7200);
  const auto g1 = addSession(gym, 757850400 - 3600);
  const auto w2 = addSession(work, 757850400 - 1800);
  // Its profile is never tapped, so this session must be absent from the file even though it is
  // the newest.
  addSession(other, 757850400 - 900);
  auto& ui = showExport();
  ui.findIdentifier(row(work)).tap();
  ui.findIdentifier(row(gym)).tap();

  const auto ascending = exportAndSave();
  // A session without a break leaves its last two fields empty, hence the closing ",,". No line
  // break follows the last line.
  EXPECT_EQ(ascending,
            "session_id,profile_name,start_time,end_time,break_start_time,break_end_time\n" + w1 +
                ",Work,2025-01-06T08:00:00.000Z,2025-01-06T08:10:00.000Z,,\n" + g1 +
                ",Gym,2025-01-06T09:00:00.000Z,2025-01-06T09:10:00.000Z,,\n" + w2 +
                ",Work,2025-01-06T09:30:00.000Z,2025-01-06T09:40:00.000Z,,");

  ui.findIdentifier("exportSortOrder").pick("Descending (newest first)");
  const auto descending = exportAndSave();
  // Skips the header up to its line break and compares just the first identifier.
  EXPECT_EQ(descending.substr(descending.find('\n') + 1, w2.size()), w2) << "newest first";
}

TEST_F(BlockedProfileDataExportViewTest, ProfilesWithoutSessionsGiveTheHeaderAlone) {
  auto work = addProfile("Work", 0);
  auto& ui = showExport();
  ui.findIdentifier(row(work)).tap();
  EXPECT_EQ(exportAndSave(),
            "session_id,profile_name,start_time,end_time,break_start_time,break_end_time");
  // The date counts seconds from 2001 and the name uses seconds from 1970: 757850400 + 978307200 =
  // 1736157600. The .75 is cut off, not rounded up.
  EXPECT_EQ(BlockedProfileDataExportView::defaultFilename(foundation::Date(757850400.75)),
            "murvi_sessions_1736157600");
}

TEST_F(BlockedProfileDataExportViewTest, AFailedBuildShowsTheExportError) {
  auto work = addProfile("Work", 0);
  auto& ui = showExport();
  ui.findIdentifier(row(work)).tap();
  // Dropped after the row is chosen, so the selection is already made when reading the sessions
  // fails.
  container->database().exec("DROP TABLE \"BlockedProfileSession\"");
  ui.findIdentifier("exportCsv").tap();
  EXPECT_EQ(alertTitle(), "Export Error");
  EXPECT_FALSE(isPresented("FileExporter"));
  ui.findIdentifier("exportErrorOk").tap();
  EXPECT_FALSE(exportDisabled()) << "back to idle with the selection kept";
}

}  // namespace
}  // namespace murvi::testing
