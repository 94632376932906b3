// The profile form as the editor shows it: section titles, the strategy's start-settings
// rows, and the field groups' rules, switches and disabled states, driven through the form.
#include <gtest/gtest.h>

#include "app/editor/profile_form_texts.h"
#include "platform/foundation/locale.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/app/editor/profile_form_host.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::FamilyActivitySelection;

// Keeps one draft for the whole test while the rendered form can be replaced around it. The
// inspector works on the runtime, so it is declared after it and destroyed first.
struct ProfileFormTest : EditorFixture {
  BlockedProfileDraftPtr draft = std::make_shared<BlockedProfileDraft>();
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  ProfileFormHost host;

  // May be called again within a test: the draft and its values carry over, while the runtime, the
  // inspector and the host's updatedKind are new.
  void show(bool disabled = false, bool showsStartSettings = true,
            BlockedProfiles::Ptr profile = nullptr) {
    // Positional, so the arguments must follow the field order of ProfileFormHost. updatedKind is
    // left out and gets its default, a fresh empty value.
    host = ProfileFormHost{draft, profile, disabled, showsStartSettings};
    runtime = run(host.view());
    ui = std::make_unique<Inspector>(*runtime);
  }
  // Looks a switch up by its visible title, so rewording a title breaks the tests that use it.
  NodeRef toggle(const std::string& title) { return ui->findLabel(title); }
  std::string header(const std::string& section) {
    return ui->findIdentifier(section).findIdentifier("sectionTitle").text();
  }
  bool isOn(const std::string& title) { return toggle(title).props()["isOn"].get<bool>(); }
  // Settles after the flip, so that rows and titles depending on the switch are current for the
  // next expectation. Tests that write to the draft directly have to call settle themselves.
  void set(const std::string& title, bool on) {
    toggle(title).setOn(on);
    ui->settle();
  }
};

// One application and one category, so the selection is not empty and also holds a category, which
// the allow-only note about expanding categories concerns.
FamilyActivitySelection someAppsSelection() {
  FamilyActivitySelection s;
  s.applicationTokens.insert(ApplicationToken::forIdentifier("com.example.chatterbox"));
  s.categoryTokens.insert(ActivityCategoryToken::forIdentifier("games"));
  return s;
}

// Ends with apps back to blocked and domains still allowed, which would fail if both titles
// followed one switch.
TEST_F(ProfileFormTest, TheAppsAndDomainsTitlesFollowTheirAllowOnlySwitches) {
  show();
  EXPECT_EQ(header("appsSection"), "Blocked Apps");
  EXPECT_EQ(header("domainsSection"), "Blocked Domains");
  set("Allow Only Selected Apps", true);
  EXPECT_EQ(header("appsSection"), "Allowed Apps");
  set("Allow Only Selected Domains", true);
  EXPECT_EQ(header("domainsSection"), "Allowed Domains");
  set("Allow Only Selected Apps", false);
  EXPECT_EQ(header("appsSection"), "Blocked Apps");
  EXPECT_EQ(header("domainsSection"), "Allowed Domains");
}

// Moves from a strategy with a timer to one without, then hides the rows through the caller's
// flag.
TEST_F(ProfileFormTest, StartSettingsRowsFollowTheStrategyAndTheCallersChoice) {
  draft->setSelectedStrategy(strategy("NFCTimerBlockingStrategy"));
  show();
  ASSERT_TRUE(ui->hasText("Update Start Settings"));
  EXPECT_TRUE(ui->hasText("Ask Me Every Time"));
  ui->findIdentifier("updateStartSettings").tap();
  // The tap reaches the test through the host's callback, which writes into the shared optional. A
  // timer strategy asks for the timer kind.
  EXPECT_EQ(*host.updatedKind, StrategyStartSettingsKind::timer);
  draft->setSelectedStrategy(strategy("NFCBlockingStrategy"));
  ui->settle();
  EXPECT_FALSE(ui->hasText("Update Start Settings"));
  EXPECT_FALSE(ui->hasText("Ask Me Every Time"));

  // The strategy is set before show(), whose second argument turns the start-settings rows off.
  // The strategy's title is still expected, so the missing row cannot be explained by a section
  // that failed to appear.
  draft->setSelectedStrategy(strategy("QRPauseTimerBlockingStrategy"));
  show(false, false);
  EXPECT_FALSE(ui->hasText("Update Start Settings"));
  EXPECT_TRUE(ui->hasText("QR/Barcode + Pause Timer"));
}

