#pragma once
// The running-session screen's card of open temporary-access grants: up to three, soonest end
// first, each with the app or category it opens and a live countdown, then "+N more active".
// It draws nothing while no grant is open, and only reads the store: showing the card never
// writes the shared temporary-access state.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/model/soft_unblock_resource.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SoftUnblockActiveGrantDisplay {
  struct Preview {
    std::string title;
    std::string systemImageName;
    bool operator==(const Preview&) const = default;
  };
  platform::foundation::UUID id;
  std::variant<SoftUnblockResource, Preview> resource;
  platform::foundation::Date createdAt;
  platform::foundation::Date expiresAt;
  bool operator==(const SoftUnblockActiveGrantDisplay&) const = default;
};

// Where the card's grants come from: the app group's store, or a fixed list (previews, tests).
struct SoftUnblockActiveGrantsSource {
  std::optional<std::vector<SoftUnblockActiveGrantDisplay>> preview;  // none: live

  static SoftUnblockActiveGrantsSource live() { return {}; }
  // Open grants of the profile's temporary-access session at `date`, in the source's order.
  std::vector<SoftUnblockActiveGrantDisplay> grants(const platform::foundation::UUID& profileId,
                                                    platform::foundation::Date date) const;
};

inline const platform::ui::EnvironmentKey<SoftUnblockActiveGrantsSource>
    softUnblockActiveGrantsSource{"murvi.softUnblockActiveGrantsSource",
                                  SoftUnblockActiveGrantsSource::live()};

struct SoftUnblockActiveGrantsCard {
  platform::foundation::UUID profileId;

  static constexpr std::size_t maximumRows = 3;
  // Soonest end first; equal ends by creation.
  static void sortForDisplay(std::vector<SoftUnblockActiveGrantDisplay>& grants);
  // "MM:SS" of the whole seconds left (rounded up, never negative; minutes not capped).
  static std::string countdownText(platform::foundation::Date expiresAt,
                                   platform::foundation::Date now);
  // "1 minute, 1 second remaining".
  static std::string spokenCountdown(platform::foundation::Date expiresAt,
                                     platform::foundation::Date now);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
