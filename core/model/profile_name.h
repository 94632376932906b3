#pragma once
// What a profile's name may hold. The name is drawn on every screen, in the widget, on the
// blocking screen and in every report: without a bound, one pasted name made every frame
// megabytes; control characters (an escape, a line break) and text-direction overrides would
// change how the text around the name reads, or hide what it says. Names stored before the
// rule keep loading and showing as they are; the rule applies when a name is saved.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace murvi {

struct ProfileName {
  // Characters as the user counts them in a field: Unicode code points.
  static constexpr std::size_t kMaximumLength = 100;

  // The name as it is stored: line breaks and tabs become spaces (a name pasted from several
  // lines keeps its words apart); every other control character (C0, DEL, C1) and the
  // bidirectional marks, embeddings, overrides and isolates are removed, since nobody can see
  // them or type them on purpose. Everything else is kept as it was typed.
  static std::string cleaned(std::string_view typed);

  // Code points in `text`; a byte that starts no UTF-8 character counts as one.
  static std::size_t length(std::string_view text);

  // Why `typed` cannot be saved, in the words the user reads; none when it can. A name of only
  // control and zero-width characters would be stored as a name nobody can see ("Name your
  // profile."); an empty one is kept from saving by the screens themselves, and spaces are a
  // name the user can see the width of. The length counts the name as cleaned.
  static std::optional<std::string> problem(std::string_view typed);
};

}  // namespace murvi
