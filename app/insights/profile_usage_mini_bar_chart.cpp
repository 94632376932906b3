/*
 * Draws seven small bars with weekday letters for the week that holds the current moment, scaled
 * to that week's longest day. The body gets the week's sessions, either kept from an earlier frame
 * or read by completedSessions, and bars turns them into heights, opacities and letters. Both work
 * out the week from the moment and calendar they are given, so they must be given the same ones.
 * Letters are kept per thread, sessions per row.
 */
#include "app/insights/profile_usage_mini_bar_chart.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/insights/session_intervals.h"
#include "app/ui/theme_manager.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/date_formatter.h"
#include "platform/ui/query.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::CalendarComponent;

namespace {

// The tallest bar is 25, so bars standing on the bottom edge leave at least 20 free above them,
// and the chart's height stays the same whatever the data.
constexpr double kChartHeight = 45;

// Cuts after the first code point, not the first byte: U8_NEXT moves i past the whole sequence, so
// a two-byte Cyrillic letter gives i = 2 and is not split.
std::string firstCharacter(const std::string& text) {
  if (text.empty()) return "";
  int32_t i = 0;
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  (void)c;
  return text.substr(0, static_cast<std::size_t>(i));
}

// The narrow weekday letters of the week that starts at `weekStart`: the same in every row of a
// list, so formatted once for the week, the locale and the time zone shown rather than seven
// times a row a frame.
const std::vector<std::string>& weekdayLetters(platform::foundation::Date weekStart,
                                               const platform::foundation::Calendar& calendar) {
  struct Cached {
    platform::foundation::Date weekStart;
    platform::foundation::Locale locale;
    platform::foundation::TimeZone zone;
    std::vector<std::string> letters;
  };
  // Holds one week only. The returned reference points into it, so it is good until a call on the
  // same thread asks for another week, locale or zone.
  thread_local std::optional<Cached> cached;
  if (cached && cached->weekStart == weekStart && cached->locale == calendar.locale() &&
      cached->zone == calendar.timeZone())
    return cached->letters;
  platform::foundation::DateFormatter narrow;
  narrow.dateFormat = "EEEEE";
  narrow.locale = calendar.locale();
  narrow.timeZone = calendar.timeZone();
  std::vector<std::string> letters(7);
  for (int i = 0; i < 7; ++i)
    if (auto day = calendar.date(CalendarComponent::day, i, weekStart))
      letters[i] = firstCharacter(narrow.string(*day));
  cached = Cached{weekStart, calendar.locale(), calendar.timeZone(), std::move(letters)};
  return cached->letters;
}

// The week's sessions of a row as last read, kept while the store has not moved: a frame that
// draws every row again asks the store nothing for them.
struct WeekRead {
  bool read = false;
  std::uint64_t storeVersion = 0;
  // Only compared, never followed, so keeping a bare pointer does not extend the profile's life.
  const BlockedProfiles* profile = nullptr;
  platform::foundation::Date weekStart;
  std::vector<WeeklySessionInterval> sessions;
};

}  // namespace

std::vector<WeeklySessionInterval> ProfileUsageMiniBarChart::completedSessions(
    const std::shared_ptr<BlockedProfiles>& profile, platform::foundation::Date now,
    const platform::foundation::Calendar& calendar) {
  auto week = calendar.dateInterval(CalendarComponent::weekOfYear, now);
  if (!profile || !week) return {};
  // The end is found through the calendar, because a week in which the clocks change is not 168
  // hours long.
  return completedIntervals<WeeklySessionInterval>({profile}, week->start,
                                                   dayAfter(calendar, week->start, 7));
}

std::vector<ProfileUsageMiniBarChart::Bar> ProfileUsageMiniBarChart::bars(
    const std::vector<WeeklySessionInterval>& sessions, platform::foundation::Date now,
    const platform::foundation::Calendar& calendar) {
  // Days without sessions keep this low, faint bar. If the calendar gives no week, all seven stay
  // so, without letters.
  std::vector<Bar> out(7, Bar{0, 3, 0.14, ""});
  auto week = calendar.dateInterval(CalendarComponent::weekOfYear, now);
  if (!week) return out;

  auto days = WeeklyInsightsUtil::aggregateDays(sessions, week->start, calendar);
  const double largest = *std::max_element(days.dayTotals.begin(), days.dayTotals.end());
  // Being at least 1, the divisor keeps a tiny total from filling the chart: a longest day of 0.5
  // gets a share of 0.5, not 1.
  const double divisor = largest > 1 ? largest : 1;

  const auto& letters = weekdayLetters(week->start, calendar);
  for (int i = 0; i < 7; ++i) {
    Bar& bar = out[i];
    bar.total = days.dayTotals[i];
    if (bar.total > 0) {
      // With a longest day of 7200, a day of 1800 has share 0.25, height 6.25 and opacity 0.52. A
      // day of 720 would be 2.5 high and is raised to 5, still above the 3 of an empty day.
      const double share = bar.total / divisor;
      bar.height = std::max(25 * share, 5.0);
      bar.opacity = 0.36 + 0.64 * share;
    }
    bar.letter = letters[i];
  }
  return out;
}

View ProfileUsageMiniBarChart::body(Context& ctx) const {
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  const auto calendar = platform::foundation::Calendar::current();
  auto* context = profile ? profile->modelContext() : nullptr;
  const auto week = calendar.dateInterval(CalendarComponent::weekOfYear, ctx.now());
  std::vector<WeeklySessionInterval> sessions;
  // Unsaved changes are in the objects only: read through them, and keep nothing.
  if (context && !context->hasChanges() && week) {
    auto last = ctx.storage<WeekRead>("weekRead", WeekRead{});
    WeekRead& w = last->value;
    const std::uint64_t version = platform::ui::storeVersion(*context);
    // Any save moves the store version and a new week moves weekStart, so either causes a fresh
    // read. The read flag keeps the default values from passing for a result on the first frame.
    if (!w.read || w.storeVersion != version || w.profile != profile.get() ||
        w.weekStart != week->start)
      w = {true, version, profile.get(), week->start,
           completedSessions(profile, ctx.now(), calendar)};
    sessions = w.sessions;
  } else {
    sessions = completedSessions(profile, ctx.now(), calendar);
  }
  const auto shown = bars(sessions, ctx.now(), calendar);

  // One style of each for the fourteen views.
  const ShapeStyle fill = theme;
  const ShapeStyle letterColor = Color::secondary();
  const Font letterFont = Font::system(6, Weight::semibold);
  std::vector<View> columns, letters;
  // Bars and letters go into separate rows, but with equal stretch and the same spacing of 4, so
  // each letter stands under its bar.
  for (const auto& bar : shown) {
    columns.push_back(RoundedRectangle(2, true)
                          .fill(fill)
                          .opacity(bar.opacity)
                          .frame(Frame{.maxWidth = infinity})
                          .frame(std::nullopt, bar.height));
    letters.push_back(Text(bar.letter)
                          .font(letterFont)
                          .foreground(letterColor)
                          .opacity(0.7)
                          .frame(Frame{.maxWidth = infinity}));
  }
  return VStack(
             {
                 HStack(std::move(columns), VerticalAlignment::bottom, 4)
                     .frame(std::nullopt, kChartHeight, Alignment::bottom),
                 HStack(std::move(letters), VerticalAlignment::center, 4),
             },
             HorizontalAlignment::center, 3)
      .accessibilityHidden(true);
}

}  // namespace murvi
