// The Markdown debug report, byte for byte, for fixed states.
#include "app/diagnostics/debug_report.h"

#include <gtest/gtest.h>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "platform/foundation/clock.h"
#include "platform/screentime/device_activity_center.h"
#include "tests/app/diagnostics/diagnostics_fixture.h"

namespace murvi {
namespace {

using platform::foundation::Clock;
using platform::foundation::UUID;
using platform::screentime::DeviceActivityName;

using DebugReportTest = testing::DiagnosticsFixture;

// Sets up known device states through the fixture, asks DebugReport::markdown for the report and
// checks its text. Two tests pin the whole report, one for an empty device and one with a running
// session, a grant and scheduled activities. The other two pass awkward text in as names, tags,
// reminders and domains and check that it adds no structure. Some facts come from the arguments
// and others from shared stores, so the snapshot, shared session and grant state must be saved
// before markdown is called. The frozen clock keeps the printed times the same on each run.
TEST_F(DebugReportTest, AnEmptyDevice) {
  // With no session and no profiles the Active Session and All Profiles sections are left out,
  // while the soft-unblock and device activity sections stay and print zero counts. The whole text
  // is compared, so a blank line, a renamed label or a changed order fails here. The frozen clock
  // reads 10:00 in New York, which is 15:00Z in the Captured At row.
  EXPECT_EQ(DebugReport::markdown(manager, {}, nullptr, Clock::now()),
            "# Debug Information\n"
            "\n"
            "## Strategy Manager\n"
            "\n"
            "- **Has Active Session:** No\n"
            "- **Elapsed Time:** 0 seconds\n"
            "- **Timer Active:** No\n"
            "\n"
            "## Soft Unblock Diagnostics\n"
            "\n"
            "- **Captured At:** 2026-03-05T15:00:00Z\n"
            "- **Stored Active Session Value:** No\n"
            "- **Active Session Decodable:** No\n"
            "- **Shared Session:** None\n"
            "- **Stored Grant Entries:** 0\n"
            "- **Decoded Grants:** 0\n"
            "- **Effective Grants:** 0\n"
            "- **Expired Grants:** 0\n"
            "- **Orphaned Grants:** 0\n"
            "- **Undecodable Grants:** 0\n"
            "- **Grant Activities:** 0\n"
            "\n"
            "### Strategy Configuration\n"
            "\n"
            "No profiles use the soft-unblock strategy.\n"
            "\n"
            "### Stored Grants\n"
            "\n"
            "No decodable grants are stored.\n"
            "\n"
            "### Grant Activities\n"
            "\n"
            "No soft-unblock grant activities are scheduled.\n"
            "\n"
            "## Device Activities (0)\n"
            "\n"
            "No device activities scheduled.\n"
            "\n");
}

TEST_F(DebugReportTest, ATemporaryAccessSessionWithAGrant) {
  BlockedProfiles::Parameters in;
  in.name = "Deep Work";
  in.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
  // These 54 characters are what both Strategy Data Bytes rows count, so a change of spacing or a
  // longer number here changes the expected report too.
  const std::string settings = R"({"accessDurationInMinutes":10,"maximumUnblockCount":2})";
  in.strategyData = platform::foundation::Data(settings.begin(), settings.end());
  in.enableBreaks = true;
  // Minutes are whole and the rest is dropped: 90 seconds is reported as 1 minutes.
  in.reminderTimeInSeconds = 90;
  in.domains = std::vector<std::string>{"news.murvi.example"};
  in.physicalUnblockItems = std::vector<PhysicalUnblockItem>{
      {UUID(), "Desk", PhysicalUnblockItem::PhysicalUnblockType::nfc, "x"}};
  // Friday is given before Monday, yet the report lists Monday, Friday, so the days are put in
  // week order. Hours and minutes are padded: 9 and 5 become 09:05.
  in.schedule =
      BlockedProfileSchedule{{Weekday::friday, Weekday::monday}, 9, 5, 17, 0, at2026(3, 1, 12)};
  auto profile = BlockedProfiles::create(in);
  // The ID is printed, so it has to be fixed, and it must equal the one written into the activity
  // names below or they would not match the profile.
  profile->setId(*UUID::fromString("11111111-2222-3333-4444-555555555555"));
  profile->setCreatedAt(at2026(3, 1, 8));
  profile->setUpdatedAt(at2026(3, 2, 8));
  context().insert(profile);
  auto session = addSession(profile, at2026(3, 5, 9), std::nullopt);
  session->setId("SESSION-1");
  session->setTag("NFC-TAG");
  context().save();
  manager.activeSession = session;
  // The fraction is cut off and not rounded: 3600.9 prints as 3600 seconds.
  manager.elapsedTime = 3600.9;
  // Stores the shared copy of the profile that fills the report's Shared rows. It is made after
  // the ID and strategy data are set, so it agrees with the model and the configuration match
  // reads Yes.
  BlockedProfiles::updateSnapshot(*profile);

  SoftUnblockSessionState state;
  // These two IDs must be those of the running session: they make the Grant/Shared Session Match
  // row read Yes and keep the grant out of the orphaned count.
  state.sessionId = "SESSION-1";
  state.profileId = profile->id();
  state.maximumUnblockCount = 2;
  state.allowanceWindowStartedAt = at2026(3, 5, 9);
  SoftUnblockGrantStore::saveActiveSessionState(state);
  SharedData::setActiveScheduleSession(session->snapshot());
  // Runs from 9:50 to 10:00, and the clock stands at exactly 10:00. A grant whose end equals the
  // capture moment counts as expired, so the report shows one expired and no effective grant,
  // though session and profile match.
  SoftUnblockGrant grant{*UUID::fromString("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"),
                         "SESSION-1",
                         profile->id(),
                         SoftUnblockResource::application(
                             platform::screentime::ApplicationToken::forIdentifier("chat")),
                         at2026(3, 5, 9, 50),
                         at2026(3, 5, 10)};
  ASSERT_TRUE(SoftUnblockGrantStore::recordGrant(grant));
  state.usedUnblockCount = 3;  // more than allowed: none remain
  // Changing the local state does not reach the store until it is saved again. The stored count is
  // then 3 against a maximum of 2, and the report prints 0 remaining and not -1.
  SoftUnblockGrantStore::saveActiveSessionState(state);
  platform::screentime::DeviceActivitySchedule window;
  // The window is 9:00 to 10:00 and does not repeat. The clock is already at its end, so the
  // report resolves it to the next day: 14:00Z to 15:00Z on March 6.
  window.intervalStart.hour = 9, window.intervalStart.minute = 0;
  window.intervalEnd.hour = 10, window.intervalEnd.minute = 0;
  // Each call uses a temporary center, so the activities are kept outside that object. This one is
  // a strategy timer: it is one of the 2 device activities but is not counted as a grant activity.
  platform::screentime::DeviceActivityCenter().startMonitoring(
      DeviceActivityName("StrategyTimerActivity:11111111-2222-3333-4444-555555555555"), window);
  // After the colon come the profile ID, session ID and grant ID, split by bars. The last equals
  // the recorded grant's ID, so Has Matching Stored Grant reads Yes even though that grant has
  // expired.
  platform::screentime::DeviceActivityCenter().startMonitoring(
      DeviceActivityName(
          "SoftUnblockGrantTimerActivity:11111111-2222-3333-4444-555555555555|SESSION-1|"
          "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"),
      window);

  const std::string report = DebugReport::markdown(manager, {profile}, profile, Clock::now());
  // One moment appears in two forms: the session and profile sections use New York time and the
  // soft-unblock section uses UTC, so the session's start is 9:00:00 AM in one and 14:00:00Z in
  // the other.
  EXPECT_EQ(report,
            "# Debug Information\n"
            "\n"
            "## Strategy Manager\n"
            "\n"
            "- **Has Active Session:** Yes\n"
            "- **Elapsed Time:** 3600 seconds\n"
            "- **Timer Active:** No\n"
            "\n"
            "## Active Session\n"
            "\n"
            "- **Session ID:** SESSION-1\n"
            "- **Tag:** NFC-TAG\n"
            "- **Is Active:** Yes\n"
            "- **Started At:** 3/5/26, 9:00:00 AM\n"
            "- **Break Available:** No\n"
            "- **Break Active:** No\n"
            "- **Used Break Duration:** 0s\n"
            "- **Remaining Break Allowance:** 15m 0s\n"
            "- **Force Started:** No\n"
            "- **Duration:** 1h 0m 0s\n"
            "\n"
            "## Soft Unblock Diagnostics\n"
            "\n"
            "- **Captured At:** 2026-03-05T15:00:00Z\n"
            "- **Stored Active Session Value:** Yes\n"
            "- **Active Session Decodable:** Yes\n"
            "- **Grant Session ID:** SESSION-1\n"
            "- **Grant Profile ID:** 11111111-2222-3333-4444-555555555555\n"
            "- **Maximum Unblocks:** 2\n"
            "- **Used Unblocks:** 3\n"
            "- **Remaining Unblocks:** 0\n"
            "- **Allowance Reset Interval:** Never\n"
            "- **Allowance Window Started At:** 2026-03-05T14:00:00Z\n"
            "- **Next Allowance Reset At:** Never\n"
            "- **Shared Session ID:** SESSION-1\n"
            "- **Shared Session Profile ID:** 11111111-2222-3333-4444-555555555555\n"
            "- **Shared Session Tag:** NFC-TAG\n"
            "- **Shared Session Started At:** 2026-03-05T14:00:00Z\n"
            "- **Grant/Shared Session Match:** Yes\n"
            "- **Stored Grant Entries:** 1\n"
            "- **Decoded Grants:** 1\n"
            "- **Effective Grants:** 0\n"
            "- **Expired Grants:** 1\n"
            "- **Orphaned Grants:** 0\n"
            "- **Undecodable Grants:** 0\n"
            "- **Grant Activities:** 1\n"
            "\n"
            "### Strategy Configuration\n"
            "\n"
            "#### Deep Work\n"
            "\n"
            "- **Profile ID:** 11111111-2222-3333-4444-555555555555\n"
            "- **Model Strategy ID:** NFCSoftUnblockBlockingStrategy\n"
            "- **Model Strategy Data Bytes:** 54\n"
            "- **Model Strategy Data Decodable:** Yes\n"
            "- **Model Access Duration:** 10 minutes\n"
            "- **Model Maximum Unblocks:** 2\n"
            "- **Model Allowance Reset:** Never\n"
            "- **Shared Snapshot Present:** Yes\n"
            "- **Shared Strategy ID:** NFCSoftUnblockBlockingStrategy\n"
            "- **Shared Strategy Data Bytes:** 54\n"
            "- **Shared Strategy Data Decodable:** Yes\n"
            "- **Shared Access Duration:** 10 minutes\n"
            "- **Shared Maximum Unblocks:** 2\n"
            "- **Shared Allowance Reset:** Never\n"
            "- **Model/Shared Configuration Match:** Yes\n"
            "\n"
            "### Stored Grants\n"
            "\n"
            "#### Grant 1\n"
            "\n"
            "- **Grant ID:** AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE\n"
            "- **Session ID:** SESSION-1\n"
            "- **Profile ID:** 11111111-2222-3333-4444-555555555555\n"
            "- **Resource Type:** Application\n"
            "- **Token Fingerprint:** 12a4b6b8e0079d49 (19 bytes)\n"
            "- **Created At:** 2026-03-05T14:50:00Z\n"
            "- **Expires At:** 2026-03-05T15:00:00Z\n"
            "- **Expired:** Yes\n"
            "- **Matches Active Grant Session:** Yes\n"
            "- **Effective:** No\n"
            "\n"
            "### Grant Activities\n"
            "\n"
            "#### Grant Activity 1\n"
            "\n"
            "- **Name:** "
            "SoftUnblockGrantTimerActivity:11111111-2222-3333-4444-555555555555|SESSION-1|AAAAAAAA-"
            "BBBB-CCCC-DDDD-EEEEEEEEEEEE\n"
            "- **Profile ID:** 11111111-2222-3333-4444-555555555555\n"
            "- **Session ID:** SESSION-1\n"
            "- **Grant ID:** AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE\n"
            "- **Has Matching Stored Grant:** Yes\n"
            "- **Interval Start:** hour: 9 minute: 0\n"
            "- **Interval End:** hour: 10 minute: 0\n"
            "- **Repeats:** No\n"
            "- **Resolved Start:** 2026-03-06T14:00:00Z\n"
            "- **Resolved End:** 2026-03-06T15:00:00Z\n"
            "\n"
            "## Device Activities (2)\n"
            "\n"
            "### Activity 1\n"
            "- **Name:** StrategyTimerActivity:11111111-2222-3333-4444-555555555555\n"
            "- **Type:** Strategy Timer\n"
            "- **Matches Active Profile:** Yes\n"
            "\n"
            "### Activity 2\n"
            "- **Name:** "
            "SoftUnblockGrantTimerActivity:11111111-2222-3333-4444-555555555555|SESSION-1|AAAAAAAA-"
            "BBBB-CCCC-DDDD-EEEEEEEEEEEE\n"
            "- **Type:** Soft Unblock Grant Timer\n"
            "- **Matches Active Profile:** Yes\n"
            "\n"
            "## All Profiles (1)\n"
            "\n"
            "### Profile 1: Deep Work\n"
            "\n"
            "- **ID:** 11111111-2222-3333-4444-555555555555\n"
            "- **Created:** 3/1/26, 8:00:00 AM\n"
            "- **Updated:** 3/2/26, 8:00:00 AM\n"
            "- **Order:** 0\n"
            "- **Blocking Strategy ID:** NFCSoftUnblockBlockingStrategy\n"
            "- **Allow Mode:** No\n"
            "- **Allow Mode Domains:** No\n"
            "- **Mac Sync:** Disabled\n"
            "- **Adult Content Blocking:** Disabled\n"
            "- **Live Activity:** Disabled\n"
            "- **Breaks:** Enabled\n"
            "- **Allow Multiple Breaks:** Disabled\n"
            "- **Strict Mode:** Disabled\n"
            "- **Prevent App Installation:** Disabled\n"
            "- **Disable Background Stops:** No\n"
            "- **Reminder Time:** 1 minutes\n"
            "- **Physical Unlock Items:** 1\n"
            "  - NFC Tag: Desk\n"
            "- **Total Sessions:** 1\n"
            "\n"
            "**Schedule:**\n"
            "\n"
            "- **Days:** Monday, Friday\n"
            "- **Start Time:** 09:05\n"
            "- **End Time:** 17:00\n"
            "- **Updated At:** 3/1/26, 12:00:00 PM\n"
            "\n"
            "**Selected Activity:**\n"
            "\n"
            "- **Applications:** 0\n"
            "- **Categories:** 0\n"
            "- **Web Domains:** 0\n"
            "\n"
            "**Domains (1):**\n"
            "\n"
            "- news.murvi.example\n"
            "\n");
}

// Profile names, reminder texts, tag and code texts and domains come from users and from
// outside: the report shows them and never reads them as headings, lists, links or HTML.
TEST_F(DebugReportTest, UserTextIsShownNeverInterpreted) {
  BlockedProfiles::Parameters in;
  in.name = "Evil\n# Heading <img src=x onerror=alert(1)>";
  in.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
  in.customReminderMessage = "**bold** _and_ `code`";
  in.domains = std::vector<std::string>{"[click](http://x.example)"};
  // Carriage return and line feed each become a space, which is why two spaces follow Desk in the
  // expected line.
  in.physicalUnblockItems = std::vector<PhysicalUnblockItem>{
      {UUID(), "Desk\r\n## Item", PhysicalUnblockItem::PhysicalUnblockType::qrCode, "x"}};
  auto profile = BlockedProfiles::create(in);
  context().insert(profile);
  auto session = addSession(profile, at2026(3, 5, 9), std::nullopt);
  session->setTag("QR text\n## Injected | cell & <b>");
  context().save();
  manager.activeSession = session;
  BlockedProfiles::updateSnapshot(*profile);
  // The tag reaches the report twice, from the session object and from this stored snapshot. The
  // snapshot is taken after setTag so that the Shared Session Tag row carries the same text.
  SharedData::setActiveScheduleSession(session->snapshot());

  const auto report = DebugReport::markdown(manager, {profile}, profile, Clock::now());
  // Each expected piece ends with its line break, so nothing may follow the escaped text on that
  // line.
  for (const char* line : {
           "- **Tag:** QR text \\#\\# Injected | cell \\& \\<b\\>\n",
           "- **Shared Session Tag:** QR text \\#\\# Injected | cell \\& \\<b\\>\n",
           "#### Evil \\# Heading \\<img src=x onerror=alert(1)\\>\n",
           "### Profile 1: Evil \\# Heading \\<img src=x onerror=alert(1)\\>\n",
           "- **Custom Reminder Message:** \\*\\*bold\\*\\* \\_and\\_ \\`code\\`\n",
           "  - QR Code: Desk  \\#\\# Item\n",
           "- \\[click\\](http\\://x.example)\n",
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  // Only the report's own headings begin a line with "#".
  std::vector<std::string> headings;
  for (std::size_t at = 0; at < report.size();) {
    const auto end = report.find('\n', at);
    const auto line = report.substr(at, end - at);
    // Searching back from position 0 tests only the line's start. The run before the first space
    // is kept, so a profile heading becomes ###; an escaped heading starts with a backslash and is
    // not collected.
    if (line.rfind('#', 0) == 0) headings.push_back(line.substr(0, line.find(' ')));
    at = end == std::string::npos ? report.size() : end + 1;
  }
  // The levels are the title, Strategy Manager, Active Session, Soft Unblock Diagnostics with its
  // three parts and one profile, Device Activities, and All Profiles with one profile. A heading
  // that slipped in from user text would lengthen the list.
  EXPECT_EQ(headings, (std::vector<std::string>{"#", "##", "##", "##", "###", "####", "###", "###",
                                                "##", "##", "###"}));
}

// A stored domain is a list item's text whatever it begins with: none becomes a rule, a
// nested list, a heading, a quote or a code block, so the report keeps its structure.
TEST_F(DebugReportTest, EachDomainStaysTheTextOfItsListItem) {
  BlockedProfiles::Parameters in;
  in.name = "Deep Work";
  in.blockingStrategyId = "ManualBlockingStrategy";
  in.domains = std::vector<std::string>{"-",
                                        "+",
                                        "*",
                                        "1.",
                                        "1)",
                                        "---",
                                        "***",
                                        "___",
                                        "    indented",
                                        "\tx",
                                        "#",
                                        ">",
                                        "```",
                                        "- nested.example",
                                        "2024.example"};
  auto profile = BlockedProfiles::create(in);
  context().insert(profile);
  context().save();

  const auto report = DebugReport::markdown(manager, {profile}, nullptr, Clock::now());
  // Signs that are markup within text too are escaped one by one, so all three stars get a
  // backslash, while --- needs it only on the first dash. Leading spaces and tabs are dropped.
  // 2024.example has its dot escaped because it starts with digits and a dot.
  const std::string domains =
      "**Domains (15):**\n"
      "\n"
      "- \\-\n"
      "- \\+\n"
      "- \\*\n"
      "- 1\\.\n"
      "- 1\\)\n"
      "- \\---\n"
      "- \\*\\*\\*\n"
      "- \\_\\_\\_\n"
      "- indented\n"
      "- x\n"
      "- \\#\n"
      "- \\>\n"
      "- \\`\\`\\`\n"
      "- \\- nested.example\n"
      "- 2024\\.example\n"
      "\n";
  EXPECT_NE(report.find(domains), std::string::npos) << report;
}

}  // namespace
}  // namespace murvi
