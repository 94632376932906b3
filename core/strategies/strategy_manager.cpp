#include "core/strategies/strategy_manager.h"

#include <algorithm>
#include <cmath>

#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/overdue_state_catch_up.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/active_profile_sync_record.h"
#include "core/model/shared_data.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/nfc_blocking_strategy.h"
#include "core/strategies/nfc_manual_blocking_strategy.h"
#include "core/strategies/nfc_pause_timer_blocking_strategy.h"
#include "core/strategies/nfc_soft_unblock_blocking_strategy.h"
#include "core/strategies/nfc_timer_blocking_strategy.h"
#include "core/strategies/qr_code_blocking_strategy.h"
#include "core/strategies/qr_manual_blocking_strategy.h"
#include "core/strategies/qr_pause_timer_blocking_strategy.h"
#include "core/strategies/qr_soft_unblock_blocking_strategy.h"
#include "core/strategies/qr_timer_blocking_strategy.h"
#include "core/strategies/shortcut_timer_blocking_strategy.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/console.h"
#include "platform/foundation/damaged_store.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/user_defaults.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/widget_reload/widget_center.h"

namespace murvi {

using platform::foundation::Clock;
using platform::foundation::DateFormatter;
using platform::foundation::RunLoop;
using platform::foundation::UserDefaults;

// --- Instance ---

StrategyManager& StrategyManager::shared() {
  static StrategyManager manager;
  return manager;
}

StrategyManager::StrategyManager() : self_(std::make_shared<StrategyManager*>(this)) {
  // The destructor cancels the session timer on the main run loop. Touching the loop here makes
  // it before this manager, so at exit it is destroyed after it, never before.
  RunLoop::main();
}

StrategyManager::~StrategyManager() {
  if (timer.get()) RunLoop::main().cancel(*timer.get());
}

// --- Strategies ---

const std::vector<std::shared_ptr<BlockingStrategy>>& StrategyManager::availableStrategies() {
  static const std::vector<std::shared_ptr<BlockingStrategy>> strategies{
      std::make_shared<NFCSoftUnblockBlockingStrategy>(),
      std::make_shared<QRSoftUnblockBlockingStrategy>(),
      std::make_shared<ManualBlockingStrategy>(),
      std::make_shared<NFCBlockingStrategy>(),
      std::make_shared<NFCManualBlockingStrategy>(),
      std::make_shared<NFCTimerBlockingStrategy>(),
      std::make_shared<NFCPauseTimerBlockingStrategy>(),
      std::make_shared<QRCodeBlockingStrategy>(),
      std::make_shared<QRManualBlockingStrategy>(),
      std::make_shared<QRTimerBlockingStrategy>(),
      std::make_shared<QRPauseTimerBlockingStrategy>(),
      std::make_shared<ShortcutTimerBlockingStrategy>(),
  };
  return strategies;
}

std::shared_ptr<BlockingStrategy> StrategyManager::getStrategyFromId(const std::string& id) {
  for (const auto& strategy : availableStrategies()) {
    if (strategy->getIdentifier() == id) return strategy;
  }
  // An NFC strategy of its own, kept for the process as the catalogue's are: a start or stop
  // returns before the tag is read, and the reader that reads it belongs to the strategy.
  static const std::shared_ptr<BlockingStrategy> fallback = std::make_shared<NFCBlockingStrategy>();
  return fallback;
}

void StrategyManager::wire(BlockingStrategy& strategy, ModelContext& context) {
  ModelContext* ctx = &context;
  strategy.onSessionCreation = [this, ctx](const SessionStatus& status) {
    handleSessionStatus(status, *ctx);
  };
  strategy.onErrorMessage = [this](const std::string& text) { handleStrategyError(text); };
}

// --- State questions ---

bool StrategyManager::isBlocking() const {
  return activeSession.get() && activeSession.get()->isActive();
}
bool StrategyManager::isBreakActive() const {
  return activeSession.get() && activeSession.get()->isBreakActive();
}
bool StrategyManager::isPauseActive() const {
  return activeSession.get() && activeSession.get()->isPauseActive();
}

// --- Start and stop ---

void StrategyManager::startBlocking(ModelContext& context, const BlockedProfiles::Ptr& profile) {
  if (!profile) return;
  // A profile without a strategy is an NFC profile everywhere else (breaks, stickers); a
  // start must not silently do nothing for it.
  auto strategy = getStrategyFromId(
      profile->blockingStrategyId().value_or(StrategyCatalogue::kNFCBlockingStrategyId));
  wire(*strategy, context);
  auto sheet = strategy->startBlocking(context, profile, false);
  if (sheet) presentCustomStrategyView(std::move(*sheet), strategy->startViewPresentationDetents());
}

void StrategyManager::stopBlocking(ModelContext& context) {
  auto session = activeSession.get();
  if (!session) {
    platform::foundation::printLine(
        "No active session found, calling stop blocking with no session");
    return;
  }
  if (session->isHardModeLocked(Clock::now())) {
    canStopSession(*session);
    return;
  }
  auto profile = session->blockedProfile();
  std::string id =
      profile ? profile->blockingStrategyId().value_or(StrategyCatalogue::kNFCBlockingStrategyId)
              : StrategyCatalogue::kNFCBlockingStrategyId;
  auto strategy = getStrategyFromId(id);
  wire(*strategy, context);
  auto sheet = strategy->stopBlocking(context, session);
  if (sheet)
    presentCustomStrategyView(std::move(*sheet),
                              {PresentationDetent::medium, PresentationDetent::large});
}

void StrategyManager::handleSessionStatus(const SessionStatus& status, ModelContext& context) {
  if (auto* started = std::get_if<SessionStatus::Started>(&status.value)) {
    onSessionStarted(started->session);
  } else if (auto* ended = std::get_if<SessionStatus::Ended>(&status.value)) {
    onSessionStopped(ended->profile, true);
  } else {
    onSessionPauseChanged(context);
  }
}

void StrategyManager::handleStrategyError(const std::string& text) {
  dismissCustomStrategyView();
  errorMessage = text;
}

void StrategyManager::onSessionStarted(const BlockedProfileSession::Ptr& session) {
  dismissCustomStrategyView();
  platform::notifications::UNUserNotificationCenter::current()
      .removeAllPendingNotificationRequests();
  timersUtil_.cancelAllBackgroundTasks();
  auto profile = session ? session->blockedProfile() : nullptr;
  if (profile) BlockedProfiles::updateSnapshot(*profile);
  errorMessage = std::nullopt;
  activeSession = session;
  // What was followed belongs to the sessions before: the record "no session" an earlier end
  // left must not hide this session's end, when another program writes it.
  lastFollowedRecord_ = std::nullopt;
  ActiveProfileSyncRecord::publish(session ? std::optional(session->snapshot()) : std::nullopt,
                                   profile ? std::optional(profile->snapshot()) : std::nullopt);
  startTimer();
  if (liveActivityManager_ && session) liveActivityManager_->startActivity(session);
  reloadProfileControlWidget();
}

void StrategyManager::onSessionStopped(const BlockedProfiles::Ptr& profile, bool reminderAllowed) {
  dismissCustomStrategyView();
  platform::notifications::UNUserNotificationCenter::current()
      .removeAllPendingNotificationRequests();
  timersUtil_.cancelAllBackgroundTasks();
  activeSession = nullptr;
  ActiveProfileSyncRecord::publish(std::nullopt, std::nullopt);
  if (liveActivityManager_) liveActivityManager_->endActivity();
  if (reminderAllowed && profile) scheduleReminder(*profile);
  invalidateTimer();
  clearTiming();
  reloadProfileControlWidget();
  for (const char* prefix :
       {"BreakScheduleActivity", "StrategyTimerActivity", "PauseScheduleActivity"}) {
    stopActivitiesWithPrefix(prefix);
  }
}

void StrategyManager::connectStrategySheetHost(std::weak_ptr<StrategySheetHost> host) {
  sheetHost_ = std::move(host);
}

bool StrategyManager::showCustomStrategyView() const {
  auto host = sheetHost_.lock();
  return host && host->isSheetShown();
}

std::optional<StrategySheet> StrategyManager::customStrategyView() const {
  auto host = sheetHost_.lock();
  return host ? host->shownSheet() : std::nullopt;
}

StrategyManager::Detents StrategyManager::customStrategyViewPresentationDetents() const {
  auto host = sheetHost_.lock();
  return host ? host->sheetDetents()
              : Detents{PresentationDetent::medium, PresentationDetent::large};
}

void StrategyManager::dismissCustomStrategyView() {
  if (auto host = sheetHost_.lock()) host->removeSheet();
}

void StrategyManager::presentCustomStrategyView(StrategySheet view, Detents detents) {
  if (auto host = sheetHost_.lock()) host->showSheet(std::move(view), std::move(detents));
}

bool StrategyManager::canStopSession(const BlockedProfileSession& session) {
  if (!session.isActive()) return true;
  auto unlock = session.hardModeUnlockDate();
  if (!unlock) return true;
  if (!(Clock::now() < *unlock)) return true;
  errorMessage = "You can stop this session at " +
                 DateFormatter::localizedString(*unlock, DateFormatter::Style::none,
                                                DateFormatter::Style::shortStyle) +
                 ".";
  return false;
}

// --- Helpers ---

namespace {
// Whether any restriction of the shared store is in force.
bool restrictionsInForce(AppBlockerUtil& blocker) {
  auto& store = blocker.store();
  return store.shield.applications.get() || store.shield.applicationCategories.get() ||
         store.shield.webDomains.get() || store.shield.webDomainCategories.get() ||
         store.webContent.blockedByFilter.get() ||
         store.application.denyAppRemoval.get().value_or(false) ||
         store.application.denyAppInstallation.get().value_or(false);
}

// A program ended between two steps of a start or a stop (the session's end saved, the
// restrictions not yet lifted; or the other way round) leaves the device disagreeing with the
// store. The store's running session decides: without one nothing stays restricted; with one its
// restrictions and its app-group record are put back. A break or pause in progress has lifted
// the shields on purpose and is left alone.
void reconcileWithStore(AppBlockerUtil& blocker, const BlockedProfileSession::Ptr& session,
                        const BlockedProfiles::Ptr& profile) {
  if (!session || !session->isActive() || !profile) {
    if (restrictionsInForce(blocker)) blocker.deactivateRestrictions();
    return;
  }
  // The store was read a moment ago: a monitor that ended or replaced the session since has the
  // last word, and the next load follows it.
  if (!SharedData::restoreActiveScheduleSession(session->snapshot())) {
    auto record = SharedData::activeScheduleSession();
    if (!record || record->id != session->id()) return;
  }
  if (session->isBreakActive() || session->isPauseActive() || restrictionsInForce(blocker)) {
    return;
  }
  auto snapshot = profile->snapshot();
  std::set<platform::screentime::ApplicationToken> applications;
  std::set<platform::screentime::ActivityCategoryToken> categories;
  for (const auto& grant : SoftUnblockGrantStore::activeGrants(snapshot.id, Clock::now())) {
    if (const auto* app = grant.resource.applicationToken()) applications.insert(*app);
    if (const auto* category = grant.resource.categoryToken()) categories.insert(*category);
  }
  blocker.activateRestrictionsWithGrants(snapshot, applications, categories);
}
}  // namespace

void StrategyManager::invalidateTimer() {
  if (timer.get()) RunLoop::main().cancel(*timer.get());
  timer = std::nullopt;
}

void StrategyManager::clearTiming() {
  elapsedTime = 0;
  sessionDisplayTime = 0;
}

void StrategyManager::reloadProfileControlWidget() {
  platform::widgets::WidgetCenter::shared().reloadTimelines(kProfileControlWidgetKind);
}

void StrategyManager::stopActivitiesWithPrefix(const std::string& prefix) {
  std::vector<platform::screentime::DeviceActivityName> matching;
  for (auto& name : platform::screentime::DeviceActivityCenter().activities()) {
    if (name.rawValue.rfind(prefix, 0) == 0) matching.push_back(name);
  }
  DeviceActivityCenterUtil::stopActivities(matching);
}

BlockedProfileSession::Ptr StrategyManager::importAndFindRunning(ModelContext& context) {
  syncSnapshotsToSessions(context);
  return BlockedProfileSession::mostRecentActiveSession(context);
}

// --- Load, timer, import ---

void StrategyManager::syncSnapshotsToSessions(ModelContext& context) {
  if (auto running = SharedData::activeScheduleSession()) {
    BlockedProfileSession::upsertSession(context, *running);
  }
  auto imported = SharedData::completedScheduleSessions();
  for (const auto& snapshot : imported) BlockedProfileSession::upsertSession(context, snapshot);
  // The monitor extension may append while we import: take away only what was imported, in
  // one step of the suite, so its new entries wait for the next import instead of being lost.
  UserDefaults::group().transaction([&] {
    auto current = SharedData::completedScheduleSessions();
    for (const auto& done : imported) {
      auto it = std::find(current.begin(), current.end(), done);
      if (it != current.end()) current.erase(it);
    }
    SharedData::setCompletedScheduleSessions(current);
  });
}

void StrategyManager::loadActiveSession(ModelContext& context) {
  // Every step writes to one of the device's stores. One that refuses (a full disk) must not
  // end the program or keep the later steps from running: what could be read is shown, and the
  // user is told.
  bool diskFull = false;
  auto attempt = [&diskFull](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception& error) {
      platform::foundation::printErrorLine(std::string("Could not load the active session: ") +
                                           error.what());
      diskFull = diskFull || platform::foundation::reportsFullDisk(error);
    }
  };
  // What the monitor was ended before completing is brought to the clock before it is shown.
  attempt([] { OverdueStateCatchUp::run(); });
  attempt([&] { syncSnapshotsToSessions(context); });
  attempt([&] { finishOwedEmergencyStop(context); });
  attempt([&] { activeSession = BlockedProfileSession::mostRecentActiveSession(context); });
  auto session = activeSession.get();
  auto profile = session ? session->blockedProfile() : nullptr;
  attempt([&] { reconcileWithStore(appBlocker_, session, profile); });
  attempt([&] { ActiveProfileSyncRecord::publishForSession(session); });
  if (session && session->isActive()) {
    startTimer();
    if (liveActivityManager_) attempt([&] { liveActivityManager_->startActivity(session); });
  } else {
    invalidateTimer();
    clearTiming();
    if (liveActivityManager_) attempt([&] { liveActivityManager_->endActivity(); });
  }
  attempt([&] { reloadProfileControlWidget(); });
  if (diskFull) errorMessage = std::string(kDiskFullMessage);
}

