#include "platform/foundation/date_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/date_formatter.h"

namespace platform::foundation {
namespace {

// Every hour of the day and every month and weekday, in zones whose offsets are whole, half and
// daylight-saving hours, and on both sides of the year's clock changes.
std::vector<Date> sampleDates() {
  std::vector<Date> dates;
  // 2026-01-01 00:00 UTC, then one day and seven minutes later each time for over a year.
  const Date start = Date::fromTimeIntervalSince1970(1767225600);
  for (int i = 0; i < 400; ++i) dates.push_back(start.addingTimeInterval(i * (86400.0 + 420)));
  // The minutes around the spring and autumn changes of New York and London.
  for (double around : {1772953200.0, 1793512800.0, 1774746000.0, 1792890000.0}) {
    for (int minute = -90; minute <= 90; minute += 15) {
      dates.push_back(Date::fromTimeIntervalSince1970(around + minute * 60));
    }
  }
  return dates;
}

std::string icuText(const std::string& pattern, DateFormatter::Style time, const Locale& locale,
                    const TimeZone& zone, Date date) {
  DateFormatter f;
  f.locale = locale;
  f.timeZone = zone;
  f.dateFormat = pattern;
  f.timeStyle = time;
  return f.string(date);
}

TEST(DateTexts, WritesWhatIcuWritesForTheEnglishLocalesItCovers) {
  using Style = DateFormatter::Style;
  const auto dates = sampleDates();
  for (const char* localeName : {"en_US", "en", "en_GB", "en_IE", "en_PR", "en_ZA"}) {
    for (const char* zoneName : {"America/New_York", "Europe/London", "Asia/Kolkata", "UTC"}) {
      const Locale locale(localeName);
      const TimeZone zone = *TimeZone::named(zoneName);
      const DateTexts texts(Calendar(zone, locale));
      ASSERT_TRUE(texts.isExact()) << localeName;
      for (Date date : dates) {
        const std::string where = std::string(localeName) + " " + zoneName + " " +
                                  std::to_string(date.timeIntervalSince1970());
        EXPECT_EQ(texts.narrowWeekday(date), icuText("EEEEE", Style::none, locale, zone, date))
            << where;
        EXPECT_EQ(texts.narrowWeekday(date), icuText("ccccc", Style::none, locale, zone, date))
            << where;
        EXPECT_EQ(texts.weekdayName(date), icuText("EEEE", Style::none, locale, zone, date))
            << where;
        EXPECT_EQ(texts.monthAndDay(date), icuText("MMM d", Style::none, locale, zone, date))
            << where;
        EXPECT_EQ(texts.shortTime(date), icuText("", Style::shortStyle, locale, zone, date))
            << where;
      }
    }
  }
}

TEST(DateTexts, SaysWhereItsTextsAreNotTheLocalesOwn) {
  for (const char* localeName : {"de_DE", "fr_FR", "en_CA", "en_AU", "en_IN", "ja_JP"}) {
    EXPECT_FALSE(DateTexts(Calendar(TimeZone::gmt(), Locale(localeName))).isExact()) << localeName;
  }
  // Those locales get the device's own English texts rather than nothing.
  const DateTexts german(Calendar(TimeZone::gmt(), Locale("de_DE")));
  const Date noon = Date::fromTimeIntervalSince1970(1790337600);  // Fri 2026-09-25 12:00 UTC
  EXPECT_EQ(german.weekdayName(noon), "Friday");
  EXPECT_EQ(german.monthAndDay(noon), "Sep 25");
  EXPECT_EQ(german.shortTime(noon), "12:00 PM");
}

}  // namespace
}  // namespace platform::foundation
