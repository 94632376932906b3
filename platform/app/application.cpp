#include "platform/app/application.h"

namespace platform::app {

namespace {
// The version this build of the program ships as.
constexpr const char* kBundleShortVersion = "1.0";
}  // namespace

Application& Application::shared() {
  static Application application;
  return application;
}

void Application::setShortcutItems(std::vector<ShortcutItem> items) {
  if (items.size() > kMaxShortcutItems) items.resize(kMaxShortcutItems);
  shortcutItems_ = std::move(items);
}

void Application::open(const std::string& url) {
  request({"openExternalURL", foundation::Json{{"url", url}}});
}

void Application::requestReview() {
  if (!sceneForegroundActive_) return;
  request({"requestReview", foundation::Json::object()});
}

std::string Application::bundleShortVersion() { return kBundleShortVersion; }

void Application::reset() {
  shortcutItems_.clear();
  requests_.clear();
  sender_ = nullptr;
  sceneForegroundActive_ = true;
}

void Application::request(protocol::ServiceRequest request) {
  requests_.push_back(request);
  if (sender_) sender_(request);
}

}  // namespace platform::app