TEST_F(ProfileFormTest, ADisabledFormDisablesEveryControlButKeepsErrorTexts) {
  draft->setSelectedStrategy(strategy("NFCTimerBlockingStrategy"));
  // Breaks and the reminder are switched on in the draft because their duration, minutes and
  // message rows exist only then, and a disabled form offers no way to switch them on later. Mac
  // sync brings up the error text checked below.
  draft->enableMacSync = true;
  draft->enableBreaks = true;
  draft->enableReminder = true;
  show(true);
  for (const char* title : {"Allow Only Selected Apps", "Block Websites in Safari", "Sync to Mac",
                            "Allow Timed Breaks", "Prevent App Deletion", "Emergency Unblock",
                            "Hard Mode", "Reminder", "Ask Me Every Time"}) {
    EXPECT_TRUE(toggle(title).isDisabled()) << title;
  }
  for (const char* id : {"profileName", "chooseStrategy", "appSelector", "domainSelector",
                         "scheduleSelector", "updateStartSettings", "breakDuration",
                         "reminderMinutes", "reminderMessage", "nfcColumn.add"}) {
    EXPECT_TRUE(ui->findIdentifier(id).isDisabled()) << id;
  }
  EXPECT_TRUE(ui->hasText("Allow-only mode isn't supported on Mac."));
  EXPECT_FALSE(ui->hasIdentifier("manageNotificationSettings"));
  // The inspector refuses to flip a disabled switch, so set() cannot be used on this form either.
  EXPECT_THROW(toggle("Emergency Unblock").setOn(false), InspectorError);
}

// First a strategy with temporary access, which disables the switch and replaces the breaks row
// with a note, then a manual one, where the switch works and each flip clears the selection.
TEST_F(ProfileFormTest, AllowOnlyAppsIsRuledOutByTemporaryAccessAndFlippingItEmptiesTheSelection) {
  draft->setSelectedStrategy(strategy("QRSoftUnblockBlockingStrategy"));
  show();
  EXPECT_TRUE(toggle("Allow Only Selected Apps").isDisabled());
  EXPECT_TRUE(ui->hasText("Allow-only mode isn't supported with Temporary Access."));
  EXPECT_TRUE(ui->hasText("Breaks are off for Temporary Access"));
  EXPECT_FALSE(ui->hasText("Allow Timed Breaks"));

  draft->setSelectedStrategy(strategy("ManualBlockingStrategy"));
  draft->selectedActivity = someAppsSelection();
  ui->settle();
  EXPECT_FALSE(toggle("Allow Only Selected Apps").isDisabled());
  EXPECT_TRUE(ui->hasText("Allow Timed Breaks"));
  set("Allow Only Selected Apps", true);
  // Flipping to allow-only does more than remove the tokens: the empty selection left behind has
  // includeEntireCategory set.
  EXPECT_EQ(selectionItemCount(draft->selectedActivity.get()), 0u);
  EXPECT_TRUE(draft->selectedActivity->includeEntireCategory);
  // Filled again so that the flip back has something to clear.
  draft->selectedActivity = someAppsSelection();
  set("Allow Only Selected Apps", false);
  // Compared with a default-constructed selection, which is stricter than counting zero items.
  EXPECT_EQ(draft->selectedActivity.get(), FamilyActivitySelection{});
}