void StrategyManager::startTimer() {
  invalidateTimer();
  updateElapsedTime(Clock::now());
  std::weak_ptr<StrategyManager*> weak = self_;
  timer = RunLoop::main().every(1.0, [weak] {
    if (auto self = weak.lock()) (*self)->tick();
  });
}

void StrategyManager::tick() {
  // A break, pause, timer or grant that ends while the program runs ends here too, whether or
  // not the monitor gets to report it.
  try {
    OverdueStateCatchUp::run();
  } catch (const std::exception& error) {
    // Ignored: the next tick tries again (a full disk may have room by then); the user hears
    // of it from the next load, not once a second.
    platform::foundation::printErrorLine(std::string("Could not catch up: ") + error.what());
  }
  followSharedSessionRecord();
  updateElapsedTime(Clock::now());
}

namespace {
// Whether the app group's record of the running session holds a change the published session
// lacks. Only what another program writes there counts; the rest of the record is ours.
bool recordDiffers(const std::optional<SharedData::SessionSnapshot>& record,
                   const BlockedProfileSession& session) {
  if (!record) return session.isActive();
  return record->id != session.id() || record->endTime != session.endTime() ||
         record->pauseStartTime != session.pauseStartTime() ||
         record->pauseEndTime != session.pauseEndTime() ||
         record->breakStartTime != session.breakStartTime() ||
         record->breakEndTime != session.breakEndTime();
}
}  // namespace

