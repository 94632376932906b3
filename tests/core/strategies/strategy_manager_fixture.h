/*
 * Extends StrategyTest with one StrategyManager, a recording Live Activity and a recording sheet
 * host, connected in the constructor before a test body runs. When the manager calls the Live
 * Activity, the spy's hook takes state() and appends it to atLiveActivity next to the call's name,
 * so a test can tell what had already happened by then. The helpers fall into three groups: those
 * that read platform state, those that prepare profiles and sessions, and those that imitate the
 * monitor extension or a failing store.
 */
#pragma once
// A session controller of its own on a fresh device, with a Live Activity spy that writes down,
// at each call, what the platform services hold at that moment: that is how the tests see the
// order of a start's or a stop's side effects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/model/active_profile_sync_record.h"
#include "core/model/shared_data.h"
#include "core/strategies/code_stop_blocking_strategy.h"
#include "core/strategies/live_activity_service.h"
#include "core/strategies/strategy_manager.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/kv_store.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/widget_reload/widget_reload_log.h"
#include "strategy_test_fixture.h"

namespace murvi::testing {

namespace un = platform::notifications;

// What the platform services hold at one moment.
struct PlatformState {
  bool sessionPublished = false;
  bool timerRunning = false;
  bool shielded = false;
  std::size_t pendingNotifications = 0;
  std::size_t backgroundRequests = 0;
  // A running total since the log began, not a change, so tests note the count beforehand and
  // compare the difference.
  std::size_t widgetReloads = 0;
  bool syncRecordActive = false;
  bool sheetShown = false;
};

// Records the name of each call in order and then runs the hook. It must outlive its use by the
// manager, which is given a plain pointer to it.
class LiveActivitySpy : public LiveActivityService {
 public:
  // May be left empty; calls are recorded either way.
  std::function<void(const std::string&)> onCall;
  std::vector<std::string> calls;
  void startActivity(const BlockedProfileSession::Ptr&) override { record("start"); }
  void updateBreakState(const BlockedProfileSession::Ptr&) override { record("break"); }
  void updatePauseState(const BlockedProfileSession::Ptr&) override { record("pause"); }
  void endActivity() override { record("end"); }

 private:
  void record(const std::string& call) {
    // Recorded before the hook runs, so the hook already finds the current call at the end of the
    // list.
    calls.push_back(call);
    if (onCall) onCall(call);
  }
};

// What the app's sheet presenter holds, as the controller hands it over.
struct PresentedSheet : StrategySheetHost {
  bool shown = false;
  std::optional<StrategySheet> sheet;
  Detents detents{PresentationDetent::medium, PresentationDetent::large};

  bool isSheetShown() const override { return shown; }
  std::optional<StrategySheet> shownSheet() const override { return sheet; }
  Detents sheetDetents() const override { return detents; }
  void showSheet(StrategySheet s, Detents d) override {
    sheet = std::move(s);
    detents = std::move(d);
    shown = true;
  }
  // Puts the detents back to medium and large as well. Otherwise a sheet that asked for large
  // alone would leave that value behind after it closed.
  void removeSheet() override {
    shown = false;
    sheet.reset();
    detents = {PresentationDetent::medium, PresentationDetent::large};
  }
};

class StrategyManagerTest : public StrategyTest {
 protected:
  StrategyManager manager;
  LiveActivitySpy live;
  std::shared_ptr<PresentedSheet> sheetHost = std::make_shared<PresentedSheet>();
  // A shorthand for the object sheetHost owns. It must stay declared after sheetHost, since
  // members are initialised in the order of declaration.
  PresentedSheet& sheets = *sheetHost;
  std::vector<std::pair<std::string, PlatformState>> atLiveActivity;

  StrategyManagerTest() {
    manager.setLiveActivityManager(&live);
    manager.connectStrategySheetHost(sheetHost);
    // The state is taken inside the call, while the manager is still in the middle of its start or
    // stop. Reading it after the call returned would show only the end result.
    live.onCall = [this](const std::string& call) { atLiveActivity.emplace_back(call, state()); };
    un::NotificationSystem::setAuthorizationStatus(un::UNAuthorizationStatus::authorized);
  }

  PlatformState state() {
    PlatformState s;
    s.sessionPublished = manager.activeSession.get() != nullptr;
    s.timerRunning = manager.timer.get().has_value();
    s.shielded = restrictionsApplied();
    s.pendingNotifications =
        un::UNUserNotificationCenter::current().pendingNotificationRequests().size();
    s.backgroundRequests =
        platform::background::BGTaskScheduler::shared().pendingTaskRequests().size();
    s.widgetReloads = profileControlReloads();
    s.syncRecordActive = syncRecordActive();
    s.sheetShown = sheets.shown;
    return s;
  }

