// The profile summary row: icon, name and badge, metadata, status line and layouts.
#include "app/ui/profile_summary_row.h"

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/calendar.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::WebDomainToken;

// Holds the view being drawn and its inspector for one test. The inspector is built from the
// runtime, so show() assigns the runtime first, and nodes taken from ui belong to the drawing made
// by the latest show().
struct ProfileSummaryRowTest : ComponentFixture {
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Fills in a name and a strategy id only where they are empty, so a test states just what
  // matters to it. A profile without a strategy can therefore not be asked for here; it has to be
  // cleared after creation, as the sticker test does.
  BlockedProfiles::Ptr profile(BlockedProfiles::Parameters p = {}) {
    if (p.name.empty()) p.name = "Deep Work";
    if (p.blockingStrategyId.empty()) p.blockingStrategyId = "NFCBlockingStrategy";
    return BlockedProfiles::create(p);
  }
  void show(View v) {
    runtime = run(std::move(v));
    ui = std::make_unique<Inspector>(*runtime);
  }
  // Draws the content alone, without the row around it and its accessory. The fixed true asks for
  // the status line, which the schedule and indicator tests depend on.
  void showContent(BlockedProfiles::Ptr p, bool active = false,
                   ProfileSummaryStatusMode mode = ProfileSummaryStatusMode::scheduleOrIndicators,
                   ProfileSummaryLayout layout = ProfileSummaryLayout::dashboard) {
    show(ProfileSummaryContent{std::move(p), active, ProfileSummaryMetadata::appsAndDomains(), true,
                               layout, mode}
             .view());
  }
  // Takes the first node that carries an asset, so the sticker has to be drawn before other asset
  // pictures, and at least one must be present for the index to be valid.
  std::string sticker() {
    return ui->findAll([](const Node& n) { return n.props.contains("asset"); })[0].props()["asset"];
  }
  // Reads the labels in drawing order; the label is the second child of each item. A missing
  // indicator line gives an empty list instead of a failed lookup, so tests can compare with an
  // empty vector.
  std::vector<std::string> indicators() {
    std::vector<std::string> out;
    if (!ui->hasIdentifier("profileSummary.indicators")) return out;
    for (const auto& item : ui->findIdentifier("profileSummary.indicators").children())
      out.push_back(item.children()[1].text());
    return out;
  }
};

// One profile is changed and drawn again for three cases: no strategy id, an id that matches no
// strategy, and a known id.
TEST_F(ProfileSummaryRowTest, StickerComesFromTheStrategyOrTheProductLogo) {
  auto p = profile();
  p->setBlockingStrategyId(std::nullopt);
  showContent(p);
  EXPECT_EQ(sticker(), "MurviStickerLogo");
  // An unknown id is not treated like a missing one: it draws the NFC sticker, while only the
  // missing id draws the product logo.
  p->setBlockingStrategyId(std::string("NoSuchStrategy"));
  showContent(p);
  EXPECT_EQ(sticker(), "NFCStickerLogo");
  p->setBlockingStrategyId(std::string("ManualBlockingStrategy"));
  showContent(p);
  EXPECT_EQ(sticker(), "ManualLogoSticker");
}

