// The sheets the form opens: the strategy picker with its details, the app picker around the
// activity picker, the domain picker and the schedule picker.
#include <gtest/gtest.h>

#include "app/editor/app_picker.h"
#include "app/editor/blocked_profile_draft.h"
#include "app/editor/domain_picker.h"
#include "app/editor/profile_form_texts.h"
#include "app/editor/schedule_picker.h"
#include "app/editor/strategy_picker.h"
#include "app/editor/strategy_row.h"
#include "platform/screentime/picker/family_activity_picker.h"
#include "tests/app/editor/editor_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::screentime::ApplicationToken;
using platform::screentime::FamilyActivitySelection;
using platform::screentime::WebDomainToken;

// Holds a value that a view edits through a binding while the test reads or changes it directly.
template <class T>
struct Box {
  std::shared_ptr<T> value;
  explicit Box(T initial) : value(std::make_shared<T>(std::move(initial))) {}
  Binding<T> binding() const {
    // The lambdas hold the shared pointer and not the Box, so a binding stays valid even if it
    // outlives the Box that made it.
    auto v = value;
    return Binding<T>([v] { return *v; }, [v](const T& x) { *v = x; });
  }
};

// A sheet closes itself by writing false to presented. Nothing else happens on closing here,
// because the sheet is the root view; it stays in the tree and can still be tapped.
struct PickerTest : EditorFixture {
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  Box<bool> presented{true};

  void show(View root) {
    runtime = run(std::move(root));
    ui = std::make_unique<Inspector>(*runtime);
  }
};

// --- Strategy picker and row ---

std::vector<std::string> names(const StrategyPickerSection& s) {
  std::vector<std::string> out;
  for (auto& strategy : s.strategies) out.push_back(strategy->name());
  return out;
}

TEST_F(PickerTest, TheStrategyPickerGroupsByCategoryInItsFixedOrder) {
  auto all = StrategyManager::availableStrategies();
  // sections() is called without rendering and needs only the strategies, so both bindings are
  // left empty.
  auto sections = StrategyPicker{all, {}, {}}.sections();
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].title, "Most popular");
  EXPECT_EQ(names(sections[0]), (std::vector<std::string>{"NFC Tags", "QR Code/Barcode"}));
  EXPECT_EQ(names(sections[1]),
            (std::vector<std::string>{"Manual", "NFC + Manual", "QR/Barcode + Manual"}));
  EXPECT_EQ(names(sections[2]),
            (std::vector<std::string>{"NFC + Timer", "QR/Barcode + Timer", "Timer + Manual"}));
  EXPECT_EQ(sections[3].title, "Advanced");
  EXPECT_EQ(names(sections[3]),
            (std::vector<std::string>{"Temporary Access + NFC", "Temporary Access + QR",
                                      "NFC + Pause Timer", "QR/Barcode + Pause Timer"}));
  // With the input reversed, the sections keep their order while the strategies inside follow the
  // input: QR now comes before NFC.
  std::vector<std::shared_ptr<BlockingStrategy>> reversed(all.rbegin(), all.rend());
  auto again = StrategyPicker{reversed, {}, {}}.sections();
  EXPECT_EQ(again[0].title, "Most popular");
  EXPECT_EQ(names(again[0]), (std::vector<std::string>{"QR Code/Barcode", "NFC Tags"}));
  // Without strategies there are no sections at all, rather than four empty ones.
  EXPECT_TRUE((StrategyPicker{{}, {}, {}}.sections().empty()));
}

