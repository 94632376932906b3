#include "platform/app/system_prompt.h"

#include <chrono>
#include <thread>

#include "platform/app/application.h"

namespace platform::app {

bool SystemPrompt::ask(const std::string& kind, const std::function<bool()>& decided) {
  auto& application = Application::shared();
  if (!application.hasSender()) return false;
  application.requestAuthorizationPrompt(kind);
  // The prompt stays until the user answers, as on the phone; the host ends the program when
  // it goes away itself.
  while (!decided()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return true;
}

}  // namespace platform::app
