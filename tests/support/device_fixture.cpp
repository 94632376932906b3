/*
 * Resets the process-wide platform services on both sides of a test, because they outlive the
 * fixture object, while the directory, zone, locale and clock are members scoped to it.
 */
#include "tests/support/device_fixture.h"

#include "platform/app/application.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/codes/camera_scanner.h"
#include "platform/foundation/run_loop.h"
#include "platform/nfc/nfc_field.h"

namespace murvi {

// Runs before SetUp, so the zone, locale and clock are in place when the services are reset.
DeviceFixture::DeviceFixture(platform::foundation::Date now, const std::string& zone,
                             const std::string& locale)
    : zone(zone), locale(locale), clock(now) {}

void DeviceFixture::SetUp() { resetPlatformServices(); }

void DeviceFixture::TearDown() { resetPlatformServices(); }

void DeviceFixture::resetPlatformServices() {
  platform::foundation::RunLoop::main().reset();
  platform::app::Application::shared().reset();
  platform::nfc::NFCField::shared().reset();
  platform::codes::CameraScanner::shared().reset();
  platform::background::BGTaskScheduler::shared().resetRegistrations();
}

}  // namespace murvi
