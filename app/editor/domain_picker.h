#pragma once
// The sheet in which the user edits a profile's own list of web domains, one entry at a time:
// each entry is trimmed and lower-cased, then refused when empty, over the limit of 50, already
// listed or not a host name. Entries go straight into the bound list and leave by swiping.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace murvi {

struct DomainPicker {
  static constexpr std::size_t maxDomains = 50;

  platform::ui::Binding<std::vector<std::string>> domains;
  platform::ui::Binding<bool> isPresented;
  bool allowMode = false;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // Adds the typed entry to `list`, or returns the message that refuses it.
  static std::optional<std::string> addDomain(std::vector<std::string>& list,
                                              const std::string& entry);
  // Host-name syntax: dot-separated labels of letters, digits and inner hyphens, 1 to 63
  // characters each, at least two labels, at most 253 characters in all.
  static bool isValidDomain(const std::string& candidate);
};

}  // namespace murvi
