// The exported CSV bytes: order, zones, empty fields and quoting.
#include "app/insights/session_csv_export.h"

#include <gtest/gtest.h>

#include "app/insights/csv_document.h"
#include "tests/app/insights/insights_fixture.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

using SessionCSVExportTest = testing::InsightsFixture;

// Rows of the two requested profiles are merged by start time, not grouped by profile: Work,
// Study, Work. A row has six fields (id, name, start, end, break start, break end), and an absent
// one keeps its comma so later columns don't shift. The running session therefore ends in three
// commas, the finished one without a break in two. The whole text is compared, so the missing
// newline after the last row is pinned too.
TEST_F(SessionCSVExportTest, InterleavedProfilesInStartOrderWithEmptyFieldsForWhatIsAbsent) {
  // The quarter second in the first start checks that fractions are written as three digits, .250.
  auto work = addProfile("Work");
  auto study = addProfile("Study");
  auto a = addSession(work, at(2026, 3, 2, 9, 0, 0.25), at2026(3, 2, 10));
  a->setBreakStartTime(at2026(3, 2, 9, 30));
  a->setBreakEndTime(at2026(3, 2, 9, 45));
  auto b = addSession(study, at2026(3, 3, 9), at2026(3, 3, 10));
  auto c = addSession(work, at2026(3, 5, 9), std::nullopt);  // running
  // This session starts between the second and third expected rows but belongs to a profile that
  // isn't requested, so a missing filter would show up as an extra row in the middle.
  addSession(addProfile("Other"), at2026(3, 4, 9), at2026(3, 4, 10));
  context().save();

  const std::string ascending =
      exportSessionsCSV({work->id(), study->id()}, context(), DataExportSortDirection::ascending,
                        DataExportTimeZone::local);
  EXPECT_EQ(ascending,
            std::string(kSessionsCSVHeader) + "\n" +  //
                a->id() + ",Work,2026-03-02T09:00:00.250-05:00,2026-03-02T10:00:00.000-05:00," +
                "2026-03-02T09:30:00.000-05:00,2026-03-02T09:45:00.000-05:00\n" +  //
                b->id() + ",Study,2026-03-03T09:00:00.000-05:00,2026-03-03T10:00:00.000-05:00,,\n" +
                c->id() + ",Work,2026-03-05T09:00:00.000-05:00,,,");

  // The same three rows in reverse, with each time moved from -05:00 to UTC: 09:00 becomes 14:00Z.
  // Direction changes the row order and leaves the columns alone.
  const std::string descending =
      exportSessionsCSV({work->id(), study->id()}, context(), DataExportSortDirection::descending,
                        DataExportTimeZone::utc);
  EXPECT_EQ(descending,
            std::string(kSessionsCSVHeader) + "\n" +               //
                c->id() + ",Work,2026-03-05T14:00:00.000Z,,,\n" +  //
                b->id() + ",Study,2026-03-03T14:00:00.000Z,2026-03-03T15:00:00.000Z,,\n" + a->id() +
                ",Work,2026-03-02T14:00:00.250Z,2026-03-02T15:00:00.000Z," +
                "2026-03-02T14:30:00.000Z,2026-03-02T14:45:00.000Z");
}

// New York moves to summer time on 8 March 2026, between these two sessions. Noon stays 12:00 in
// both rows while the offset goes from -05:00 to -04:00, so the offset has to be worked out per
// date and not once per export.
TEST_F(SessionCSVExportTest, LocalTimesCarryEachDatesOffsetAndUtcEndsInZ) {
  auto work = addProfile("Work");
  auto before = addSession(work, at2026(3, 7, 12), at2026(3, 7, 13));
  auto after = addSession(work, at2026(3, 9, 12), at2026(3, 9, 13));
  context().save();
  const auto text = exportSessionsCSV({work->id()}, context(), DataExportSortDirection::ascending,
                                      DataExportTimeZone::local);
  EXPECT_NE(text.find(before->id() + ",Work,2026-03-07T12:00:00.000-05:00,"), std::string::npos);
  EXPECT_NE(text.find(after->id() + ",Work,2026-03-09T12:00:00.000-04:00,"), std::string::npos);

  // The zone must change before the session is built, because at() reads its wall-clock arguments
  // in the current zone. 09:30 in Helsinki is 07:30Z; read in New York it would have been 14:30Z.
  platform::foundation::ScopedTimeZone helsinki("Europe/Helsinki");  // two hours east in January
  auto early = addSession(work, at(2026, 1, 15, 9, 30, 0.5), at(2026, 1, 15, 10));
  context().save();
  // The export now holds all three Work sessions, so the new row is looked up by its id instead of
  // comparing the whole text.
  const auto utc = exportSessionsCSV({work->id()}, context(), DataExportSortDirection::ascending,
                                     DataExportTimeZone::utc);
  EXPECT_NE(utc.find(early->id() + ",Work,2026-01-15T07:30:00.500Z,2026-01-15T08:00:00.000Z,,\n"),
            std::string::npos);
}

