#include "app/insights/profile_insights_util.h"

#include <algorithm>
#include <cstdint>

#include "core/model/blocked_profile_session.h"
#include "core/model/persisted_value.h"
#include "platform/data/model_context.h"
#include "platform/ui/query.h"

namespace murvi {

using platform::foundation::Date;

namespace {

// The figures as the sessions are added, one at a time.
struct MetricsTally {
  std::optional<Date> start;
  std::optional<Date> end;
  ProfileInsightsMetrics m;

  void add(Date startTime, std::optional<Date> ended, double breakTime) {
    if (!ended) return;
    if (start && startTime < *start) return;
    if (end && *ended > *end) return;
    const double focus = ended->timeIntervalSince(startTime);
    m.totalFocusTime += focus;
    m.longestSessionDuration = std::max(m.longestSessionDuration.value_or(focus), focus);
    m.shortestSessionDuration = std::min(m.shortestSessionDuration.value_or(focus), focus);
    ++m.totalCompletedSessions;
    if (breakTime > 0) {
      m.totalBreakTime += breakTime;
      ++m.sessionsWithBreaks;
    }
  }

  ProfileInsightsMetrics finish() {
    if (m.totalCompletedSessions > 0)
      m.averageSessionDuration = m.totalFocusTime / m.totalCompletedSessions;
    m.totalBreaksTaken = m.sessionsWithBreaks;
    if (m.sessionsWithBreaks > 0) m.averageBreakDuration = m.totalBreakTime / m.sessionsWithBreaks;
    m.sessionsWithoutBreaks = m.totalCompletedSessions - m.sessionsWithBreaks;
    return m;
  }
};

// The figures last read from a store on this thread (a context belongs to one thread), for as
// long as the store has not moved: the sheet opened again reads its years of sessions once.
struct MetricsRead {
  std::uint64_t context = 0;  // none has serial 0
  std::uint64_t version = 0;
  platform::data::StoredValue profile;
  std::optional<Date> start;
  std::optional<Date> end;
  ProfileInsightsMetrics metrics;
};
thread_local MetricsRead lastMetricsRead;

}  // namespace

ProfileInsightsUtil::ProfileInsightsUtil(BlockedProfiles::Ptr profile)
    : metrics(this, profile ? computeMetrics(*profile, std::nullopt, std::nullopt)
                            : ProfileInsightsMetrics{}),
      profile(std::move(profile)) {}

ProfileInsightsMetrics ProfileInsightsUtil::computeMetrics(const BlockedProfiles& profile,
                                                           std::optional<Date> start,
                                                           std::optional<Date> end) {
  MetricsTally tally{start, end, {}};
  auto* context = profile.modelContext();
  // Years of sessions are read as stored values rather than made into objects the figures
  // throw away; the figures do not depend on the order the rows come in. Unsaved
  // changes are in the objects only, so a context holding some is read through them.
  if (context && !context->hasChanges()) {
    using S = BlockedProfileSession;
    namespace p = persisted;
    const std::uint64_t version = platform::ui::storeVersion(*context);
    const auto& id = profile.storedValue(BlockedProfiles::kId);
    MetricsRead& last = lastMetricsRead;
    if (last.context == context->serial() && last.version == version && last.profile == id &&
        last.start == start && last.end == end)
      return last.metrics;
    context->forEachSavedRow(
        S::entityDescription().name, platform::data::Predicate::equal(S::kBlockedProfile, id),
        {S::kStartTime, S::kEndTime, S::kUsedBreakDurationInSeconds, S::kBreakStartTime,
         S::kBreakEndTime},
        [&tally](const std::vector<platform::data::StoredValue>& v) {
          const auto ended = p::toOptionalDate(v[1]);
          tally.add(p::toDate(v[0]), ended,
                    S::totalBreakDuration(p::toDouble(v[2]), p::toOptionalDate(v[3]),
                                          p::toOptionalDate(v[4]), ended));
        });
    last = {context->serial(), version, id, start, end, tally.finish()};
    return last.metrics;
  }
  for (const auto& session : profile.sessions())
    tally.add(session->startTime(), session->endTime(), session->totalBreakDuration());
  return tally.finish();
}

}  // namespace murvi
