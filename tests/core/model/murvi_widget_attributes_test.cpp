/*
 * Pins down the JSON form, equality and hashing of the widget's attributes and content state, and
 * the raw values and texts of the activity period. A minimal state with no optionals set is the
 * common base: tests encode it, remove keys from it or set one more field on it. JSON is compared
 * after parsing, so key order is free while names and values are fixed.
 */
#include "core/model/murvi_widget_attributes.h"

#include <gtest/gtest.h>

#include "core/model/widget_activity_period.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Date;
using foundation::Json;
using ContentState = MurviWidgetAttributes::ContentState;

ContentState minimalState() {
  ContentState s;
  s.startTime = Date(790000000);
  s.usedBreakDurationInSeconds = 120;
  return s;
}

TEST(MurviWidgetAttributes, ContentStateWithoutOptionalsWritesOnlyTheRequiredKeys) {
  auto s = minimalState();
  // Checked in both directions: absent optionals are left out rather than written as null, and
  // decoding accepts their absence.
  const char* literal =
      R"({"startTime":790000000,"isBreakActive":false,"usedBreakDurationInSeconds":120,"isPauseActive":false})";
  EXPECT_EQ(Json::parse(foundation::encodeToString(s)), Json::parse(literal));
  EXPECT_EQ(foundation::decodeFromString<ContentState>(literal), s);
}

TEST(MurviWidgetAttributes, ContentStateRoundTripsEveryField) {
  // The values are positional, in the order the fields are declared. The dates all differ, so two
  // date fields that shared a key would not come back equal.
  ContentState s{Date(1), Date(2), true,    Date(3),   Date(4),      5.5,
                 true,    Date(6), Date(7), "emerald", "AppIconDark"};
  auto text = foundation::encodeToString(s);
  // With each of the eleven fields set, each must write a key of its own.
  EXPECT_EQ(Json::parse(text).size(), 11u);
  EXPECT_EQ(foundation::decodeFromString<ContentState>(text), s);
}

TEST(MurviWidgetAttributes, ContentStateRequiresItsFourPlainMembers) {
  Json full = Json::parse(foundation::encodeToString(minimalState()));
  for (const char* key :
       {"startTime", "isBreakActive", "usedBreakDurationInSeconds", "isPauseActive"}) {
    SCOPED_TRACE(key);
    // A fresh copy for each round, so that exactly one key is missing.
    Json j = full;
    j.erase(key);
    EXPECT_FALSE(foundation::decodeFromString<ContentState>(j.dump()));
  }
}

TEST(MurviWidgetAttributes, EqualityAndHashSeeEveryFieldAndPresence) {
  auto base = minimalState();
  auto themed = base;
  themed.themeColorName = "emerald";
  auto iconed = base;
  iconed.appIconName = "AppIconDark";
  // A date of zero is still a date: it must differ from no date at all, in equality and in the
  // hash.
  auto zeroEnd = base;
  zeroEnd.expectedEndTime = Date(0);
  std::hash<ContentState> hash;
  for (const auto* other : {&themed, &iconed, &zeroEnd}) {
    EXPECT_NE(base, *other);
    // Unequal values may share a hash in general, but a hash that left out one of these fields
    // would collide here each time.
    EXPECT_NE(hash(base), hash(*other));
  }
  auto copy = themed;
  EXPECT_EQ(copy, themed);
  EXPECT_EQ(hash(copy), hash(themed));
}

TEST(MurviWidgetAttributes, AttributesIgnoreFurtherMembersAndNeedBothTexts) {
  EXPECT_EQ(foundation::decodeFromString<MurviWidgetAttributes>(
                R"({"name":"Deep Work","message":"Stay with it","extra":[1,2]})"),
            (MurviWidgetAttributes{"Deep Work", "Stay with it"}));
  // The message is missing, so decoding yields no value instead of an empty text.
  EXPECT_FALSE(foundation::decodeFromString<MurviWidgetAttributes>(R"({"name":"Deep Work"})"));
  EXPECT_EQ(Json::parse(foundation::encodeToString(MurviWidgetAttributes{"A", "B"})),
            Json::parse(R"({"name":"A","message":"B"})"));
}

TEST(WidgetActivityPeriod, RawValuesAndDisplayTexts) {
  EXPECT_EQ(WidgetActivityPeriodInfo::allCases,
            (std::array{WidgetActivityPeriod::week, WidgetActivityPeriod::month}));
  struct Case {
    const char* raw;
    std::optional<WidgetActivityPeriod> period;
  } cases[] = {{"week", WidgetActivityPeriod::week},
               {"month", WidgetActivityPeriod::month},
               {"Week", std::nullopt},
               {"MONTH", std::nullopt},
               {"", std::nullopt}};
  // Raw values match exactly, case included: "week" is a period, "Week" is not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(widgetActivityPeriodFromRawValue(c.raw), c.period);
    // Rows without a period have nothing to convert back, and the optional must not be
    // dereferenced.
    if (c.period) {
      EXPECT_EQ(rawValue(*c.period), c.raw);
    }
  }
  EXPECT_EQ(displayText(WidgetActivityPeriod::week), "Weekly chart");
  EXPECT_EQ(displayText(WidgetActivityPeriod::month), "Monthly grid");
  EXPECT_EQ(WidgetActivityPeriodInfo::typeDisplayName, "Activity view");
}

}  // namespace
}  // namespace murvi