// Walks the exclusions in both directions. Allow-only gives way when the adult filter goes on, the
// filter gives way when allow-only returns, and Mac sync then turns allow-only off and disables
// its switch.
TEST_F(ProfileFormTest, MacSyncAllowOnlyDomainsAndTheAdultFilterExcludeEachOther) {
  show();
  set("Allow Only Selected Domains", true);
  set("Block Adult Websites", true);
  EXPECT_FALSE(draft->enableAllowModeDomain.get());
  set("Allow Only Selected Domains", true);
  EXPECT_FALSE(draft->enableAdultContentBlocking.get());

  set("Sync to Mac", true);
  // Allow-only was on just before the sync switch, so this one is cleared by the sync. The adult
  // filter was already off.
  EXPECT_FALSE(draft->enableAllowModeDomain.get());
  EXPECT_FALSE(draft->enableAdultContentBlocking.get());
  EXPECT_TRUE(toggle("Allow Only Selected Domains").isDisabled());
  EXPECT_TRUE(ui->hasText("Adult website blocking isn't supported on Mac."));
  set("Sync to Mac", false);
  EXPECT_FALSE(toggle("Block Adult Websites").isDisabled());
  // Turning sync off makes the switch usable again but does not turn the filter on.
  EXPECT_FALSE(draft->enableAdultContentBlocking.get());
}

// Slides to values between steps to see them snap, then hides and shows the break rows to see that
// the draft keeps what was set.
TEST_F(ProfileFormTest, BreakAndLockDurationsSlideInWholeStepsAndKeepTheirValuesWhileHidden) {
  show();
  set("Allow Timed Breaks", true);
  EXPECT_EQ(ui->findIdentifier("breakDuration.value").text(), "15 min");
  // 47 is not on a step of the slider and ends as 45. Further down, 95 ends as 90 for hard mode.
  ui->findIdentifier("breakDuration").slide(47);
  ui->settle();
  EXPECT_EQ(draft->breakTimeInMinutes.get(), 45);
  ui->findIdentifier("breakDuration").slide(60);
  ui->settle();
  // Whole hours drop the minutes: 60 reads "1h", whereas 90 reads "1h 30m" below and 45 would stay
  // under an hour.
  EXPECT_EQ(ui->findIdentifier("breakDuration.value").text(), "1h");
  EXPECT_TRUE(ui->hasText("5m"));
  set("Allow Multiple Breaks", true);
  set("Allow Timed Breaks", false);
  EXPECT_FALSE(ui->hasIdentifier("breakDuration"));
  set("Allow Timed Breaks", true);
  // The 60 minutes chosen before hiding come back, not the initial 15, and the multiple-breaks
  // switch is still on.
  EXPECT_EQ(ui->findIdentifier("breakDuration.value").text(), "1h");
  EXPECT_TRUE(isOn("Allow Multiple Breaks"));

  set("Hard Mode", true);
  EXPECT_EQ(ui->findIdentifier("hardModeDuration.value").text(), "30 min");
  ui->findIdentifier("hardModeDuration").slide(95);
  ui->settle();
  EXPECT_EQ(draft->hardModeDurationInMinutes.get(), 90);
  EXPECT_EQ(ui->findIdentifier("hardModeDuration.value").text(), "1h 30m");
  EXPECT_TRUE(ui->hasText("12h"));
}

// The row goes by the strategy as well as the flag: with a timer strategy the switch is disabled
// and the duration is gone although enableHardMode is true.
TEST_F(ProfileFormTest, HardModeIsUnavailableForTimers) {
  draft->enableHardMode = true;
  show();
  EXPECT_TRUE(ui->hasText("Hide the Stop button for a set time."));
  draft->setSelectedStrategy(strategy("QRTimerBlockingStrategy"));
  draft->enableHardMode = true;  // even if the draft still says so
  ui->settle();
  EXPECT_TRUE(toggle("Hard Mode").isDisabled());
  EXPECT_TRUE(ui->hasText("Unavailable for timers. Hide the Stop button instead."));
  EXPECT_FALSE(ui->hasIdentifier("hardModeDuration"));
}

