#include "device/page_state_feed.h"

#include "device/folder_fingerprint.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace murvi::device {

using platform::foundation::Clock;
using platform::foundation::DeviceDirectory;
using platform::foundation::Json;

namespace {

std::string stateText(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A state as it counts for the page: a running clock's time is not a change (the page keeps
// the time from the last state it got), its setting is; nor is the count of the app's frames,
// which the screen's own events carry.
std::string comparable(Json state) {
  if (auto clock = state.find("clock"); clock != state.end() && clock->is_object()) {
    const auto setting = Clock::state();
    if (setting.mode != Clock::Mode::frozen) {
      clock->erase("now");
      (*clock)["offset"] = setting.offsetSeconds;
    }
  }
  if (auto app = state.find("app"); app != state.end() && app->is_object()) app->erase("frame");
  return stateText(state);
}

}  // namespace

PageStateFeed::Edition PageStateFeed::current(const Json& host) {
  std::lock_guard lock(mutex_);
  const auto root = DeviceDirectory::current();
  // Taken before the reading: a write during it shows at the next look.
  std::string files =
      folderFingerprint({root, DeviceDirectory::system(), DeviceDirectory::tags(),
                         DeviceDirectory::groupContainer(), DeviceDirectory::appContainer()});
  std::string hostKey = comparable(host);
  if (edition_.text && files == files_ && hostKey == hostKey_) return edition_;
  files_ = std::move(files);
  hostKey_ = std::move(hostKey);
  Json state = read_(host);
  std::string now = comparable(state);
  if (edition_.text && now == comparable_) return edition_;
  comparable_ = std::move(now);
  edition_ = {edition_.number + 1, std::make_shared<const std::string>(stateText(state))};
  return edition_;
}

}  // namespace murvi::device
