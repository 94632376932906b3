// Test fixture, not a product: sets a device up with a running temporary-access session over
// Chatterbox, as the home screen would start it, for the phone page's blocking-screen test.
//   e2e_test_temporary_access_session_fixture --device DIR

#include <iostream>

#include "core/model/model_schema.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "tests/e2e/temporary_access_session.h"

int main(int argc, char** argv) {
  platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  auto store = murvi::openModelContainer();
  murvi::StrategyManager controller;
  platform::screentime::FamilyActivitySelection selection;
  selection.applicationTokens = {
      platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
  auto error = murvi::e2e::startTemporaryAccessSession(store->mainContext(), controller, selection);
  platform::foundation::RunLoop::main().runUntilIdle();
  if (error) {
    std::cerr << "The session did not start: " << *error << "\n";
    return 1;
  }
  std::cout << "Deep Work runs over Chatterbox.\n";
  return 0;
}
