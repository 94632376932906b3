#pragma once
// The period choices of the insights screen: a week or month relative to now, one picked with
// a calendar, or every session.

#include "app/insights/insights_view_mode.h"

namespace murvi {

enum class InsightsFilter {
  thisWeek,
  lastWeek,
  thisMonth,
  lastMonth,
  specificWeek,
  specificMonth,
  allSessions,
};

constexpr InsightsViewMode viewMode(InsightsFilter filter) {
  switch (filter) {
    case InsightsFilter::thisWeek:
    case InsightsFilter::lastWeek:
    case InsightsFilter::specificWeek:
      return InsightsViewMode::week;
    case InsightsFilter::thisMonth:
    case InsightsFilter::lastMonth:
    case InsightsFilter::specificMonth:
      return InsightsViewMode::month;
    case InsightsFilter::allSessions:
      break;
  }
  return InsightsViewMode::allSessions;
}

}  // namespace murvi
