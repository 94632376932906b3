#pragma once
// The full-screen view of the running focus session: a close button, the breathing petals with
// the session's time, the profile, its strategy and state, a focus message that changes every
// ten seconds, the open temporary-access grants, and the session's actions (break, emergency,
// stop, or a reset once a timed session ran out). It never changes a session itself: each
// action calls its host or opens a sheet.

#include <functional>
#include <optional>
#include <string>

#include "core/model/blocked_profiles.h"
#include "core/strategies/blocking_strategy.h"
#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfileSession;

struct ActiveProfileSessionView {
  BlockedProfiles::Ptr profile;
  double elapsedTime = 0;
  double displayTime = 0;
  bool isBreakAvailable = false;
  bool isBreakActive = false;
  bool isPauseActive = false;
  bool isCountdownExpired = false;
  std::function<void()> onBreakTapped;
  std::function<void()> onStopTapped;
  std::function<void()> onExpiredCountdownReset;
  platform::data::ModelContext* context = nullptr;  // for the emergency sheet; outlives the screen

  static constexpr double focusMessageInterval = 10;

  // The stop button's title, symbol and sticker; none when it is hidden.
  static std::optional<SessionActionButton> stopButton(const BlockedProfiles& profile,
                                                       const BlockedProfileSession* session,
                                                       double elapsedTime, bool isPauseActive,
                                                       platform::foundation::Date now);
  // Whether the expired-session reset replaces the normal actions.
  static bool showsResetBlock(bool isCountdownExpired, const BlockedProfileSession* session,
                              platform::foundation::Date now);

  // Needs the StrategyManager, the StrategySheetPresenter and the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
