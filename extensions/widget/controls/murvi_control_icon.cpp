/*
 * Keeps one table of the icons' stored text, title and symbol name, and answers each lookup by a
 * linear search through it.
 */
#include "extensions/widget/controls/murvi_control_icon.h"

namespace murvi {

namespace {
struct Row {
  MurviControlIcon icon;
  std::string_view raw, title, symbol;
};
// Each enumerator needs a row here as well as an entry in `allCases`; one without a row would show
// as the hourglass.
constexpr std::array<Row, 7> kRows{{
    {MurviControlIcon::hourglass, "hourglass", "Hourglass", "hourglass"},
    {MurviControlIcon::shield, "shield", "Shield", "shield.lefthalf.filled"},
    {MurviControlIcon::block, "block", "Block", "hand.raised.fill"},
    {MurviControlIcon::nfc, "nfc", "NFC", "wave.3.right"},
    {MurviControlIcon::qrCode, "qrCode", "QR Code", "qrcode"},
    {MurviControlIcon::timer, "timer", "Timer", "timer"},
    {MurviControlIcon::pause, "pause", "Pause", "pause.circle.fill"},
}};
// Returns a reference into the static table, so the string views handed out below stay valid.
const Row& row(MurviControlIcon icon) {
  for (const auto& r : kRows) {
    if (r.icon == icon) return r;
  }
  return kRows[0];
}
}  // namespace

std::string_view rawValue(MurviControlIcon icon) { return row(icon).raw; }
std::string_view title(MurviControlIcon icon) { return row(icon).title; }
std::string_view systemImage(MurviControlIcon icon) { return row(icon).symbol; }

// An unknown text gives none, unlike the lookup by enumerator, which falls back to the first row.
std::optional<MurviControlIcon> murviControlIconFromRawValue(std::string_view raw) {
  for (const auto& r : kRows) {
    if (r.raw == raw) return r.icon;
  }
  return std::nullopt;
}

}  // namespace murvi