TEST_F(PickerTest, OnlyUseThisStrategyChangesTheSelection) {
  auto draft = std::make_shared<BlockedProfileDraft>();
  draft->setSelectedStrategy(strategy("NFCTimerBlockingStrategy"));
  // Filled after the strategy is set, so that finding it empty later can only come from the
  // picker's write through the binding.
  draft->strategyData = platform::foundation::Data{'{', '}'};
  show(StrategyPicker{StrategyManager::availableStrategies(), draft->selectedStrategyBinding(),
                      presented.binding()}
           .view());
  // The check mark is searched inside the given card only, since its identifier is the same on
  // whichever card shows it.
  auto checked = [&](const std::string& id) {
    return !ui->findIdentifier("strategyCard." + id)
                .findAll([](const Node& n) { return n.identifier == "strategyCard.check"; })
                .empty();
  };
  EXPECT_TRUE(checked("NFCTimerBlockingStrategy"));
  EXPECT_FALSE(checked("NFCBlockingStrategy"));

  ui->findIdentifier("strategyCard.NFCTimerBlockingStrategy").tap();
  // For the strategy already in use, the details offer a disabled Selected in place of the button
  // that would choose it.
  EXPECT_EQ(ui->findIdentifier("useStrategy").findText("Selected").exists(), true);
  EXPECT_TRUE(ui->findIdentifier("useStrategy").findKind("Button").isDisabled());
  ui->findIdentifier("strategyDetailsCancel").tap();
  ui->settle();

  ui->findIdentifier("strategyCard.NFCPauseTimerBlockingStrategy").tap();
  ui->findText("Use this strategy").tap();
  ui->settle();
  // Using a strategy writes it through the draft's binding and closes the picker as well as the
  // details.
  EXPECT_EQ(draft->selectedStrategy()->getIdentifier(), "NFCPauseTimerBlockingStrategy");
  EXPECT_EQ(draft->strategyData.get(), std::nullopt) << "the draft's change rule ran";
  EXPECT_FALSE(*presented.value);

  *presented.value = true;
  show(StrategyPicker{StrategyManager::availableStrategies(), draft->selectedStrategyBinding(),
                      presented.binding()}
           .view());
  ui->findIdentifier("strategyCard.ManualBlockingStrategy").tap();
  // Leaving the details without using the strategy, and then closing with Done, must leave the
  // earlier choice in place.
  ui->presentation("Sheet").dismiss();
  ui->settle();
  ui->findIdentifier("strategyPickerDone").tap();
  EXPECT_EQ(draft->selectedStrategy()->getIdentifier(), "NFCPauseTimerBlockingStrategy");
  EXPECT_FALSE(*presented.value);
}

TEST_F(PickerTest, AStrategyRowShowsTheTagsOfItsFlags) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"NFCBlockingStrategy", {"NFC"}},
      {"NFCManualBlockingStrategy", {"NFC", "Manual Start"}},
      {"ShortcutTimerBlockingStrategy", {"Timer", "Manual Start"}},
      {"QRPauseTimerBlockingStrategy", {"QR", "Pause"}},
      {"NFCSoftUnblockBlockingStrategy", {"NFC", "Manual Start"}},
  };
  for (const auto& [id, tags] : cases) {
    show(StrategyRow{strategy(id), true, {}, StrategyRow::AccessoryStyle::chevron}.view());
    // A reverse search limited to position 0 can match only at the start, so this picks the
    // identifiers that begin with the prefix, in the order of the tree.
    auto labels =
        ui->findAll([](const Node& n) { return n.identifier.rfind("strategyTag.", 0) == 0; });
    std::vector<std::string> texts;
    for (auto& l : labels) texts.push_back(l.text());
    // The whole list is compared, so a missing, extra or reordered tag fails.
    EXPECT_EQ(texts, tags) << id;
    EXPECT_EQ(foreground(ui->findText(strategy(id)->name())), style(Color::primary()))
        << "never tinted";
  }
}

TEST_F(PickerTest, AStrategyIconShowsItsStickerAndTheProductsOwnWithoutAStrategy) {
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "MurviStickerLogo"},
      {"NFCBlockingStrategy", "NFCStickerLogo"},
      {"QRPauseTimerBlockingStrategy", "QRPauseSticker"},
  };
  for (const auto& [id, sticker] : cases) {
    // The case without an id passes a null strategy, for which the product's own sticker is
    // expected. The pointer is kept in shown because the icon takes a raw one.
    auto shown = id ? strategy(id) : nullptr;
    show(BlockingStrategyIconImage(shown.get()));
    auto image = ui->findKind("Image");
    EXPECT_EQ(image.props()["asset"], sticker) << (id ? id : "no strategy");
    EXPECT_TRUE(image.hasModifier("resizable"));
  }
}

