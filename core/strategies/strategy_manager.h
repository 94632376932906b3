#pragma once
// The one session controller of the main program. Every start, stop, break and pause of a
// focus session passes through it: it looks up the profile's strategy, wires the strategy's two
// callbacks to itself, starts or stops it, presents the sheet the strategy returns, and when a
// strategy reports a session started, paused or ended, does the bookkeeping every session
// needs (app-group snapshots, desktop-companion record, one-second timer, Live Activity,
// widget, pending notifications, device-activity intervals). It publishes the session state the
// interface draws; the strategy sheet is kept by the app's presenter, which the manager reaches
// through a host it is connected to, and the emergency-unblock settings are their own type. The
// manager answers to the names of both (showCustomStrategyView, emergencyUnblocksRemaining, ...)
// by forwarding. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/enforcement/app_blocker_util.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/shared_data.h"
#include "core/strategies/blocking_strategy.h"
#include "core/strategies/emergency_unblock_settings.h"
#include "core/strategies/live_activity_service.h"
#include "core/strategies/strategy_sheet.h"
#include "core/strategies/strategy_sheet_host.h"
#include "core/strategies/timers_util.h"
#include "platform/data/model_context.h"
#include "platform/foundation/date.h"
#include "platform/foundation/observable.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/uuid.h"

namespace murvi {

class StrategyManager : public platform::foundation::Observable {
 public:
  using ModelContext = platform::data::ModelContext;
  using Date = platform::foundation::Date;
  using UUID = platform::foundation::UUID;
  using TimerId = platform::foundation::RunLoop::TimerId;
  using Detents = std::set<PresentationDetent>;

  static constexpr const char* kProfileControlWidgetKind = "ProfileControlWidget";
  // What a load tells the user when the device's disk has no room for its writes.
  static constexpr const char* kDiskFullMessage =
      "Your iPhone storage is full. Free up some space so Murvi can save your changes.";

  // The process's controller, created on first use.
  static StrategyManager& shared();
  StrategyManager();
  ~StrategyManager() override;

  // --- Published state ---
  platform::foundation::Published<double> elapsedTime{this, 0};
  platform::foundation::Published<double> sessionDisplayTime{this, 0};
  // The one-second interface timer on the main run loop while a session runs.
  platform::foundation::Published<std::optional<TimerId>> timer{this, std::nullopt};
  platform::foundation::Published<BlockedProfileSession::Ptr> activeSession{this, nullptr};
  platform::foundation::Published<std::optional<std::string>> errorMessage{this, std::nullopt};

  // --- Strategy sheet ---
  // Kept by the app's sheet presenter, which connects itself at launch; core draws nothing.
  // With no host connected (or once it is gone) no sheet is shown and one asked for is dropped.
  void connectStrategySheetHost(std::weak_ptr<StrategySheetHost> host);
  bool showCustomStrategyView() const;
  // The sheet a strategy returned (scanner, duration picker, temporary-access settings).
  std::optional<StrategySheet> customStrategyView() const;
  Detents customStrategyViewPresentationDetents() const;
  void presentCustomStrategyView(StrategySheet view, Detents detents);
  void dismissCustomStrategyView();

  // --- Stored settings (standard defaults) ---
  EmergencyUnblockSettings& emergencyUnblocks() { return emergencyUnblocks_; }
  const EmergencyUnblockSettings& emergencyUnblocks() const { return emergencyUnblocks_; }
  std::int64_t emergencyUnblocksRemaining() const {
    return emergencyUnblocks_.emergencyUnblocksRemaining();
  }
  void setEmergencyUnblocksRemaining(std::int64_t value) {
    emergencyUnblocks_.setEmergencyUnblocksRemaining(value);
  }
  std::int64_t emergencyUnblocksResetPeriodInWeeks() const {
    return emergencyUnblocks_.emergencyUnblocksResetPeriodInWeeks();
  }
  void setEmergencyUnblocksResetPeriodInWeeks(std::int64_t value) {
    emergencyUnblocks_.setEmergencyUnblocksResetPeriodInWeeks(value);
  }
  double lastEmergencyUnblocksResetDateTimestamp() const {
    return emergencyUnblocks_.lastEmergencyUnblocksResetDateTimestamp();
  }
  void setLastEmergencyUnblocksResetDateTimestamp(double value) {
    emergencyUnblocks_.setLastEmergencyUnblocksResetDateTimestamp(value);
  }

  // --- Collaborators ---
  // The app shell hands over its Live Activity manager at launch; until then the Live
  // Activity operations do nothing.
  void setLiveActivityManager(LiveActivityService* manager) { liveActivityManager_ = manager; }
  LiveActivityService* liveActivityManager() const { return liveActivityManager_; }
  TimersUtil& timersUtil() { return timersUtil_; }
  AppBlockerUtil& appBlocker() { return appBlocker_; }

  // --- Strategies ---
  // The twelve strategies, created once, in catalogue order; shared by the whole process.
  static const std::vector<std::shared_ptr<BlockingStrategy>>& availableStrategies();
  // The list's strategy with exactly this identifier, else an NFC strategy apart from the list
  // that lives as long as the list does.
  static std::shared_ptr<BlockingStrategy> getStrategyFromId(const std::string& id);