// Only switching off needs consent. The test cancels once, confirms once, and then switches back
// on without an alert.
TEST_F(ProfileFormTest, SwitchingEmergencyUnblockOffAsksFirst) {
  show();
  set("Emergency Unblock", false);
  // The flip has only raised the alert. The draft, and with it the switch, stays on until the risk
  // button is tapped.
  EXPECT_TRUE(draft->enableEmergencyUnblock.get());
  EXPECT_TRUE(isOn("Emergency Unblock"));
  auto alert = ui->presentation("Alert");
  EXPECT_EQ(alert.findKind("AlertContent").props()["title"], "You Could Lock Yourself Out");
  // Matches part of the message, so the wording around it may change without breaking the test.
  EXPECT_NE(alertMessage(*ui).find("If a required NFC tag, QR code, or barcode is lost"),
            std::string::npos);
  alert.findText("Cancel").tap();
  ui->settle();
  EXPECT_TRUE(draft->enableEmergencyUnblock.get());

  set("Emergency Unblock", false);
  ui->presentation("Alert").findText("I Understand the Risks").tap();
  ui->settle();
  EXPECT_FALSE(draft->enableEmergencyUnblock.get());
  EXPECT_TRUE(ui->presentations().empty());
  set("Emergency Unblock", true);
  EXPECT_TRUE(draft->enableEmergencyUnblock.get());
  EXPECT_TRUE(ui->presentations().empty());
}

// Checks in turn the placeholder's source, the parsing of the minutes, the limit on the message,
// and that hidden values are kept.
TEST_F(ProfileFormTest, TheReminderRowsFollowTheSwitchAndTheMessageKeeps178Characters) {
  BlockedProfiles::Parameters in;
  in.name = "Evenings";
  auto saved = BlockedProfiles::create(in);
  // Differs from the saved name on purpose: the placeholder expected below says "Evenings", so it
  // must come from the stored profile and not from the draft.
  draft->name = "Renamed in the draft";
  show(false, true, saved);
  EXPECT_FALSE(ui->hasIdentifier("reminderMinutes"));
  EXPECT_TRUE(ui->hasIdentifier("manageNotificationSettings"));
  set("Reminder", true);
  EXPECT_EQ(ui->findIdentifier("reminderMessage").props()["placeholder"],
            "Get back to productivity by enabling Evenings");
  ui->findIdentifier("reminderMinutes").type("45");
  ui->settle();
  EXPECT_EQ(draft->reminderTimeInMinutes.get(), 45);
  // The text is rejected as a whole. Reading only the leading digit would have given 4 instead of
  // leaving 45.
  ui->findIdentifier("reminderMinutes").type("4x");
  ui->settle();
  EXPECT_EQ(draft->reminderTimeInMinutes.get(), 45) << "text that is no number changes nothing";

  // Each flag is one character to the reader, two code points and 8 bytes in UTF-8. This tells a
  // limit on characters from one on code points, which would stop after 89 flags.
  std::string flags;
  for (int i = 0; i < 200; ++i) flags += "\U0001F1EB\U0001F1F7";  // one flag: two code points
  ui->findIdentifier("reminderMessage").type(flags);
  ui->settle();
  EXPECT_EQ(userPerceivedCharacterCount(draft->customReminderMessage.get()), 178u);
  // 178 flags of 8 bytes make 1424 bytes, so no flag was cut in half.
  EXPECT_EQ(draft->customReminderMessage->size(), 178u * 8);
  // The boundary itself: a message of exactly 178 characters passes unchanged.
  std::string exact(178, 'a');
  ui->findIdentifier("reminderMessage").type(exact);
  ui->settle();
  EXPECT_EQ(draft->customReminderMessage.get(), exact);

  set("Reminder", false);
  EXPECT_FALSE(ui->hasIdentifier("reminderMessage"));
  // The rows are gone, but the minutes typed earlier remain in the draft for the next time the
  // reminder is switched on.
  EXPECT_EQ(draft->reminderTimeInMinutes.get(), 45);
}