// --- App picker and the activity picker ---

FamilyActivitySelection items(std::size_t apps, std::size_t domains) {
  // The identifiers are numbered because the tokens go into sets, where equal ones would merge and
  // the counts would fall short.
  FamilyActivitySelection s;
  for (std::size_t i = 0; i < apps; ++i)
    s.applicationTokens.insert(ApplicationToken::forIdentifier("app" + std::to_string(i)));
  for (std::size_t i = 0; i < domains; ++i)
    s.webDomainTokens.insert(WebDomainToken::forIdentifier("d" + std::to_string(i)));
  return s;
}

TEST_F(PickerTest, TheAppPickerCountsAgainstFiftyAndWarnsBeforeClosingAbove) {
  // Apps and domains count together: 40 + 10 = 50 is still within the limit, so Done closes
  // without a warning, while 41 + 10 = 51 turns the counter red and raises one.
  Box<FamilyActivitySelection> selection(items(40, 10));
  show(AppPicker{selection.binding(), presented.binding(), false}.view());
  EXPECT_TRUE(ui->findIdentifier("appPickerCounter").findText("50").exists());
  ui->findIdentifier("appPickerDone").tap();
  EXPECT_FALSE(*presented.value);

  *presented.value = true;
  *selection.value = items(41, 10);
  show(AppPicker{selection.binding(), presented.binding(), true}.view());
  EXPECT_EQ(foreground(ui->findIdentifier("appPickerCounter").findText("51")), style(Color::red()));
  ui->findIdentifier("appPickerDone").tap();
  auto alert = ui->presentation("Alert");
  EXPECT_TRUE(alert.findKind("AlertContent").props()["title"] == "Over 50 App Limit");
  // Cancel keeps the picker open; OK closes it. The warning only informs, so all 51 items stay
  // selected.
  alert.findText("Cancel").tap();
  EXPECT_TRUE(*presented.value);
  ui->findIdentifier("appPickerDone").tap();
  ui->presentation("Alert").findText("OK").tap();
  EXPECT_FALSE(*presented.value);
  EXPECT_EQ(selectionItemCount(*selection.value), 51u);

  ui->findIdentifier("appPickerCounter").tap();
  EXPECT_EQ(alertMessage(*ui),
            "Apps inside selected categories each count toward Apple's 50-app limit.");
}

TEST_F(PickerTest, TheActivityPickerChoosesWholeCategoriesSingleAppsAndSearches) {
  Box<FamilyActivitySelection> selection(FamilyActivitySelection{});
  show(AppPicker{selection.binding(), presented.binding(), false}.view());
  // A whole category is stored as one token and counts as one item, whatever number of apps it
  // holds.
  ui->findIdentifier("activityPicker.category.games").tap();
  ui->settle();
  EXPECT_EQ(selection.value->categoryTokens.size(), 1u);
  EXPECT_TRUE(ui->findIdentifier("appPickerCounter").findText("1").exists());

  // The apps of a category are in the tree only after it is expanded, so expanding must come
  // before the tap.
  EXPECT_FALSE(ui->hasIdentifier("activityPicker.app.com.example.chatterbox"));
  ui->findIdentifier("activityPicker.expand.social").tap();
  ui->findIdentifier("activityPicker.app.com.example.chatterbox").tap();
  ui->settle();
  // Comparing the full set also shows that picking the games category added no apps of its own in
  // this mode.
  EXPECT_EQ(selection.value->applicationTokens,
            (std::set{ApplicationToken::forIdentifier("com.example.chatterbox")}));

  // The spaces around the search are ignored, and the match may lie inside the name.
  ui->findIdentifier("activityPicker.search").type("  feed ");
  ui->settle();
  EXPECT_TRUE(ui->hasIdentifier("activityPicker.app.com.example.friendfeed"));
  EXPECT_FALSE(ui->hasIdentifier("activityPicker.app.com.example.chatterbox"));
  ui->findIdentifier("activityPicker.search").type("zzz");
  ui->settle();
  EXPECT_TRUE(ui->hasIdentifier("activityPicker.noResults"));

  // Refresh rebuilds the picker around the same selection.
  ui->findIdentifier("appPickerRefresh").tap();
  ui->settle();
  // The category and the app are both still selected, 1 + 1 = 2; only the picker's own state, such
  // as the search, was lost.
  EXPECT_EQ(selectionItemCount(*selection.value), 2u);
  EXPECT_FALSE(ui->hasIdentifier("activityPicker.noResults"))
      << "the rebuilt picker starts without a search";
}

