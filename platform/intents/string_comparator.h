#pragma once
// Locale-aware comparisons of user-visible names, as the platform's string methods make them
// and as the system uses them to find entities by what the user typed or said:
//   - equal ignoring case and diacritics ("cafe" and "Café"), a whole-string comparison;
//   - localized standard containment (case- and diacritic-insensitive substring search);
//   - localized standard order (the order of the Finder: case-insensitive first, numbers by
//     value, never equal for different texts).
// Built on ICU collators of the given locale.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/locale.h"
#include "platform/foundation/string_trimming.h"

namespace platform::intents {

class StringComparator {
 public:
  explicit StringComparator(const foundation::Locale& locale = foundation::Locale::current());
  ~StringComparator();
  StringComparator(const StringComparator&) = delete;
  StringComparator& operator=(const StringComparator&) = delete;

  bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b) const;
  // True when `text` contains `search`; an empty search is contained in nothing.
  bool localizedStandardContains(std::string_view text, std::string_view search) const;
  // Negative, zero or positive as `a` sorts before, with or after `b`.
  int localizedStandardCompare(std::string_view a, std::string_view b) const;
  // Bytes that, compared as bytes, order texts as `localizedStandardCompare` does: a long list
  // sorts on keys made once per text instead of collating both texts at every comparison.
  std::string localizedStandardSortKey(std::string_view text) const;

 private:
  struct Collators;
  std::unique_ptr<Collators> collators_;
};

using platform::foundation::trimmingWhitespaceAndNewlines;

}  // namespace platform::intents
