#pragma once
// The localized standard order of names (the order of the Finder) without ICU, for programs
// that sort names but must not load it. It follows the root collation that English uses:
// spaces, then punctuation and symbols, then numbers by value, then letters; case and
// accents only decide between names that are otherwise equal (lower case and plain letters
// first), and different texts never compare equal.
// Letters are told apart exactly for Latin (accented letters sort with their base letter,
// "ß" as "ss", "æ" as "ae"); other scripts follow after Latin in code point order, and symbols
// beyond ASCII after the ASCII ones. The main program's StringComparator stays on ICU.

#include <string_view>

namespace platform::foundation {

// Negative, zero or positive as `a` sorts before, with or after `b`; zero only for equal texts.
int localizedStandardCompare(std::string_view a, std::string_view b);

}  // namespace platform::foundation
