#include "app/insights/session_intervals.h"

#include "platform/data/model_context.h"
#include "platform/data/model_error.h"

namespace murvi {

platform::foundation::Date dayAfter(const platform::foundation::Calendar& calendar,
                                    platform::foundation::Date first, int days) {
  return calendar.startOfDay(first, days);
}

std::vector<std::pair<platform::foundation::Date, platform::foundation::Date>> completedSpans(
    const std::vector<BlockedProfiles::Ptr>& profiles, platform::foundation::Date from,
    platform::foundation::Date to) {
  using platform::data::Predicate;
  using S = BlockedProfileSession;
  std::vector<std::pair<platform::foundation::Date, platform::foundation::Date>> spans;
  auto add = [&](const S& session) {
    auto end = session.endTime();
    if (end && session.startTime() < to && *end > from)
      spans.emplace_back(session.startTime(), *end);
  };
  for (const auto& profile : profiles) {
    if (!profile) continue;
    auto* context = profile->modelContext();
    if (!context) {
      for (const auto& session : profile->sessions()) add(*session);
      continue;
    }
    try {
      for (const auto& session : context->fetch<S>(
               // Asked by end only, so the store walks its index of the profile's sessions by
               // end from `from` on; the start is checked here.
               {Predicate::equal(S::kBlockedProfile, profile->id().uuidString()) &&
                    Predicate::greater(S::kEndTime, from.timeIntervalSinceReferenceDate),
                {},
                std::nullopt}))
        add(*session);
    } catch (const platform::data::ModelError&) {
      // Ignored: a store that cannot be read adds no time; the home screen reports it.
    }
  }
  return spans;
}

}  // namespace murvi
