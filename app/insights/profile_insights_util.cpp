#include "app/insights/profile_insights_util.h"

#include <algorithm>

#include "core/model/blocked_profile_session.h"

namespace murvi {

ProfileInsightsUtil::ProfileInsightsUtil(BlockedProfiles::Ptr profile)
    : metrics(this, profile ? computeMetrics(*profile, std::nullopt, std::nullopt)
                            : ProfileInsightsMetrics{}),
      profile(std::move(profile)) {}

ProfileInsightsMetrics ProfileInsightsUtil::computeMetrics(
    const BlockedProfiles& profile, std::optional<platform::foundation::Date> start,
    std::optional<platform::foundation::Date> end) {
  ProfileInsightsMetrics m;
  for (const auto& session : profile.sessions()) {
    const auto ended = session->endTime();
    if (!ended) continue;
    if (start && session->startTime() < *start) continue;
    if (end && *ended > *end) continue;
    const double focus = ended->timeIntervalSince(session->startTime());
    m.totalFocusTime += focus;
    m.longestSessionDuration = std::max(m.longestSessionDuration.value_or(focus), focus);
    m.shortestSessionDuration = std::min(m.shortestSessionDuration.value_or(focus), focus);
    ++m.totalCompletedSessions;
    const double breakTime = session->totalBreakDuration();
    if (breakTime > 0) {
      m.totalBreakTime += breakTime;
      ++m.sessionsWithBreaks;
    }
  }
  if (m.totalCompletedSessions > 0)
    m.averageSessionDuration = m.totalFocusTime / m.totalCompletedSessions;
  m.totalBreaksTaken = m.sessionsWithBreaks;
  if (m.sessionsWithBreaks > 0) m.averageBreakDuration = m.totalBreakTime / m.sessionsWithBreaks;
  m.sessionsWithoutBreaks = m.totalCompletedSessions - m.sessionsWithBreaks;
  return m;
}

}  // namespace murvi