  // --- State questions (published session only; nothing reloads) ---
  bool isBlocking() const;
  bool isBreakActive() const;
  bool isPauseActive() const;

  // --- Start and stop ---
  void startBlocking(ModelContext& context, const BlockedProfiles::Ptr& profile);
  void stopBlocking(ModelContext& context);
  void handleSessionStatus(const SessionStatus& status, ModelContext& context);
  void handleStrategyError(const std::string& text);
  void onSessionStarted(const BlockedProfileSession::Ptr& session);
  void onSessionStopped(const BlockedProfiles::Ptr& profile, bool reminderAllowed);
  // False (with the unlock time in errorMessage) while a hard-mode lock holds.
  bool canStopSession(const BlockedProfileSession& session);

  // --- Load, timer, import ---
  void syncSnapshotsToSessions(ModelContext& context);
  // Never throws: a step the device's stores refuse is skipped, and a full disk is published
  // in errorMessage.
  void loadActiveSession(ModelContext& context);
  // Reloads the session when the app group's record of the running session tells of a change
  // another program made (a session a schedule started or ended, a pause or break begun or
  // ended by the monitor extension) that the published session does not have yet. Cheap when
  // nothing changed: one read of the record. Screens call it when the app group moved.
  void followSharedSessionRecord(ModelContext& context);
  void startTimer();
  void updateElapsedTime(Date date);
  void resetExpiredSession(ModelContext& context);

  // --- Breaks and pauses ---
  void toggleBreak(ModelContext& context);
  // (profile name, whether a break started now). Throws BreakSessionError or the save error.
  std::pair<std::string, bool> startBreak(ModelContext& context);
  // The profile name, or none when no break was running. Throws the save error.
  std::optional<std::string> stopBreak(ModelContext& context);
  // Throws PauseActiveSessionError.
  std::string pauseActiveSession(ModelContext& context);
  void onSessionPauseChanged(ModelContext& context);
  void scheduleBreakEndingNotification(const BlockedProfiles& profile,
                                       std::optional<double> seconds);

  // --- Profile links and intents ---
  void toggleSessionFromDeepLink(const std::string& profileId, const std::string& link,
                                 ModelContext& context);
  void startSessionFromBackground(const UUID& profileId, ModelContext& context,
                                  std::optional<std::int64_t> durationInMinutes = std::nullopt);
  void stopSessionFromBackground(const UUID& profileId, ModelContext& context);
  // Throws MurviControlError or the store's error.
  void setSessionActive(bool wanted, const UUID& profileId, ModelContext& context);

  // --- Emergency unblocks, reminders, repair ---
  // Ends the running session and spends one emergency unblock.
  void useEmergencyUnblock(ModelContext& context);
  void checkEmergencyUnblockReset() { emergencyUnblocks_.checkEmergencyUnblockReset(); }
  std::optional<Date> nextEmergencyResetDate() const {
    return emergencyUnblocks_.nextEmergencyResetDate();
  }
  void scheduleReminder(const BlockedProfiles& profile);
  void resetBlockingState(ModelContext& context);
  void cleanUpGhostSchedules(ModelContext& context);

 private:
  // Points the strategy's two callbacks at this manager and the caller's context.
  void wire(BlockingStrategy& strategy, ModelContext& context);
  void invalidateTimer();
  void clearTiming();
  // The one-second timer's work: first what the extensions changed, then the times.
  void tick();
  // Reloads the running session when the app group's record of it tells of a change made by
  // another program (a pause or break started or ended by the monitor extension, the session
  // ended there) that the published session does not have yet.
  void followSharedSessionRecord();
  void reloadProfileControlWidget();
  // Stops every monitored interval whose name starts with `prefix`.
  static void stopActivitiesWithPrefix(const std::string& prefix);
  // The running session after importing what the extensions recorded.
  BlockedProfileSession::Ptr importAndFindRunning(ModelContext& context);
  // The stop an emergency unblock pays for, once it has been spent.
  void stopForEmergencyUnblock(ModelContext& context, const BlockedProfileSession::Ptr& running);
  // Makes the stop of an unblock spent by a program ended before recording it.
  void finishOwedEmergencyStop(ModelContext& context);
  // The stored profile, or none with the lookup's error text published.
  BlockedProfiles::Ptr findProfileForBackground(const UUID& profileId, ModelContext& context);

  LiveActivityService* liveActivityManager_ = nullptr;
  std::weak_ptr<StrategySheetHost> sheetHost_;
  EmergencyUnblockSettings emergencyUnblocks_;
  TimersUtil timersUtil_;
  AppBlockerUtil appBlocker_;
  // The app group's record at the last reload it caused: a record the store cannot take in
  // (its profile gone) reloads once, not every second.
  std::optional<std::optional<SharedData::SessionSnapshot>> lastFollowedRecord_;
  // Lets the timer's job find out that the manager is gone (the timer holds it weakly).
  std::shared_ptr<StrategyManager*> self_;
};

}  // namespace murvi
