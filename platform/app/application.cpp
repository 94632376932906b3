#include "platform/app/application.h"

#include "platform/nfc/nfc_field.h"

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
  // The system keeps the items across launches: it hears of every change, and of the first
  // items of each launch, which replace whatever an earlier run of the program left.
  bool tell = !shortcutItemsTold_ || items != shortcutItems_;
  shortcutItems_ = std::move(items);
  if (!tell) return;
  shortcutItemsTold_ = true;
  request({"shortcutItems", foundation::Json{{"items", shortcutItems_}}});
}

void Application::open(const std::string& url) {
  request({"openExternalURL", foundation::Json{{"url", url}}});
}

bool Application::isSceneForegroundActive() const {
  return sceneForegroundActive_ && !nfc::NFCField::shared().currentSession();
}

void Application::requestReview() {
  if (!isSceneForegroundActive()) return;
  request({"requestReview", foundation::Json::object()});
}

void Application::iconDidChange(const std::optional<std::string>& alternateIconName) {
  foundation::Json arguments = foundation::Json::object();
  if (alternateIconName) arguments["name"] = *alternateIconName;
  request({"setAlternateIcon", arguments});
}

std::string Application::bundleShortVersion() { return kBundleShortVersion; }

void Application::reset() {
  shortcutItems_.clear();
  shortcutItemsTold_ = false;
  {
    std::lock_guard lock(requestsMutex_);
    requests_.clear();
  }
  replies_.clear();
  sender_ = nullptr;
  replySender_ = nullptr;
  sceneForegroundActive_ = true;
}

void Application::reply(const HostMessage& message) {
  // Only kept while nobody takes them: a running program answers many questions.
  if (replySender_) {
    replySender_(message);
  } else {
    replies_.push_back(message);
  }
}

void Application::requestAuthorizationPrompt(const std::string& kind) {
  request({"requestAuthorization", {{"kind", kind}}});
}

void Application::request(protocol::ServiceRequest request) {
  {
    std::lock_guard lock(requestsMutex_);
    requests_.push_back(request);
  }
  if (sender_) sender_(request);
}

}  // namespace platform::app
