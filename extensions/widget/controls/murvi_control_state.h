#pragma once
// The value of the break control: the running session as the app group's snapshot says, or
// none (also for a snapshot that already carries an end).

#include <optional>
#include <string>

#include "core/model/shared_data.h"

namespace murvi {

struct MurviControlState {
  std::optional<SharedData::SessionSnapshot> session;

  explicit MurviControlState(
      const std::optional<SharedData::SessionSnapshot>& snapshot = std::nullopt);

  bool isBreakActive() const;
  // Whether the running session is the profile's; letter case of the UUID text is ignored.
  bool isActive(const std::optional<std::string>& profileID) const;

  bool operator==(const MurviControlState&) const = default;
};

}  // namespace murvi
