#pragma once
// A device of its own with a frozen clock in a fixed zone and locale, a clean run loop, an
// empty NFC field and camera, and runtimes with the shared theme and session controller in
// their environment: what the form's screens need.

#include <gtest/gtest.h>

#include <memory>

#include "app/ui/theme_manager.h"
#include "core/strategies/strategy_manager.h"
#include "platform/codes/camera_scanner.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/nfc/nfc_field.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"

namespace murvi {

struct EditorFixture : ::testing::Test {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedTimeZone zone{"UTC"};
  platform::foundation::ScopedLocale locale{"en_US"};
  // Monday 6 January 2025, 10:00 UTC.
  platform::foundation::ScopedFrozenClock clock{platform::foundation::Date(757850400)};

  void SetUp() override {
    platform::foundation::RunLoop::main().reset();
    platform::nfc::NFCField::shared().reset();
    platform::codes::CameraScanner::shared().reset();
  }
  void TearDown() override {
    platform::nfc::NFCField::shared().reset();
    platform::codes::CameraScanner::shared().reset();
    platform::foundation::RunLoop::main().reset();
  }

  static std::size_t drain() { return platform::foundation::RunLoop::main().runUntilIdle(); }

  std::unique_ptr<platform::ui::Runtime> run(platform::ui::View root) {
    auto runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    runtime->environmentObject(StrategyManager::shared());
    return runtime;
  }

  // The message of the alert on screen.
  static std::string alertMessage(platform::ui::Inspector& ui) {
    return ui.presentation("Alert").findKind("AlertContent").props().value("message", "");
  }
  static platform::ui::Json foreground(const platform::ui::NodeRef& node) {
    return node.modifier("foregroundStyle")["style"];
  }
  static platform::ui::Json style(const platform::ui::Color& color) {
    return platform::ui::Json(platform::ui::ShapeStyle(color));
  }

  static std::shared_ptr<BlockingStrategy> strategy(const std::string& id) {
    return StrategyManager::getStrategyFromId(id);
  }
};

}  // namespace murvi