// A comma, a double quote, a line feed or a carriage return makes csvField wrap the value in
// quotes, and inner quotes are doubled. Outer spaces are kept as they are without quoting, and an
// empty value stays empty instead of becoming a pair of quotes.
TEST_F(SessionCSVExportTest, FieldsThatWouldBreakTheRowAreQuoted) {
  const std::pair<const char*, const char*> cases[] = {
      {"Deep Work", "Deep Work"},         {"Work, \"deep\"", "\"Work, \"\"deep\"\"\""},
      {"Line\nbreak", "\"Line\nbreak\""}, {"Carriage\rreturn", "\"Carriage\rreturn\""},
      {" spaced ", " spaced "},           {"", ""},
  };
  for (const auto& [value, field] : cases) EXPECT_EQ(csvField(value), field) << value;

  // The same rule seen through a full export. The name contains a newline, so this one record
  // covers two lines of text, and splitting the output at newlines would cut it in half.
  auto profile = addProfile("Work, \"deep\"\nfocus");
  auto session = addSession(profile, at2026(3, 2, 9), at2026(3, 2, 10));
  context().save();
  EXPECT_EQ(
      exportSessionsCSV({profile->id()}, context(), DataExportSortDirection::ascending,
                        DataExportTimeZone::utc),
      std::string(kSessionsCSVHeader) + "\n" + session->id() +
          ",\"Work, \"\"deep\"\"\nfocus\",2026-03-02T14:00:00.000Z,2026-03-02T15:00:00.000Z,,");
}

TEST_F(SessionCSVExportTest, LocalOffsetsComeFromTheSystemZoneDatabase) {
  auto work = addProfile("Work");
  // start is a fixed UTC moment; written is the complete start field expected when that moment is
  // exported in zone. The moments are picked so that each reads 09:00 locally, for example 06:00Z
  // at +03:00 in Cairo. A wrong offset would therefore change both the hour and the suffix.
  struct Case {
    const char* zone;
    Date start;
    const char* written;
  };
  // Expected values from the system's zone database, whose rules for these zones are newer
  // than those compiled into ICU.
  const Case cases[] = {
      {"Africa/Cairo", test::utc(2025, 7, 6, 6), "2025-07-06T09:00:00.000+03:00"},
      {"America/Coyhaique", test::utc(2025, 7, 15, 12), "2025-07-15T09:00:00.000-03:00"},
      {"America/Mexico_City", test::utc(2024, 7, 15, 15), "2024-07-15T09:00:00.000-06:00"},
      {"Asia/Almaty", test::utc(2024, 7, 15, 4), "2024-07-15T09:00:00.000+05:00"},
  };
  // Sessions pile up under the one profile from case to case, which is why each check searches for
  // its own session's id.
  for (const auto& c : cases) {
    auto session = addSession(work, c.start, c.start.addingTimeInterval(1800));
    context().save();
    // Set after the session is stored: the moment is already fixed, so the zone affects just how
    // the export writes it.
    platform::foundation::ScopedTimeZone here(c.zone);
    const auto text = exportSessionsCSV({work->id()}, context(), DataExportSortDirection::ascending,
                                        DataExportTimeZone::local);
    EXPECT_NE(text.find(session->id() + ",Work," + c.written + ","), std::string::npos)
        << c.zone << "\n"
        << text;
  }
}

// A leading =, +, -, @, tab or carriage return gets an apostrophe in front, and the field is
// quoted even if nothing else requires it: +1 becomes "'+1". The apostrophe goes inside the
// quotes, and inner quotes are still doubled. Position matters: the same characters later in the
// value, as in Deep-Work, leave it unchanged.
TEST_F(SessionCSVExportTest, FieldsThatASpreadsheetWouldRunAreShownAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "\"'+1\""},
      {"-2+3", "\"'-2+3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tTab", "\"'\tTab\""},
      {"\rReturn", "\"'\rReturn\""},
      {"Work = Play", "Work = Play"},
      {"Deep-Work", "Deep-Work"},
  };
  for (const auto& [value, field] : cases) EXPECT_EQ(csvField(value), field) << value;

  auto profile = addProfile("=1+1");
  auto session = addSession(profile, at2026(3, 2, 9), at2026(3, 2, 10));
  context().save();
  EXPECT_EQ(exportSessionsCSV({profile->id()}, context(), DataExportSortDirection::ascending,
                              DataExportTimeZone::utc),
            std::string(kSessionsCSVHeader) + "\n" + session->id() +
                ",\"'=1+1\",2026-03-02T14:00:00.000Z,2026-03-02T15:00:00.000Z,,");
}

// The header comes back without a trailing newline, since line breaks stand between lines and
// don't end them. An empty id list and a profile without sessions give the same text.
TEST_F(SessionCSVExportTest, NoProfilesOrNoSessionsGiveTheHeaderAlone) {
  auto profile = addProfile("Empty");
  context().save();
  for (const auto& ids : {std::vector<platform::foundation::UUID>{},
                          std::vector<platform::foundation::UUID>{profile->id()}})
    EXPECT_EQ(exportSessionsCSV(ids, context(), DataExportSortDirection::ascending,
                                DataExportTimeZone::utc),
              kSessionsCSVHeader);
}

TEST(CSVDocumentTest, ReadsUtf8AndNothingElse) {
  EXPECT_EQ(CSVDocument::read("a,b\nÄ,ö").text, "a,b\nÄ,ö");
  // A lone E9 byte opens a three-byte UTF-8 sequence that never follows. The whole text is
  // dropped, including the valid "caf", so the result is the same as for an empty input.
  EXPECT_EQ(CSVDocument::read("caf\xE9").text, "");  // Latin-1
  EXPECT_EQ(CSVDocument::read("").text, "");
  EXPECT_EQ((CSVDocument{"x,y"}).fileContents(), "x,y");
}

}  // namespace
}  // namespace murvi