// A pause is begun by the monitor extension when its interval starts, after the strategy has
// already reported it; breaks and sessions can end there too. The extensions only write the app
// group, so the published session would stay behind until something else reloaded it.
void StrategyManager::followSharedSessionRecord() {
  auto session = activeSession.get();
  if (auto* context = session ? session->modelContext() : nullptr)
    followSharedSessionRecord(*context);
}

void StrategyManager::followSharedSessionRecord(ModelContext& context) {
  auto session = activeSession.get();
  try {
    auto record = SharedData::activeScheduleSession();
    if (lastFollowedRecord_ && *lastFollowedRecord_ == record) return;
    // Without a published session, only a running one the record tells of is news.
    if (session ? !recordDiffers(record, *session) : !(record && !record->endTime)) return;
    lastFollowedRecord_ = record;
    loadActiveSession(context);
  } catch (const std::exception& error) {
    // Ignored: the published session stays as it was; the next tick looks again.
    platform::foundation::printErrorLine(
        std::string("Could not follow the shared session record: ") + error.what());
  }
}

void StrategyManager::updateElapsedTime(Date date) {
  auto session = activeSession.get();
  if (!session) {
    clearTiming();
    return;
  }
  double elapsed =
      date.timeIntervalSince(session->startTime()) - session->excludedBreakDuration(date);
  elapsedTime = (std::isnan(elapsed) || elapsed < 0) ? 0.0 : elapsed;
  sessionDisplayTime = session->displayTime(date, elapsedTime.get());
}

void StrategyManager::resetExpiredSession(ModelContext& context) {
  auto session = activeSession.get();
  Date now = Clock::now();
  if (!session || !session->hasExpired(now)) {
    errorMessage = "The session can only be reset after its timer reaches zero.";
    return;
  }
  if (!session->shouldEndExpiredSession(now)) {
    canStopSession(*session);
    return;
  }
  auto profile = session->blockedProfile();
  std::vector<BlockedProfileSession::Ptr> running;
  try {
    platform::data::FetchDescriptor<BlockedProfileSession> descriptor;
    descriptor.predicate = platform::data::Predicate::isNull(BlockedProfileSession::kEndTime);
    running = context.fetch(descriptor);
  } catch (const std::exception&) {
    running = {session};
  }
  for (auto& s : running) {
    if (!s->endTime()) s->endSession();
  }
  try {
    context.save();
  } catch (const std::exception&) {
    errorMessage = "The session was reset, but its history could not be saved.";
  }
  SharedData::setActiveScheduleSession(std::nullopt);
  appBlocker_.deactivateRestrictions();
  SoftUnblockGrantScheduler::stopGrantActivities();
  SoftUnblockGrantStore::clearAll();
  onSessionStopped(profile, false);
}

}  // namespace murvi