TEST_F(PickerTest, AnAllowOnlyPickerTakesTheInstalledAppsOfEachCategory) {
  FamilyActivitySelection empty;
  // With this flag set, picking a category stores the category and its installed apps as well.
  empty.includeEntireCategory = true;
  Box<FamilyActivitySelection> selection(empty);
  show(AppPicker{selection.binding(), presented.binding(), true}.view());
  ui->findIdentifier("activityPicker.category.education").tap();
  ui->settle();
  ui->findIdentifier("activityPicker.category.utilities").tap();
  ui->settle();
  const auto studyCards = ApplicationToken::forIdentifier("com.example.studycards");
  const auto calculator = ApplicationToken::forIdentifier("com.example.calculator");
  EXPECT_EQ(selection.value->applicationTokens, (std::set{studyCards, calculator}));
  EXPECT_EQ(selection.value->categoryTokens.size(), 2u);
  // Two categories and one app from each make 4, so the counter includes both kinds of token.
  EXPECT_TRUE(ui->findIdentifier("appPickerCounter").findText("4").exists());

  ui->findIdentifier("activityPicker.category.education").tap();
  ui->settle();
  // Only the app of the unpicked category goes; the calculator belongs to utilities, which is
  // still picked.
  EXPECT_EQ(selection.value->applicationTokens, (std::set{calculator}))
      << "a category unpicked takes its apps with it";
}

TEST_F(PickerTest, ActivityNamesMatchIgnoringCaseAndAccents) {
  using platform::screentime::activityNameMatches;
  // Accents and case are ignored, the text may start in the middle of the name, and a blank search
  // matches everything. Letters in the wrong order don't match, so the search isn't fuzzy.
  EXPECT_TRUE(activityNameMatches("Café Finder", "cafe"));
  EXPECT_TRUE(activityNameMatches("Word Garden", "GARD"));
  EXPECT_TRUE(activityNameMatches("Anything", "  "));
  EXPECT_FALSE(activityNameMatches("Ledger", "legder"));
}

// --- Domain picker ---