  // Counts timeline requests for the one widget kind and skips requests with other targets or
  // kinds.
  static std::size_t profileControlReloads() {
    std::size_t n = 0;
    for (auto& r : platform::widgets::WidgetReloadLog::requests()) {
      if (r.target == platform::widgets::ReloadRequest::Target::timeline &&
          r.kind == "ProfileControlWidget")
        ++n;
    }
    return n;
  }
  // A missing record, one that cannot be decoded and one marked inactive all count as not active.
  static bool syncRecordActive() {
    auto data = foundation::UbiquitousKeyValueStore::defaultStore().data(
        ActiveProfileSyncRecord::kStoreKey);
    if (!data) return false;
    auto record = foundation::decodeFromData<ActiveProfileSyncRecord>(*data);
    return record && record->state != ActiveProfileSyncRecord::State::inactive;
  }
  static std::vector<std::string> pendingTitles() {
    std::vector<std::string> titles;
    for (auto& n : un::UNUserNotificationCenter::current().pendingNotificationRequests()) {
      titles.push_back(n.content.title);
    }
    return titles;
  }
  // Leaves one notification and one background task behind, both due 5000 seconds later, so a test
  // can see whether a start or stop clears them.
  static void addLeftoverNotification() {
    un::UNUserNotificationCenter::current().add(
        {"leftover", {"Old", "old", true}, un::UNTimeIntervalNotificationTrigger(5000, false)});
    TimersUtil::addBackgroundTask("leftover-task", Date(kMonday10 + 5000), std::string("leftover"));
  }
  static std::vector<std::string> monitored() {
    std::vector<std::string> names;
    for (auto& n : screentime::DeviceActivityCenter().activities()) names.push_back(n.rawValue);
    return names;
  }
  static screentime::DeviceActivitySchedule daily() {
    screentime::DeviceActivitySchedule s;
    s.intervalStart.hour = 9;
    s.intervalStart.minute = 0;
    s.intervalEnd.hour = 17;
    s.intervalEnd.minute = 0;
    s.repeats = true;
    return s;
  }
  // Searching backwards from position 0 can only match at the very beginning, which makes this a
  // prefix test.
  static bool monitoredStartsWith(const std::string& prefix) {
    for (auto& n : monitored()) {
      if (n.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  // Mac sync is turned on so that a session of this profile shows up in syncRecordActive().
  BlockedProfiles::Ptr manualProfile(const std::string& name = "Deep Work") {
    auto profile = addProfile("ManualBlockingStrategy");
    profile->setName(name);
    profile->setEnableMacSync(true);
    context().save();
    return profile;
  }
  // A running manual session of `profile`, through the controller.
  BlockedProfileSession::Ptr startManual(const BlockedProfiles::Ptr& profile) {
    // The session is read after drain(), and may be null if the start was refused, so callers that
    // need it must check.
    manager.startBlocking(context(), profile);
    drain();
    return manager.activeSession.get();
  }
  // The reader of the process's shared NFC strategy (created once, with the fake factory).
  static FakeNFCScanner& sharedNFCScanner() {
    // Both casts can give null, and the helper then throws instead of returning a reference to
    // nothing. The reader is shared by the process and keeps its earlier requests, so compare
    // counts and not totals.
    auto strategy = std::dynamic_pointer_cast<CodeStopBlockingStrategy>(
        StrategyManager::getStrategyFromId("NFCBlockingStrategy"));
    auto* fake = strategy ? dynamic_cast<FakeNFCScanner*>(strategy->nfcScanner()) : nullptr;
    if (!fake) throw std::logic_error("the shared NFC strategy has no test reader");
    return *fake;
  }
  // Changes the running session as the monitor extension does: in the app group, from where
  // the controller's next import copies it into the store.
  void editShared(const std::function<void(SharedData::SessionSnapshot&)>& change) {
    // Needs a published session, because its id selects the shared record to change.
    SharedData::updateActiveScheduleSession(manager.activeSession.get()->id(), change);
  }
  // The tag is the profile's UUID text. An empty end means the session is still running.
  static SharedData::SessionSnapshot snapshot(const std::string& id, const BlockedProfiles& profile,
                                              Date start, std::optional<Date> end) {
    SharedData::SessionSnapshot s;
    s.id = id;
    s.tag = profile.id().uuidString();
    s.blockedProfileId = profile.id();
    s.startTime = start;
    s.endTime = end;
    return s;
  }
  // Lets the store fail every write of a session from now on.
  void failSessionWrites() {
    // A temporary trigger lives only on this database connection. It fires on UPDATE alone, so
    // inserting a new session row still works; ABORT undoes the statement and reports the error to
    // the caller.
    container->database().exec(
        "CREATE TEMP TRIGGER fail_session_update BEFORE UPDATE ON BlockedProfileSession "
        "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  }
};

}  // namespace murvi::testing
