#pragma once
// The localized standard order of names (the order of the Finder) without ICU, for programs
// that sort names but must not load it. It follows the root collation that English uses:
// spaces, then punctuation and symbols, then numbers by value, then letters; case and
// accents only decide between names that are otherwise equal (lower case and plain letters
// first), and different texts never compare equal.
// Latin, Greek and Cyrillic letters take their places from the root collation (accented letters
// sort with their base letter, "ß" as "ss", "æ" as "ae"); the other scripts follow in code point
// order (Hangul before the kana, Han last). Punctuation, symbols and currencies keep the root
// order for the common ones; other symbols (emoji) sort between symbols and currencies.
// The main program's StringComparator stays on ICU.

#include <string_view>

namespace platform::foundation {

// Negative, zero or positive as `a` sorts before, with or after `b`; zero only for equal texts.
int localizedStandardCompare(std::string_view a, std::string_view b);

}  // namespace platform::foundation