TEST_F(PickerTest, DomainEntriesAreRefusedInTheirFixedOrder) {
  const std::string syntax =
      "Enter a valid domain without https:// or www. (e.g., example.com, news.example.org, "
      "shop.example.net)";
  // Exactly fifty entries, the most a list may hold, and site0.example is among them for the case
  // that is both full and a duplicate.
  std::vector<std::string> full;
  for (int i = 0; i < 50; ++i) full.push_back("site" + std::to_string(i) + ".example");
  struct Case {
    std::vector<std::string> list;
    std::string entry;
    std::optional<std::string> refusal;
  };
  const std::string label63(63, 'a'), label64(64, 'a');
  // Three labels of 63, three dots and 61 letters make 189 + 3 + 61 = 253 characters, the longest
  // accepted. With one more letter the last label has only 62, so that refusal comes from the
  // total length and not from the label.
  std::string longest =
      label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');  // 253
  // The full list shows the order of the checks: a blank entry is reported before the limit, and
  // the limit before a duplicate. Only the entry is lower-cased before comparing, so a listed
  // NEWS.example doesn't match news.example.
  const Case cases[] = {
      {{}, "  News.Example.COM  ", std::nullopt},
      {{}, "   ", "Please enter a domain"},
      {full, "site0.example", "Maximum number of domains (50) reached"},
      {full, "", "Please enter a domain"},
      {{"news.example"}, "NEWS.example", "Domain already exists"},
      {{"NEWS.example"}, "news.example", std::nullopt},
      {{}, "https://news.example", syntax},
      {{}, "news.example/path", syntax},
      {{}, "localhost", syntax},
      {{}, ".news.example", syntax},
      {{}, "news.example.", syntax},
      {{}, "news..example", syntax},
      {{}, "-news.example", syntax},
      {{}, "news-.example", syntax},
      {{}, "my_site.example", syntax},
      {{}, label64 + ".example", syntax},
      {{}, label63 + ".example", std::nullopt},
      {{}, "www.a.b.example", std::nullopt},
      {{}, longest, std::nullopt},
      {{}, longest + "b", syntax},
  };
  ASSERT_EQ(longest.size(), 253u);
  for (const auto& c : cases) {
    // addDomain edits the list it is given, so each case works on a copy and its original size
    // stays available.
    auto list = c.list;
    auto refusal = DomainPicker::addDomain(list, c.entry);
    EXPECT_EQ(refusal, c.refusal) << c.entry;
    // The list grows by one when there is no refusal and is left as it was otherwise.
    EXPECT_EQ(list.size(), c.list.size() + (refusal ? 0 : 1)) << c.entry;
  }
  std::vector<std::string> list;
  DomainPicker::addDomain(list, "  News.Example.COM ");
  EXPECT_EQ(list, std::vector<std::string>{"news.example.com"});
}

TEST_F(PickerTest, TheDomainSheetAddsRemovesAndStopsAtFifty) {
  Box<std::vector<std::string>> domains(std::vector<std::string>{});
  show(DomainPicker{domains.binding(), presented.binding(), false}.view());
  // The button is disabled only while the field is empty. Three spaces enable it, and the refusal
  // then comes from addDomain as an alert.
  EXPECT_TRUE(ui->findIdentifier("addDomain").isDisabled());
  ui->findIdentifier("domainEntry").type("   ");
  ui->settle();
  ui->findIdentifier("addDomain").tap();
  EXPECT_EQ(alertMessage(*ui), "Please enter a domain");
  ui->presentation("Alert").findText("OK").tap();
  ui->findIdentifier("domainEntry").type("News.Example");
  // Submitting from the keyboard adds the domain just as the button does, and the field is cleared
  // afterwards.
  ui->findIdentifier("domainEntry").submit();
  ui->settle();
  EXPECT_EQ(*domains.value, std::vector<std::string>{"news.example"});
  EXPECT_EQ(ui->findIdentifier("domainEntry").props()["text"], "");

  // The entry typed above and these 49 make 50. They are written behind the view's back, so the
  // sheet is shown anew to read them.
  for (int i = 1; i < 50; ++i) domains.value->push_back("s" + std::to_string(i) + ".example");
  show(DomainPicker{domains.binding(), presented.binding(), true}.view());
  EXPECT_EQ(ui->findIdentifier("domainCount").text(), "50/50");
  EXPECT_TRUE(ui->hasIdentifier("domainLimitWarning"));
  EXPECT_TRUE(ui->hasText("Allowed Domains"));
  ui->findIdentifier("domainEntry").type("more.example");
  ui->settle();
  EXPECT_TRUE(ui->findIdentifier("addDomain").isDisabled());
  // The disabled button doesn't stop a submit from the keyboard, so addDomain has to refuse the
  // entry itself.
  ui->findIdentifier("domainEntry").submit();
  EXPECT_EQ(alertMessage(*ui), "Maximum number of domains (50) reached");
  ui->presentation("Alert").findText("OK").tap();
  // Row 0 is news.example; once it is gone, 49 entries remain, s1.example comes first and adding
  // is possible again.
  ui->findIdentifier("domainRows").deleteRow(0);
  ui->settle();
  EXPECT_EQ(domains.value->size(), 49u);
  EXPECT_EQ(domains.value->front(), "s1.example");
  EXPECT_FALSE(ui->hasIdentifier("domainLimitWarning"));
  EXPECT_FALSE(ui->findIdentifier("addDomain").isDisabled());
}

