// Test fixture, not a product: a main program that uses the phone's system services the way
// Murvi does, for the host's multi-process tests. Its buttons begin an NFC read through the
// unlock screens' bridge and reader, present the camera scanner, schedule a notification,
// submit a background task, ask for a review and buy a tip through the system's purchase
// sheet; it registers two home-screen quick actions at launch. Each result
// it receives, and each link it is opened with, is drawn as a line of text.

#include <memory>
#include <string>
#include <vector>

#include "app/unlock/unlock_host_bridge.h"
#include "core/strategies/nfc_scanner_util.h"
#include "platform/app/application.h"
#include "platform/app/frame_tree.h"
#include "platform/app/host_connection.h"
#include "platform/app/host_protocol.h"
#include "platform/app/system_prompt.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/codes/camera_scanner.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/store/store.h"
#include "platform/ui/component.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/runtime.h"
#include "tests/device/fixture_input.h"

namespace app = platform::app;
namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
namespace codes = platform::codes;
using platform::foundation::Clock;
using platform::foundation::Json;
using platform::foundation::RunLoop;

namespace {

constexpr const char* kTaskIdentifier = "com.example.fixture.task";

std::vector<std::string> gLines;
ui::Runtime* gRuntime = nullptr;
std::unique_ptr<murvi::NFCScannerUtil> gReader;
codes::CameraScanner::Token gScanner = 0;

void record(const std::string& line) {
  gLines.push_back(line);
  if (gRuntime) {
    gRuntime->invalidate();
    gRuntime->update();
  }
}

void readTag() {
  gReader = murvi::NFCScannerUtil::make();
  gReader->onTagScanned = [](const murvi::NFCResult& result) {
    record("Tag: " + result.id + " " + result.url.value_or("(no link)"));
  };
  gReader->onError = [](const std::string& error) { record("Reader: " + error); };
  gReader->scan("Fixture");
}

void scanCode() {
  codes::CodeScannerSettings settings;
  settings.codeTypes = {codes::CodeSymbology::qr};
  gScanner = codes::CameraScanner::shared().present(settings, [](const codes::ScanOutcome& o) {
    codes::CameraScanner::shared().dismiss(gScanner);
    if (auto result = std::get_if<codes::ScanResult>(&o)) {
      record("Code: " + result->string);
    } else {
      record("Scanner: " + std::get<codes::ScanError>(o).localizedDescription);
    }
  });
}

void remind() {
  namespace un = platform::notifications;
  // The device answers the permission prompt with "allow".
  un::UNUserNotificationCenter::current().requestAuthorization({true, true, false},
                                                               [](bool, const auto&) {});
  un::UNUserNotificationCenter::current().add(
      {"fixture-reminder",
       {"Time is up", "The fixture's reminder", true},
       un::UNTimeIntervalNotificationTrigger(60, false)},
      [](const auto& error) {
        record(error ? "Reminder: " + std::string(error->what()) : "Reminder set");
      });
}

void scheduleTask() {
  auto request = platform::background::BGTaskRequest::processing(kTaskIdentifier);
  request.earliestBeginDate = Clock::now().addingTimeInterval(600);
  platform::background::BGTaskScheduler::shared().submit(request);
  record("Task submitted");
}

void askForReview() {
  app::Application::shared().requestReview();
  record("Review asked");
}

// Buys the small tip as the tip jar does, and draws how the purchase ended.
void buyTip() {
  namespace store = platform::store;
  store::Store::shared().products(
      {"tip_developer_support"}, [](std::vector<store::Product> products, auto error) {
        if (error || products.empty()) return record("Products: none");
        store::Store::shared().purchase(
            products.front(), [](std::optional<store::PurchaseResult> result,
                                 std::optional<store::StoreKitError> failure) {
              if (failure) return record("Purchase: failed " + std::string(failure->what()));
              switch (result->kind) {
                case store::PurchaseResult::Kind::success:
                  record("Purchase: bought " + result->verification->transaction.productID);
                  store::Store::shared().finish(result->verification->transaction);
                  break;
                case store::PurchaseResult::Kind::pending:
                  record("Purchase: pending");
                  break;
                case store::PurchaseResult::Kind::userCancelled:
                  record("Purchase: cancelled by the user");
                  break;
              }
            });
      });
}

struct FixtureScreen {
  ui::View body(ui::Context&) const {
    std::vector<ui::View> rows = {
        ui::Button("Read tag", readTag).identifier("readTag"),
        ui::Button("Scan code", scanCode).identifier("scanCode"),
        ui::Button("Remind me", remind).identifier("remind"),
        ui::Button("Schedule task", scheduleTask).identifier("scheduleTask"),
        ui::Button("Ask for review", askForReview).identifier("askReview"),
        ui::Button("Buy tip", buyTip).identifier("buyTip"),
    };
    for (const auto& line : gLines) rows.push_back(ui::Text(line));
    return ui::VStack(rows);
  }
};

constexpr const char* kStartType = "com.example.fixture.start";

app::ShortcutItem quickAction(const std::string& title, const std::string& profile,
                              const std::string& type = kStartType) {
  app::ShortcutItem item;
  item.type = type;
  item.localizedTitle = title;
  item.iconType = "play";
  item.userInfo = Json{{"profileId", profile}};
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  // Console lines of the code under test stay out of the frames, as the program's own do.
  platform::app::HostConnection::keepStandardOutputForMessages();

  app::HostConnection host;
  host.setLabel("system fixture");
  auto send = [&host](const protocol::ServiceRequest& r) { host.send(r); };
  app::Application::shared().setSender(send);
  app::SystemPrompt::installPurchasePrompt();
  murvi::UnlockHostBridge::connect(send);
  platform::background::BGTaskScheduler::shared().registerForTask(
      kTaskIdentifier, [](const std::shared_ptr<platform::background::BGTask>& task) {
        record("Task ran: " + task->identifier());
        task->setTaskCompleted(true);
      });

  ui::Runtime runtime(ui::embed(FixtureScreen{}));
  gRuntime = &runtime;
  runtime.onUpdate([&](const ui::Node& tree) {
    host.send(protocol::Frame{app::frameTree(tree), "", {}, {}, false});
  });

  host.start(
      [&](app::HostMessage m) {
        if (m.type == protocol::Launch::type) {
          app::Application::shared().setShortcutItems(
              {quickAction("Start Reading", "A1"), quickAction("Start Deep Work", "B2"),
               quickAction("Old Action", "C3", "com.example.fixture.retired")});
          record("Launched");
        } else if (m.type == protocol::Tick::type) {
          runtime.invalidate();
          runtime.update();
        } else if (auto phase = m.as<protocol::ScenePhase>()) {
          record("Phase: " + phase->phase);
        } else if (murvi::UnlockHostBridge::handle(m)) {
          // The reader's or scanner's result arrives on the run loop.
        } else if (auto task = m.as<protocol::BackgroundTask>()) {
          if (!platform::background::BGTaskScheduler::shared().launch(task->identifier)) {
            record("Task not pending: " + task->identifier);
          }
        } else if (auto link = m.as<protocol::OpenURL>()) {
          record("Link: " + link->url);
        } else if (auto response = m.as<protocol::NotificationResponse>()) {
          record("Notification opened: " + response->identifier);
        } else if (auto action = m.as<protocol::QuickAction>()) {
          record("Quick action: " + action->actionType + " " + action->userInfo.dump());
          // Taken only when it is an item of a kind this build still handles.
          host.send(protocol::QuickActionResult{action->id, action->actionType == kStartType});
        } else if (murvi::device::fixtures::dispatchInput(runtime, m, "system fixture")) {
          // Delivered to the window.
        }
      },
      [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  gRuntime = nullptr;
  return 0;
}
