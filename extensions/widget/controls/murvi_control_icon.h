#pragma once
// The symbol a placed profile control shows, chosen in its settings.

#include <array>
#include <optional>
#include <string_view>

namespace murvi {

enum class MurviControlIcon { hourglass, shield, block, nfc, qrCode, timer, pause };

struct MurviControlIconInfo {
  static constexpr std::array<MurviControlIcon, 7> allCases{
      MurviControlIcon::hourglass, MurviControlIcon::shield, MurviControlIcon::block,
      MurviControlIcon::nfc,       MurviControlIcon::qrCode, MurviControlIcon::timer,
      MurviControlIcon::pause};
  static constexpr std::string_view typeDisplayName = "Icon";
};

std::string_view rawValue(MurviControlIcon icon);
// Exact text only: "Hourglass" or "QR Code" give none.
std::optional<MurviControlIcon> murviControlIconFromRawValue(std::string_view raw);
std::string_view title(MurviControlIcon icon);
std::string_view systemImage(MurviControlIcon icon);

}  // namespace murvi