// --- Schedule picker ---

TEST_F(PickerTest, ScheduleTimesLoadOnTheTwelveHourClockSnappedToFiveMinutes) {
  // Minutes go to the nearest multiple of five, so 52 becomes 50 and 53 becomes 55. The top is
  // held at 55: 58 would round to 60, which would spill into the next hour.
  const std::pair<int, int> snaps[] = {{2, 0},   {3, 5},   {12, 10}, {13, 15},
                                       {52, 50}, {53, 55}, {58, 55}, {0, 0}};
  for (auto [minute, snapped] : snaps)
    EXPECT_EQ(SchedulePicker::snappedMinute(minute), snapped) << minute;
  struct Case {
    int hour;
    std::string text;
  };
  // Hours 0 and 12 both display as 12 and differ only in AM and PM; 13 becomes 1 PM. hour24 must
  // turn each of them back into the hour it came from.
  for (auto c : {Case{0, "12:00 AM"}, Case{9, "9:00 AM"}, Case{12, "12:00 PM"}, Case{13, "1:00 PM"},
                 Case{23, "11:00 PM"}}) {
    BlockedProfileSchedule s;
    s.startHour = c.hour;
    auto choices = SchedulePicker::loadFromSchedule(s);
    EXPECT_EQ(
        SchedulePicker::timeText(choices.startDisplayHour, choices.startMinute, choices.startIsPM),
        c.text);
    EXPECT_EQ(SchedulePicker::hour24(choices.startDisplayHour, choices.startIsPM), c.hour);
  }
}

TEST_F(PickerTest, AScheduleNeedsADayAndAnHourAndMayRunPastMidnight) {
  struct Case {
    int startHour, startMinute, endHour, endMinute;
    int duration;
  };
  // An end before the start runs into the next day: 21:00 to 6:00 is 360 - 1260 + 1440 = 540
  // minutes. Equal times mean a full day of 1440 and not zero.
  const Case cases[] = {
      {23, 0, 0, 0, 60}, {22, 0, 22, 55, 55}, {9, 0, 9, 0, 1440}, {21, 0, 6, 0, 540}};
  for (auto c : cases) {
    BlockedProfileSchedule s;
    s.days = {Weekday::monday};
    s.startHour = c.startHour;
    s.startMinute = c.startMinute;
    s.endHour = c.endHour;
    s.endMinute = c.endMinute;
    auto choices = SchedulePicker::loadFromSchedule(s);
    EXPECT_EQ(choices.durationMinutes(), c.duration);
    // Sixty minutes is the shortest valid length, so the first case just passes and the one with
    // 55 fails.
    EXPECT_EQ(choices.isValidSchedule(), c.duration >= 60);
    // However long the schedule, it is invalid without a day.
    choices.selectedDays.clear();
    EXPECT_FALSE(choices.isValidSchedule());
  }
}

