/*
 * Turns a pushed content state into the logo name and dates that the views draw. Nothing here
 * reads a clock: the caller passes `now` where it matters. Both date functions choose a start the
 * same way, a pause before a break, and differ in what they do when neither gives one.
 */
#include "extensions/widget/controls/live_activity_state_values.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/model/blocked_profile_session.h"

namespace murvi {

using platform::foundation::Date;

std::string LiveActivityStateValues::logoImageName(const ContentState& state) {
  static constexpr std::array<std::pair<const char*, const char*>, 4> kLogos{{
      {"murvi-icon-blue", "LiveActivityAppIconBlue"},
      {"murvi-icon-cat", "LiveActivityAppIconCat"},
      {"murvi-icon-pop", "LiveActivityAppIconPop"},
      {"murvi-icon-original", "LiveActivityAppIconOriginal"},
  }};
  // A missing or unlisted icon name falls through to the sticker logo, so the result is never
  // empty.
  if (state.appIconName) {
    for (const auto& [icon, logo] : kLogos) {
      if (*state.appIconName == icon) return logo;
    }
  }
  return "MurviStickerLogo";
}

SessionTimer LiveActivityStateValues::sessionTimer(const ContentState& state) {
  std::optional<Date> start = state.isPauseActive   ? state.pauseStartTime
                              : state.isBreakActive ? state.breakStartTime
                                                    : std::nullopt;
  // Reached too when a pause or break is flagged but its start time is missing. A session begun at
  // 10:00 with 300 seconds of finished breaks gets a start of 10:05, so time counted from it
  // leaves the breaks out.
  if (!start) {
    double breaks = BlockedProfileSession::completedBreakDuration(
        state.breakStartTime, state.breakEndTime, state.usedBreakDurationInSeconds);
    start = state.startTime.addingTimeInterval(breaks);
  }
  return SessionTimer{*start, state.expectedEndTime};
}

std::optional<SessionTimer::Range> LiveActivityStateValues::pauseOrBreakInterval(
    const ContentState& state, Date now) {
  std::optional<Date> start = state.isPauseActive   ? state.pauseStartTime
                              : state.isBreakActive ? state.breakStartTime
                                                    : std::nullopt;
  if (!start || !state.expectedEndTime) return std::nullopt;
  // An end equal to `now` already counts as over. Comparing with the start as well keeps the
  // returned range from being empty or reversed.
  if (*state.expectedEndTime <= std::max(now, *start)) return std::nullopt;
  return SessionTimer::Range{*start, *state.expectedEndTime};
}

}  // namespace murvi