// Grouping marks differ by locale, and the field has to accept its own output as well as plain
// digits. German "1.500" must be read as 1500, not as one and a half.
TEST_F(ProfileFormTest, TheReminderMinutesAreWrittenAndReadInTheLocalesWholeNumbers) {
  struct Case {
    const char* locale;
    const char* shown;  // 1200 minutes
    const char* typed;
    std::int64_t read;
  };
  const Case cases[] = {
      {"en_US", "1,200", "2,500", 2500},
      {"en_US", "1,200", "90", 90},
      {"de_DE", "1.200", "1.500", 1500},
      {"de_DE", "1.200", "2500", 2500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    // Set before show() and kept to the end of the iteration, because both writing the number and
    // reading the typed text depend on it.
    platform::foundation::ScopedLocale locale(c.locale);
    draft->enableReminder = true;
    // Reset for each case, since the draft is shared: without it the second case would start from
    // the 2500 typed in the first.
    draft->reminderTimeInMinutes = 1200;
    show();
    EXPECT_EQ(ui->findIdentifier("reminderMinutes").props()["text"], c.shown);
    ui->findIdentifier("reminderMinutes").type(c.typed);
    ui->settle();
    EXPECT_EQ(draft->reminderTimeInMinutes.get(), c.read);
  }
}

// show() passes no stored profile by default, as for one not yet created, so the text has no name
// to put in and ends earlier.
TEST_F(ProfileFormTest, ANewProfilesReminderPlaceholderNamesNoProfile) {
  draft->enableReminder = true;
  show();
  EXPECT_EQ(ui->findIdentifier("reminderMessage").props()["placeholder"],
            "Get back to productivity");
}

TEST_F(ProfileFormTest, SelectorRowsSummariseWhatIsChosen) {
  show();
  EXPECT_EQ(ui->findIdentifier("appSelector.status").text(), "No apps selected");
  EXPECT_EQ(ui->findIdentifier("domainSelector.status").text(), "No domains selected");
  EXPECT_EQ(ui->findIdentifier("scheduleSelector.status").text(), "No Schedule Set");

  // Holds no application at all, yet the app row counts the web domain as an item and shows "1
  // items selected".
  FamilyActivitySelection domainOnly;
  domainOnly.webDomainTokens.insert(
      platform::screentime::WebDomainToken::forIdentifier("news.example"));
  draft->selectedActivity = domainOnly;
  draft->domains = {"news.example"};
  draft->schedule.modify([](auto& s) {
    // Friday is given first, while the row shows "Mo Fr", so the days appear in week order
    // whatever order they were entered in.
    s.days = {Weekday::friday, Weekday::monday};
    // Five past midnight and noon are the two hours where a 12-hour clock is easily wrong: 0:05
    // has to read 12:05 AM, and 12:00 has to read 12:00 PM.
    s.startHour = 0;
    s.startMinute = 5;
    s.endHour = 12;
    s.endMinute = 0;
  });
  ui->settle();
  EXPECT_TRUE(ui->findIdentifier("appSelector.status").findText("1 items selected").exists());
  EXPECT_EQ(ui->findIdentifier("domainSelector.status").text(), "1 domain selected");
  EXPECT_EQ(ui->findIdentifier("scheduleSelector.status").text(),
            "Mo Fr \u00B7 12:05 AM - 12:00 PM");

  draft->domains = {"a.example", "b.example"};
  draft->enableAllowMode = true;
  // Settled before the new selection goes in, so that any clearing that comes with the change to
  // allow-only cannot remove it.
  ui->settle();
  draft->selectedActivity = someAppsSelection();
  ui->settle();
  EXPECT_EQ(ui->findIdentifier("domainSelector.status").text(), "2 domains selected");
  EXPECT_TRUE(ui->hasText("Select Apps to Allow"));
  EXPECT_TRUE(
      ui->hasText("Selected categories expand to individual apps. Apple's 50 app limit applies."));
}

// Nothing is presented in this host, so one form can take all four taps in a row, and each has
// only its own flag to raise.
TEST_F(ProfileFormTest, PickerRowsRaiseTheirCallersFlags) {
  show();
  // The flags are state of the host's node, so they are read through that node and not through the
  // tapped row.
  auto form = ui->findKind("ProfileFormHost");
  for (const auto& [id, flag] : std::vector<std::pair<std::string, std::string>>{
           {"chooseStrategy", "showingStrategyPicker"},
           {"appSelector", "showingActivityPicker"},
           {"domainSelector", "showingDomainPicker"},
           {"scheduleSelector", "showingSchedulePicker"}}) {
    ui->findIdentifier(id).tap();
    EXPECT_EQ(ui->state<bool>(form, flag), true) << id;
  }
}

}  // namespace
}  // namespace murvi
