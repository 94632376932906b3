#pragma once
// The in-process notification centre: a part of the program posts a named notification with
// a user-info dictionary, and every observer of that name in the same process is called on
// the poster's thread before post returns. Nothing crosses processes.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"

namespace platform::foundation {

struct Notification {
  std::string name;
  Json userInfo = Json::object();
};

class NotificationCenter {
 public:
  using ObserverId = std::uint64_t;

  static NotificationCenter& defaultCenter();

  ObserverId addObserver(const std::string& name, std::function<void(const Notification&)> block);
  void removeObserver(ObserverId id);
  // Observers added or removed by an observer take effect from the next post.
  void post(const std::string& name, Json userInfo = Json::object());

 private:
  struct Observer {
    std::string name;
    std::function<void(const Notification&)> block;
  };
  std::mutex mutex_;
  std::map<ObserverId, Observer> observers_;
  ObserverId next_ = 1;
};

}  // namespace platform::foundation
