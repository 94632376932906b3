#pragma once
// A fresh device for each strategy test: temporary device directory, frozen clock at Monday
// 10:00 UTC, an open model store, the session-end hook connected as the main program connects
// it, fake NFC readers, and a spy on what the strategy reports.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/session_lifecycle_hooks.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/model_schema.h"
#include "core/strategies/blocking_strategy.h"
#include "fake_nfc_scanner.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/managed_settings_store.h"
#include "sheet_user.h"
#include "tests/support/device_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi::testing {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using foundation::Date;
using Type = PhysicalUnblockItem::PhysicalUnblockType;

// 2025-01-06 10:00:00 UTC, a Monday.
inline constexpr double kMonday10 = 757850400;

inline std::string text(const std::optional<foundation::Data>& data) {
  return data ? std::string(data->begin(), data->end()) : std::string("<absent>");
}
inline foundation::Data data(const std::string& text) {
  return foundation::Data(text.begin(), text.end());
}

// Everything a strategy told its caller, in order.
struct Reports {
  std::vector<std::string> events;  // "started", "ended", "paused", "error: <text>"
  std::vector<BlockedProfileSession::Ptr> started;
  std::vector<BlockedProfiles::Ptr> ended;
  std::vector<std::string> errors;

  void wire(BlockingStrategy& strategy) {
    strategy.onSessionCreation = [this](const SessionStatus& status) {
      if (auto* s = std::get_if<SessionStatus::Started>(&status.value)) {
        started.push_back(s->session);
        events.push_back("started");
      } else if (auto* e = std::get_if<SessionStatus::Ended>(&status.value)) {
        ended.push_back(e->profile);
        events.push_back("ended");
      } else {
        events.push_back("paused");
      }
    };
    strategy.onErrorMessage = [this](const std::string& message) {
      errors.push_back(message);
      events.push_back("error: " + message);
    };
  }
};

class StrategyTest : public DeviceFixture {
 protected:
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  std::vector<FakeNFCScanner*> scanners;
  Reports reports;

  StrategyTest() : DeviceFixture(Date(kMonday10), "UTC") {
    foundation::RunLoop::main().reset();
    // Only explicit saves reach the store, so a test sees which saves a strategy makes.
    context().setAutosaveEnabled(false);
    // As the main program does: a session's end runs the enforcement layer's end hook.
    ModelHooks hooks;
    hooks.sessionEnded = runSessionEndedHook;
    ModelHooks::install(*container, hooks);
    NFCScannerUtil::setFactory([this] {
      auto scanner = std::make_unique<FakeNFCScanner>();
      scanners.push_back(scanner.get());
      return scanner;
    });
  }
  ~StrategyTest() override {
    NFCScannerUtil::setFactory(nullptr);
    foundation::RunLoop::main().reset();
  }

  platform::data::ModelContext& context() { return container->mainContext(); }

  // The reader of the strategy built last.
  FakeNFCScanner& scanner() { return *scanners.back(); }

  template <class Strategy>
  std::unique_ptr<Strategy> make() {
    auto strategy = std::make_unique<Strategy>();
    reports.wire(*strategy);
    return strategy;
  }

  BlockedProfiles::Ptr addProfile(const std::string& strategyId,
                                  std::optional<std::string> strategyData = std::nullopt,
                                  bool askForStartSettings = false) {
    return test::addProfile(context(), "Deep Work", [&](auto& in) {
      in.blockingStrategyId = strategyId;
      in.selectedActivity.applicationTokens = {
          screentime::ApplicationToken::forIdentifier("com.example.social")};
      in.selectedActivity.categoryTokens = {
          screentime::ActivityCategoryToken::forIdentifier("games")};
      if (strategyData) in.strategyData = testing::data(*strategyData);
      in.askForStartSettings = askForStartSettings;
    });
  }

  static void addItem(const BlockedProfiles::Ptr& profile, Type type, const std::string& code) {
    auto items = profile->physicalUnblockItems().value_or(std::vector<PhysicalUnblockItem>{});
    items.push_back(PhysicalUnblockItem{foundation::UUID(), "Item", type, code});
    profile->setPhysicalUnblockItems(items);
  }

  static std::size_t drain() { return foundation::RunLoop::main().runUntilIdle(); }

  // Answers a code request the way the user does: a tag held to the reader, or a code shown
  // to the camera sheet.
  void give(const std::optional<StrategySheet>& sheet, const std::string& code) {
    if (sheet) {
      scanCode(sheet, code);
    } else {
      scanner().hold(code);
    }
    drain();
  }

  // What the shared restriction store holds: the application shield is the witness that a
  // profile's restrictions are in force.
  static bool restrictionsApplied() {
    screentime::ManagedSettingsStore store({AppBlockerUtil::kStoreName});
    return store.shield.applications.get().has_value();
  }
  static bool isMonitored(const screentime::DeviceActivityName& name) {
    auto names = screentime::DeviceActivityCenter().activities();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  static bool strategyTimerRegistered(const BlockedProfiles& profile) {
    return isMonitored(DeviceActivityCenterUtil::strategyTimerActivityName(profile.id()));
  }
  static bool pauseRegistered(const BlockedProfiles& profile) {
    return isMonitored(DeviceActivityCenterUtil::pauseActivityName(profile.id()));
  }

  // The running sessions of the store as the main context sees it (unsaved ones included).
  std::vector<BlockedProfileSession::Ptr> runningSessions() {
    std::vector<BlockedProfileSession::Ptr> running;
    for (auto& s : context().fetch<BlockedProfileSession>()) {
      if (!s->endTime()) running.push_back(s);
    }
    return running;
  }
};

}  // namespace murvi::testing