// The short name gets its badge only while active, and the long name gets none even though it is
// active, so both conditions have to hold.
TEST_F(ProfileSummaryRowTest, BadgeShowsOnlyForActiveProfilesWhoseNameLeavesRoomForIt) {
  struct Case {
    std::string name;
    bool active;
    bool badge;
  };
  const Case cases[] = {
      {"Work", true, true},
      {"Work", false, false},
      {"An extraordinarily long profile name for the mornings", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BlockedProfiles::Parameters params;
    params.name = c.name;
    showContent(profile(params), c.active);
    EXPECT_EQ(ui->hasIdentifier("profileSummary.activeBadge"), c.badge);
    // The name is looked up in full and limited to one line in every case, with or without the
    // badge.
    auto name = ui->findText(c.name);
    EXPECT_EQ(name.modifier("lineLimit")["lines"], 1);
    if (c.badge) {
      EXPECT_EQ(ui->findText("Active").modifier("fontWeight")["weight"], "bold");
    }
  }
}

// The first number adds up categories, apps and web domain tokens, and the second counts only the
// listed domains. With one token of each kind and one listed domain the text is "3 Apps | 1
// Domain", so a selected web domain counts as an app here. Only a count of 1 takes the singular; 0
// reads "0 Apps", and an absent domain list counts as 0.
TEST_F(ProfileSummaryRowTest, MetadataCountsSelectedItemsAndListedDomains) {
  struct Case {
    int categories, apps, webDomains;
    std::optional<std::vector<std::string>> domains;
    std::string text;
  };
  const Case cases[] = {
      {0, 1, 0, std::nullopt, "1 App | 0 Domains"},
      {0, 0, 0, std::nullopt, "0 Apps | 0 Domains"},
      {1, 1, 1, std::vector<std::string>{"news.example"}, "3 Apps | 1 Domain"},
      {0, 2, 0, std::vector<std::string>{"a.example", "b.example"}, "2 Apps | 2 Domains"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BlockedProfiles::Parameters params;
    // The index gives each token its own identifier, so equal tokens cannot merge and lower the
    // count.
    for (int i = 0; i < c.categories; ++i)
      params.selectedActivity.categoryTokens.insert(
          ActivityCategoryToken::forIdentifier("cat" + std::to_string(i)));
    for (int i = 0; i < c.apps; ++i)
      params.selectedActivity.applicationTokens.insert(
          ApplicationToken::forIdentifier("app" + std::to_string(i)));
    for (int i = 0; i < c.webDomains; ++i)
      params.selectedActivity.webDomainTokens.insert(
          WebDomainToken::forIdentifier("web" + std::to_string(i)));
    params.domains = c.domains;
    showContent(profile(params));
    EXPECT_EQ(ui->findIdentifier("profileSummary.metadata").text(), c.text);
  }
}

TEST_F(ProfileSummaryRowTest, MetadataOfTheOtherCases) {
  auto p = profile();
  // The text function takes the present time as an argument and can be checked without drawing;
  // 300 seconds back reads as 5 minutes.
  EXPECT_EQ(profileSummaryMetadataText(
                *p, ProfileSummaryMetadata::updatedAt(Clock::now().addingTimeInterval(-300)),
                Clock::now()),
            "Updated 5 min. ago");
  // With no metadata chosen the node is left out altogether, not drawn with an empty text.
  show(ProfileSummaryContent{p, false, ProfileSummaryMetadata::none(), true}.view());
  EXPECT_FALSE(ui->hasIdentifier("profileSummary.metadata"));
}

// The order is breaks, strict mode, live activity, reminders, whatever the order of the fields in
// the case. With all four on, the limit of three drops the last one, Reminders; with only the last
// two on, both show.
TEST_F(ProfileSummaryRowTest, IndicatorsShowUpToThreeSwitchesInTheirOrder) {
  struct Case {
    bool live, reminders, breaks, strict;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {true, true, true, true, {"Breaks", "Deletion Blocked", "Live Activity"}},
      {false, true, false, false, {"Reminders"}},
      {false, false, false, false, {}},
      {true, true, false, false, {"Live Activity", "Reminders"}},
  };
  for (const auto& c : cases) {
    BlockedProfiles::Parameters params;
    params.enableLiveActivity = c.live;
    // Reminders have no switch set here: giving the optional time is what turns the indicator on.
    if (c.reminders) params.reminderTimeInSeconds = 900;
    params.enableBreaks = c.breaks;
    params.enableStrictMode = c.strict;
    showContent(profile(params));
    EXPECT_EQ(indicators(), c.labels);
    // The same switches are drawn again in the schedule-only mode, which must hide the indicators
    // even when there is no schedule to show instead.
    showContent(profile(params), false, ProfileSummaryStatusMode::scheduleOnly);
    EXPECT_EQ(indicators(), std::vector<std::string>{});
  }
}

TEST_F(ProfileSummaryRowTest, ScheduleDecidesTheStatusLineWheneverItHasDays) {
  BlockedProfiles::Parameters params;
  // Breaks are on throughout, so there is always an indicator that could appear; each empty list
  // below then shows that the schedule suppressed it or the mode did.
  params.enableBreaks = true;
  params.schedule = BlockedProfileSchedule{{}, 9, 0, 17, 0};
  // An empty day list is no schedule.
  showContent(profile(params));
  EXPECT_EQ(indicators(), std::vector<std::string>{"Breaks"});
  showContent(profile(params), false, ProfileSummaryStatusMode::scheduleOnly);
  EXPECT_FALSE(ui->hasIdentifier("profileSummary.nextStart"));

  // Every day at 9:00, seen at 8:50: today's start is less than 15 minutes away.
  params.schedule->days = {kAllWeekdays.begin(), kAllWeekdays.end()};
  // At 8:50 only 10 minutes remain until 9:00, which is under the 15 needed, so the line names the
  // next day's start.
  Clock::set(march(5, 8, 50));
  showContent(profile(params));
  EXPECT_EQ(ui->findIdentifier("profileSummary.nextStart").text(), "Tomorrow at 9:00 AM");
  EXPECT_EQ(ui->findIdentifier("profileSummary.nextStart").modifier("minimumScaleFactor")["factor"],
            0.82);
  // This draw uses the mode that allows indicators, so the Breaks label is missing only because
  // the schedule has taken the line.
  EXPECT_TRUE(indicators().empty());

  // Only Thursdays, seen on Thursday after today's start: next week's start is beyond the seven
  // days searched, so the status line stays empty, with no indicators either.
  params.schedule->days = {Weekday::thursday};
  Clock::set(march(5, 10, 0));
  showContent(profile(params));
  EXPECT_FALSE(ui->hasIdentifier("profileSummary.nextStart"));
  EXPECT_TRUE(indicators().empty());
}

// Each layout is checked from the outside in: the row, the content inside it, then the icon and
// the text column. The status line is off, which leaves the column with exactly two children.
TEST_F(ProfileSummaryRowTest, LayoutsChooseTheirMetrics) {
  struct Case {
    ProfileSummaryLayout layout;
    double spacing, iconFrame, iconFont, columnSpacing;
    const char* nameFont;
  };
  for (const Case c : {Case{ProfileSummaryLayout::dashboard, 12, 34, 17, 6, "headline"},
                       Case{ProfileSummaryLayout::compact, 10, 26, 15, 4, "subheadline"}}) {
    SCOPED_TRACE(c.nameFont);
    auto p = profile();
    show(ProfileSummaryRow{
        p, false, ProfileSummaryMetadata::appsAndDomains(), false, c.layout,
        ProfileSummaryStatusMode::scheduleOrIndicators, [] {
          return Text("Accessory").identifier("accessory");
        }}.view());
    // The lookup by kind gives the component's own node, and its first child is the stack that
    // carries the spacing. The content below is reached the same way.
    auto row = ui->findKind("ProfileSummaryRow").children()[0];
    EXPECT_EQ(row.props()["spacing"], c.spacing);
    // The accessory is the row's second child, beside the content and not inside it.
    EXPECT_EQ(row.children()[1].findIdentifier("accessory").text(), "Accessory");
    auto content = ui->findKind("ProfileSummaryContent").children()[0];
    EXPECT_EQ(content.props()["spacing"], c.spacing);
    auto icon = content.children()[0];
    EXPECT_EQ(icon.modifier("frame")["width"], c.iconFrame);
    EXPECT_EQ(icon.modifier("font")["size"], c.iconFont);
    auto column = content.children()[1];
    EXPECT_EQ(column.props()["spacing"], c.columnSpacing);
    EXPECT_EQ(column.modifier("layoutPriority")["priority"], 1);
    // "Deep Work" is the name that profile() fills in when none is given.
    EXPECT_EQ(ui->findText("Deep Work").modifier("font")["style"], c.nameFont);
    EXPECT_EQ(column.children().size(), 2u);  // header and metadata, no status line
  }
}

}  // namespace
}  // namespace murvi
