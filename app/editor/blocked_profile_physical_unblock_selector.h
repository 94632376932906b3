#pragma once
// Where the user registers the NFC tags and the QR codes or barcodes that may end a profile's
// sessions: two columns, one per kind, each captured by scanning. Every change goes straight
// into the bound list; a code is kept once per kind.

#include <optional>
#include <string>
#include <vector>

#include "core/model/physical_unblock_item.h"
#include "platform/ui/ui.h"

namespace murvi {

struct BlockedProfilePhysicalUnblockSelector {
  using Items = std::vector<PhysicalUnblockItem>;
  using Type = PhysicalUnblockItem::PhysicalUnblockType;

  platform::ui::Binding<Items> physicalUnblockItems;
  bool disabled = false;
  std::optional<std::string> disabledText;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // Adds a scanned code to `items`, or returns the message that refuses it.
  static std::optional<std::string> addItem(Items& items, const std::string& code, Type type);
  // "NFC Tag 3": the kind's name and one more than the items of that kind.
  static std::string defaultItemName(const Items& items, Type type);
  // The code as a row shows it: whole up to 28 characters, else its ends around "...".
  static std::string displayedCode(const std::string& code);
};

}  // namespace murvi
