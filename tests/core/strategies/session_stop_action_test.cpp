// The stop control of a running session as every screen gets it: the profile's strategy decides
// what it reads, its timer settings and the hard-mode lock whether it may be used.

#include "core/strategies/session_stop_action.h"

#include <gtest/gtest.h>

#include "strategy_test_fixture.h"

namespace murvi::testing {
namespace {

using SessionStopActionTest = StrategyTest;

// Each row feeds a profile, the elapsed seconds, the pause state and the hard-mode lock to one
// function and compares both the button and whether it may be used.
TEST_F(SessionStopActionTest, FollowsTheStrategyTheHiddenTimerStopAndTheHardModeLock) {
  const std::string hiddenStop = R"({"durationInMinutes":30,"hideStopButton":true})";
  auto hidden = addProfile("NFCTimerBlockingStrategy", hiddenStop);
  auto pausing = addProfile("NFCPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":15})");
  auto manual = addProfile("ManualBlockingStrategy");
  auto unknown = addProfile("NoSuchStrategy");
  auto none = addProfile("ManualBlockingStrategy");
  // Cleared after creation to get a profile with no strategy at all, as distinct from one whose
  // identifier matches no strategy.
  none->setBlockingStrategyId(std::nullopt);

  const SessionActionButton stop{"Stop", "stop.fill", std::nullopt};
  const SessionActionButton stopLocked{"Stop Locked", "lock.fill", std::nullopt};
  const SessionActionButton pause{"Pause", "pause.fill", "PauseStickerIcon"};
  const SessionActionButton end{"End", "stop.fill", std::nullopt};
  const SessionActionButton pauseLocked{"Pause Locked", "lock.fill", std::nullopt};
  struct Case {
    const char* name;
    BlockedProfiles::Ptr profile;
    double elapsed;
    bool isPaused;
    bool hardLocked;
    SessionStopAction expected;
  };
  // The hidden stop lasts 30 * 60 = 1800 seconds: at 1799 the button is locked, at exactly 1800 it
  // works. The hard-mode lock wins over elapsed time, as 99999 seconds do not release it. Paused
  // rows show End for the pause strategy but plain Stop for the NFC fallback, and a pause strategy
  // locked by hard mode reads Pause Locked while running and Stop Locked while paused.
  const std::vector<Case> cases = {
      {"manual", manual, 5, false, false, {stop, true}},
      {"manual under hard mode", manual, 99999, false, true, {stopLocked, false}},
      {"timer hides its stop", hidden, 30 * 60 - 1, false, false, {stopLocked, false}},
      {"timer duration reached", hidden, 30 * 60, false, false, {stop, true}},
      {"pause strategy running", pausing, 5, false, false, {pause, true}},
      {"pause strategy paused", pausing, 5, true, false, {end, true}},
      {"pause strategy under hard mode", pausing, 5, false, true, {pauseLocked, false}},
      {"paused under hard mode", pausing, 5, true, true, {stopLocked, false}},
      {"unknown strategy reads as NFC", unknown, 5, true, false, {stop, true}},
      {"no strategy reads as NFC", none, 5, true, false, {stop, true}},
      {"no strategy under hard mode", none, 5, false, true, {stopLocked, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sessionStopAction(*c.profile, c.elapsed, c.isPaused, c.hardLocked), c.expected)
        << c.name;
}

}  // namespace
}  // namespace murvi::testing