TEST_F(PickerTest, TheScheduleSheetSavesSortedDaysOnlyWhenValid) {
  // A recognisable date, so the end of the test can tell whether the sheet changed it.
  auto stamp = platform::foundation::Date(1000);
  Box<BlockedProfileSchedule> schedule(BlockedProfileSchedule{{}, 9, 0, 17, 0, stamp});
  show(SchedulePicker{schedule.binding(), presented.binding()}.view());
  // Without a day the times can't be opened and nothing can be saved, but the sheet doesn't
  // complain about the length.
  EXPECT_TRUE(ui->findIdentifier("startTime").isDisabled());
  EXPECT_TRUE(ui->findIdentifier("scheduleSave").isDisabled());
  EXPECT_FALSE(ui->hasIdentifier("scheduleTooShort"));
  EXPECT_FALSE(ui->hasIdentifier("nextStart"));

  // Tapped out of order on purpose: the saved days must come out as Sunday, Monday, Friday.
  for (const char* day : {"Fr", "Mo", "Su"}) ui->findIdentifier(std::string("day.") + day).tap();
  ui->settle();
  EXPECT_TRUE(ui->hasText("Schedules take 15 minutes to update"));
  // The date is a literal, so it holds only while the test's clock stands at a moment for which
  // this Friday is the nearest of the three days.
  EXPECT_EQ(ui->findIdentifier("nextStart").text(), "Next start: Friday, Jan 10 at 9:00 AM");
  ui->findIdentifier("startTime").tap();
  ui->findIdentifier("startWheel.hour").pick("09");
  ui->findIdentifier("startWheel.ampm").pick("PM");
  ui->findIdentifier("endTime").tap();
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("startWheel.hour")) << "one set of wheels at a time";
  // Start is now 9 PM and end 9:55 PM, which is 55 minutes and too short. Moving the end to 6 AM
  // gives 540 minutes across midnight, and the schedule can be saved.
  ui->findIdentifier("endWheel.hour").pick("09");
  ui->findIdentifier("endWheel.minute").pick("55");
  ui->findIdentifier("endWheel.ampm").pick("PM");
  ui->settle();
  EXPECT_TRUE(ui->hasIdentifier("scheduleTooShort"));
  EXPECT_TRUE(ui->findIdentifier("scheduleSave").isDisabled());
  ui->findIdentifier("endWheel.hour").pick("06");
  ui->findIdentifier("endWheel.minute").pick("00");
  ui->findIdentifier("endWheel.ampm").pick("AM");
  ui->settle();
  ui->findIdentifier("scheduleSave").tap();
  EXPECT_FALSE(*presented.value);
  EXPECT_EQ(schedule.value->days, (std::vector{Weekday::sunday, Weekday::monday, Weekday::friday}));
  // 9 PM is stored as hour 21 on the 24-hour clock, and 6 AM as 6.
  EXPECT_EQ(std::tie(schedule.value->startHour, schedule.value->endHour), std::make_tuple(21, 6));
  EXPECT_EQ(schedule.value->updatedAt, stamp) << "the draft's save stamps it";
}

TEST_F(PickerTest, CancelWritesNothingAndRemoveWritesTheEmptySchedule) {
  Box<BlockedProfileSchedule> schedule(BlockedProfileSchedule{{Weekday::tuesday}, 8, 0, 12, 0});
  const auto before = *schedule.value;
  show(SchedulePicker{schedule.binding(), presented.binding()}.view());
  // Tuesday is taken off and Wednesday put on, but only in the sheet's own choices; Cancel drops
  // them without writing to the binding.
  ui->findIdentifier("day.Tu").tap();
  ui->findIdentifier("day.We").tap();
  ui->findIdentifier("scheduleCancel").tap();
  EXPECT_EQ(*schedule.value, before);

  *presented.value = true;
  // A new sheet loads its choices from the schedule again, so Tuesday is selected once more.
  show(SchedulePicker{schedule.binding(), presented.binding()}.view());
  EXPECT_TRUE(ui->findLabel("Tuesday").exists());
  ui->findIdentifier("startTime").tap();
  ui->settle();
  ui->findIdentifier("day.Tu").tap();
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("startWheel.hour"))
      << "deselecting the last day closes the wheels";
  EXPECT_TRUE(ui->findIdentifier("startTime").isDisabled());
  ui->findIdentifier("removeSchedule").tap();
  EXPECT_FALSE(*presented.value);
  EXPECT_TRUE(schedule.value->days.empty());
  // Removing writes a schedule without days and with the times back at 9 and 17, not the 8 and 12
  // it had before.
  EXPECT_EQ(std::tie(schedule.value->startHour, schedule.value->endHour), std::make_tuple(9, 17));
}

}  // namespace
}  // namespace murvi
