/*
 * Orders two texts as a person expects names in a list: numbers by value, letters by alphabet,
 * accents and case only to break ties. Each text is decoded into code points, and sortKey turns
 * these into a list of elements, with appendLetter splitting accented and joined Latin letters
 * into base letters and an accent. The comparison then makes up to four passes, over primaries,
 * secondaries, tertiaries and finally UTF-16 units, and the first pass that finds a difference
 * decides.
 */
#include "platform/foundation/localized_standard_order.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/unicode_text.h"

namespace platform::foundation {

namespace {

namespace unicode = platform::foundation::unicode;

// One step of a text's sort key. Primaries decide first over the whole text, then the accents
// (secondaries), then the case (tertiaries). An element without primary (a mark) only carries an
// accent.
struct Element {
  // The order of the enumerators is the sort order between groups, as comparePrimaries compares
  // them with <: "a b" comes before "a-b", then "a1", then "ab". Elements of group none are
  // skipped there.
  enum class Group { none, space, symbol, number, latin, otherLetter };
  Group group = Group::none;
  std::uint32_t primary = 0;
  // Kept as text so that a run of any length fits without overflow; a run of zeros leaves it
  // empty.
  std::string digits;  // a number's digits without leading zeros
  // 0 on elements with a primary, 1 to 36 for an accent from kLatin, and 100 plus the code point
  // for a combining mark, which therefore ranks above the table's accents.
  int secondary = 0;
  // 1 for an uppercase letter or for whitespace other than the plain space, otherwise 0, so
  // lowercase comes first.
  int tertiary = 0;
};

// Punctuation and symbols of ASCII in the root collation's order; "$" as a currency comes
// after every other symbol.
constexpr std::string_view kAsciiSymbols = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~";
// Must stay above kOtherSymbols plus the largest code point, 0x100 + 0x10FFFF = 0x1100FF, for the
// dollar sign to come last.
constexpr std::uint32_t kCurrency = 0x200000;
constexpr std::uint32_t kOtherSymbols = 0x100;

// The accented and joined Latin letters (U+00C0 to U+024F, U+1E00 to U+1EFF): the plain letters
// each sorts as, and the rank of its accent among the letters with the same base (0 for none),
// as the root collation has them. Sorted by code point.
struct LatinLetter {
  char32_t letter;
  // One or two lowercase letters from a to z, ending in a null character: appendLetter walks them
  // to that end, and latinPrimary counts each from 'a'.
  const char* base;
  // With 0 no accent element is made, so U+0133 matches "ij" in primaries, secondaries and
  // tertiaries, and only the UTF-16 comparison parts them.
  int accent;
};
// The binary search in appendLetter relies on ascending code points, so a new row must go in its
// place. Upper and lower case have rows of their own with equal base and accent, since the search
// uses the letter as written. U+00E9 has rank 1 and U+00E8 rank 2, which puts "é" before "è".
constexpr LatinLetter kLatin[] = {
    {0x00C0, "a", 2},  {0x00C1, "a", 1},  {0x00C2, "a", 8},  {0x00C3, "a", 18}, {0x00C4, "a", 16},
    {0x00C5, "a", 14}, {0x00C6, "ae", 1}, {0x00C7, "c", 5},  {0x00C8, "e", 2},  {0x00C9, "e", 1},
    {0x00CA, "e", 4},  {0x00CB, "e", 10}, {0x00CC, "i", 2},  {0x00CD, "i", 1},  {0x00CE, "i", 4},
    {0x00CF, "i", 6},  {0x00D0, "d", 8},  {0x00D1, "n", 4},  {0x00D2, "o", 2},  {0x00D3, "o", 1},
    {0x00D4, "o", 4},  {0x00D5, "o", 13}, {0x00D6, "o", 10}, {0x00D8, "o", 19}, {0x00D9, "u", 2},
    {0x00DA, "u", 1},  {0x00DB, "u", 4},  {0x00DC, "u", 7},  {0x00DD, "y", 1},  {0x00DF, "ss", 1},
    {0x00E0, "a", 2},  {0x00E1, "a", 1},  {0x00E2, "a", 8},  {0x00E3, "a", 18}, {0x00E4, "a", 16},
    {0x00E5, "a", 14}, {0x00E6, "ae", 1}, {0x00E7, "c", 5},  {0x00E8, "e", 2},  {0x00E9, "e", 1},
    {0x00EA, "e", 4},  {0x00EB, "e", 10}, {0x00EC, "i", 2},  {0x00ED, "i", 1},  {0x00EE, "i", 4},
    {0x00EF, "i", 6},  {0x00F0, "d", 8},  {0x00F1, "n", 4},  {0x00F2, "o", 2},  {0x00F3, "o", 1},
    {0x00F4, "o", 4},  {0x00F5, "o", 13}, {0x00F6, "o", 10}, {0x00F8, "o", 19}, {0x00F9, "u", 2},
    {0x00FA, "u", 1},  {0x00FB, "u", 4},  {0x00FC, "u", 7},  {0x00FD, "y", 1},  {0x00FF, "y", 5},
    {0x0100, "a", 22}, {0x0101, "a", 22}, {0x0102, "a", 3},  {0x0103, "a", 3},  {0x0104, "a", 21},
    {0x0105, "a", 21}, {0x0106, "c", 1},  {0x0107, "c", 1},  {0x0108, "c", 2},  {0x0109, "c", 2},
    {0x010A, "c", 4},  {0x010B, "c", 4},  {0x010C, "c", 3},  {0x010D, "c", 3},  {0x010E, "d", 1},
    {0x010F, "d", 1},  {0x0110, "d", 4},  {0x0111, "d", 4},  {0x0112, "e", 16}, {0x0113, "e", 16},
    {0x0114, "e", 3},  {0x0115, "e", 3},  {0x0116, "e", 12}, {0x0117, "e", 12}, {0x0118, "e", 15},
    {0x0119, "e", 15}, {0x011A, "e", 9},  {0x011B, "e", 9},  {0x011C, "g", 3},  {0x011D, "g", 3},
    {0x011E, "g", 2},  {0x011F, "g", 2},  {0x0120, "g", 5},  {0x0121, "g", 5},  {0x0122, "g", 6},
    {0x0123, "g", 6},  {0x0124, "h", 1},  {0x0125, "h", 1},  {0x0126, "h", 6},  {0x0127, "h", 6},
    {0x0128, "i", 8},  {0x0129, "i", 8},  {0x012A, "i", 11}, {0x012B, "i", 11}, {0x012C, "i", 3},
    {0x012D, "i", 3},  {0x012E, "i", 10}, {0x012F, "i", 10}, {0x0130, "i", 9},  {0x0132, "ij", 0},
    {0x0133, "ij", 0}, {0x0134, "j", 1},  {0x0135, "j", 1},  {0x0136, "k", 3},  {0x0137, "k", 3},
    {0x0139, "l", 1},  {0x013A, "l", 1},  {0x013B, "l", 3},  {0x013C, "l", 3},  {0x013D, "l", 2},
    {0x013E, "l", 2},  {0x013F, "l", 9},  {0x0140, "l", 9},  {0x0141, "l", 4},  {0x0142, "l", 4},
    {0x0143, "n", 1},  {0x0144, "n", 1},  {0x0145, "n", 6},  {0x0146, "n", 6},  {0x0147, "n", 3},
    {0x0148, "n", 3},  {0x014C, "o", 23}, {0x014D, "o", 23}, {0x014E, "o", 3},  {0x014F, "o", 3},
    {0x0150, "o", 12}, {0x0151, "o", 12}, {0x0152, "oe", 1}, {0x0153, "oe", 1}, {0x0154, "r", 1},
    {0x0155, "r", 1},  {0x0156, "r", 4},  {0x0157, "r", 4},  {0x0158, "r", 2},  {0x0159, "r", 2},
    {0x015A, "s", 1},  {0x015B, "s", 1},  {0x015C, "s", 3},  {0x015D, "s", 3},  {0x015E, "s", 7},
    {0x015F, "s", 7},  {0x0160, "s", 4},  {0x0161, "s", 4},  {0x0162, "t", 4},  {0x0163, "t", 4},
    {0x0164, "t", 1},  {0x0165, "t", 1},  {0x0168, "u", 13}, {0x0169, "u", 13}, {0x016A, "u", 16},
    {0x016B, "u", 16}, {0x016C, "u", 3},  {0x016D, "u", 3},  {0x016E, "u", 6},  {0x016F, "u", 6},
    {0x0170, "u", 12}, {0x0171, "u", 12}, {0x0172, "u", 15}, {0x0173, "u", 15}, {0x0174, "w", 3},
    {0x0175, "w", 3},  {0x0176, "y", 3},  {0x0177, "y", 3},  {0x0178, "y", 5},  {0x0179, "z", 1},
    {0x017A, "z", 1},  {0x017B, "z", 4},  {0x017C, "z", 4},  {0x017D, "z", 3},  {0x017E, "z", 3},
    {0x017F, "s", 11}, {0x018D, "zw", 0}, {0x01A0, "o", 29}, {0x01A1, "o", 29}, {0x01AF, "u", 21},
    {0x01B0, "u", 21}, {0x01BE, "ts", 0}, {0x01C4, "dz", 1}, {0x01C5, "dz", 1}, {0x01C6, "dz", 1},
    {0x01C7, "lj", 0}, {0x01C8, "lj", 0}, {0x01C9, "lj", 0}, {0x01CA, "nj", 0}, {0x01CB, "nj", 0},
    {0x01CC, "nj", 0}, {0x01CD, "a", 13}, {0x01CE, "a", 13}, {0x01CF, "i", 5},  {0x01D0, "i", 5},
    {0x01D1, "o", 9},  {0x01D2, "o", 9},  {0x01D3, "u", 5},  {0x01D4, "u", 5},  {0x01D5, "u", 11},
    {0x01D6, "u", 11}, {0x01D7, "u", 8},  {0x01D8, "u", 8},  {0x01D9, "u", 10}, {0x01DA, "u", 10},
    {0x01DB, "u", 9},  {0x01DC, "u", 9},  {0x01DE, "a", 17}, {0x01DF, "a", 17}, {0x01E0, "a", 20},
    {0x01E1, "a", 20}, {0x01E2, "ae", 3}, {0x01E3, "ae", 3}, {0x01E6, "g", 4},  {0x01E7, "g", 4},
    {0x01E8, "k", 2},  {0x01E9, "k", 2},  {0x01EA, "o", 21}, {0x01EB, "o", 21}, {0x01EC, "o", 22},
    {0x01ED, "o", 22}, {0x01F0, "j", 2},  {0x01F1, "dz", 0}, {0x01F2, "dz", 0}, {0x01F3, "dz", 0},
    {0x01F4, "g", 1},  {0x01F5, "g", 1},  {0x01F8, "n", 2},  {0x01F9, "n", 2},  {0x01FA, "a", 15},
    {0x01FB, "a", 15}, {0x01FC, "ae", 2}, {0x01FD, "ae", 2}, {0x01FE, "o", 20}, {0x01FF, "o", 20},
    {0x0200, "a", 24}, {0x0201, "a", 24}, {0x0202, "a", 25}, {0x0203, "a", 25}, {0x0204, "e", 20},
    {0x0205, "e", 20}, {0x0206, "e", 21}, {0x0207, "e", 21}, {0x0208, "i", 13}, {0x0209, "i", 13},
    {0x020A, "i", 14}, {0x020B, "i", 14}, {0x020C, "o", 27}, {0x020D, "o", 27}, {0x020E, "o", 28},
    {0x020F, "o", 28}, {0x0210, "r", 5},  {0x0211, "r", 5},  {0x0212, "r", 6},  {0x0213, "r", 6},
    {0x0214, "u", 19}, {0x0215, "u", 19}, {0x0216, "u", 20}, {0x0217, "u", 20}, {0x0218, "s", 10},
    {0x0219, "s", 10}, {0x021A, "t", 6},  {0x021B, "t", 6},  {0x021E, "h", 2},  {0x021F, "h", 2},
    {0x0226, "a", 19}, {0x0227, "a", 19}, {0x0228, "e", 13}, {0x0229, "e", 13}, {0x022A, "o", 11},
    {0x022B, "o", 11}, {0x022C, "o", 16}, {0x022D, "o", 16}, {0x022E, "o", 17}, {0x022F, "o", 17},
    {0x0230, "o", 18}, {0x0231, "o", 18}, {0x0232, "y", 8},  {0x0233, "y", 8},  {0x0238, "db", 0},
    {0x0239, "qp", 0}, {0x1E00, "a", 29}, {0x1E01, "a", 29}, {0x1E02, "b", 1},  {0x1E03, "b", 1},
    {0x1E04, "b", 2},  {0x1E05, "b", 2},  {0x1E06, "b", 3},  {0x1E07, "b", 3},  {0x1E08, "c", 6},
    {0x1E09, "c", 6},  {0x1E0A, "d", 2},  {0x1E0B, "d", 2},  {0x1E0C, "d", 5},  {0x1E0D, "d", 5},
    {0x1E0E, "d", 7},  {0x1E0F, "d", 7},  {0x1E10, "d", 3},  {0x1E11, "d", 3},  {0x1E12, "d", 6},
    {0x1E13, "d", 6},  {0x1E14, "e", 18}, {0x1E15, "e", 18}, {0x1E16, "e", 17}, {0x1E17, "e", 17},
    {0x1E18, "e", 24}, {0x1E19, "e", 24}, {0x1E1A, "e", 25}, {0x1E1B, "e", 25}, {0x1E1C, "e", 14},
    {0x1E1D, "e", 14}, {0x1E1E, "f", 1},  {0x1E1F, "f", 1},  {0x1E20, "g", 7},  {0x1E21, "g", 7},
    {0x1E22, "h", 4},  {0x1E23, "h", 4},  {0x1E24, "h", 7},  {0x1E25, "h", 7},  {0x1E26, "h", 3},
    {0x1E27, "h", 3},  {0x1E28, "h", 5},  {0x1E29, "h", 5},  {0x1E2A, "h", 8},  {0x1E2B, "h", 8},
    {0x1E2C, "i", 16}, {0x1E2D, "i", 16}, {0x1E2E, "i", 7},  {0x1E2F, "i", 7},  {0x1E30, "k", 1},
    {0x1E31, "k", 1},  {0x1E32, "k", 4},  {0x1E33, "k", 4},  {0x1E34, "k", 5},  {0x1E35, "k", 5},
    {0x1E36, "l", 5},  {0x1E37, "l", 5},  {0x1E38, "l", 6},  {0x1E39, "l", 6},  {0x1E3A, "l", 8},
    {0x1E3B, "l", 8},  {0x1E3C, "l", 7},  {0x1E3D, "l", 7},  {0x1E3E, "m", 1},  {0x1E3F, "m", 1},
    {0x1E40, "m", 2},  {0x1E41, "m", 2},  {0x1E42, "m", 3},  {0x1E43, "m", 3},  {0x1E44, "n", 5},
    {0x1E45, "n", 5},  {0x1E46, "n", 7},  {0x1E47, "n", 7},  {0x1E48, "n", 9},  {0x1E49, "n", 9},
    {0x1E4A, "n", 8},  {0x1E4B, "n", 8},  {0x1E4C, "o", 14}, {0x1E4D, "o", 14}, {0x1E4E, "o", 15},
    {0x1E4F, "o", 15}, {0x1E50, "o", 25}, {0x1E51, "o", 25}, {0x1E52, "o", 24}, {0x1E53, "o", 24},
    {0x1E54, "p", 1},  {0x1E55, "p", 1},  {0x1E56, "p", 2},  {0x1E57, "p", 2},  {0x1E58, "r", 3},
    {0x1E59, "r", 3},  {0x1E5A, "r", 7},  {0x1E5B, "r", 7},  {0x1E5C, "r", 8},  {0x1E5D, "r", 8},
    {0x1E5E, "r", 9},  {0x1E5F, "r", 9},  {0x1E60, "s", 6},  {0x1E61, "s", 6},  {0x1E62, "s", 8},
    {0x1E63, "s", 8},  {0x1E64, "s", 2},  {0x1E65, "s", 2},  {0x1E66, "s", 5},  {0x1E67, "s", 5},
    {0x1E68, "s", 9},  {0x1E69, "s", 9},  {0x1E6A, "t", 3},  {0x1E6B, "t", 3},  {0x1E6C, "t", 5},
    {0x1E6D, "t", 5},  {0x1E6E, "t", 8},  {0x1E6F, "t", 8},  {0x1E70, "t", 7},  {0x1E71, "t", 7},
    {0x1E72, "u", 28}, {0x1E73, "u", 28}, {0x1E74, "u", 30}, {0x1E75, "u", 30}, {0x1E76, "u", 29},
    {0x1E77, "u", 29}, {0x1E78, "u", 14}, {0x1E79, "u", 14}, {0x1E7A, "u", 17}, {0x1E7B, "u", 17},
    {0x1E7C, "v", 1},  {0x1E7D, "v", 1},  {0x1E7E, "v", 2},  {0x1E7F, "v", 2},  {0x1E80, "w", 2},
    {0x1E81, "w", 2},  {0x1E82, "w", 1},  {0x1E83, "w", 1},  {0x1E84, "w", 5},  {0x1E85, "w", 5},
    {0x1E86, "w", 6},  {0x1E87, "w", 6},  {0x1E88, "w", 7},  {0x1E89, "w", 7},  {0x1E8A, "x", 2},
    {0x1E8B, "x", 2},  {0x1E8C, "x", 1},  {0x1E8D, "x", 1},  {0x1E8E, "y", 7},  {0x1E8F, "y", 7},
    {0x1E90, "z", 2},  {0x1E91, "z", 2},  {0x1E92, "z", 5},  {0x1E93, "z", 5},  {0x1E94, "z", 6},
    {0x1E95, "z", 6},  {0x1E96, "h", 9},  {0x1E97, "t", 2},  {0x1E98, "w", 4},  {0x1E99, "y", 4},
    {0x1E9B, "s", 12}, {0x1E9E, "ss", 1}, {0x1EA0, "a", 26}, {0x1EA1, "a", 26}, {0x1EA2, "a", 23},
    {0x1EA3, "a", 23}, {0x1EA4, "a", 9},  {0x1EA5, "a", 9},  {0x1EA6, "a", 10}, {0x1EA7, "a", 10},
    {0x1EA8, "a", 12}, {0x1EA9, "a", 12}, {0x1EAA, "a", 11}, {0x1EAB, "a", 11}, {0x1EAC, "a", 28},
    {0x1EAD, "a", 28}, {0x1EAE, "a", 4},  {0x1EAF, "a", 4},  {0x1EB0, "a", 5},  {0x1EB1, "a", 5},
    {0x1EB2, "a", 7},  {0x1EB3, "a", 7},  {0x1EB4, "a", 6},  {0x1EB5, "a", 6},  {0x1EB6, "a", 27},
    {0x1EB7, "a", 27}, {0x1EB8, "e", 22}, {0x1EB9, "e", 22}, {0x1EBA, "e", 19}, {0x1EBB, "e", 19},
    {0x1EBC, "e", 11}, {0x1EBD, "e", 11}, {0x1EBE, "e", 5},  {0x1EBF, "e", 5},  {0x1EC0, "e", 6},
    {0x1EC1, "e", 6},  {0x1EC2, "e", 8},  {0x1EC3, "e", 8},  {0x1EC4, "e", 7},  {0x1EC5, "e", 7},
    {0x1EC6, "e", 23}, {0x1EC7, "e", 23}, {0x1EC8, "i", 12}, {0x1EC9, "i", 12}, {0x1ECA, "i", 15},
    {0x1ECB, "i", 15}, {0x1ECC, "o", 35}, {0x1ECD, "o", 35}, {0x1ECE, "o", 26}, {0x1ECF, "o", 26},
    {0x1ED0, "o", 5},  {0x1ED1, "o", 5},  {0x1ED2, "o", 6},  {0x1ED3, "o", 6},  {0x1ED4, "o", 8},
    {0x1ED5, "o", 8},  {0x1ED6, "o", 7},  {0x1ED7, "o", 7},  {0x1ED8, "o", 36}, {0x1ED9, "o", 36},
    {0x1EDA, "o", 30}, {0x1EDB, "o", 30}, {0x1EDC, "o", 31}, {0x1EDD, "o", 31}, {0x1EDE, "o", 33},
    {0x1EDF, "o", 33}, {0x1EE0, "o", 32}, {0x1EE1, "o", 32}, {0x1EE2, "o", 34}, {0x1EE3, "o", 34},
    {0x1EE4, "u", 27}, {0x1EE5, "u", 27}, {0x1EE6, "u", 18}, {0x1EE7, "u", 18}, {0x1EE8, "u", 22},
    {0x1EE9, "u", 22}, {0x1EEA, "u", 23}, {0x1EEB, "u", 23}, {0x1EEC, "u", 25}, {0x1EED, "u", 25},
    {0x1EEE, "u", 24}, {0x1EEF, "u", 24}, {0x1EF0, "u", 26}, {0x1EF1, "u", 26}, {0x1EF2, "y", 2},
    {0x1EF3, "y", 2},  {0x1EF4, "y", 10}, {0x1EF5, "y", 10}, {0x1EF6, "y", 9},  {0x1EF7, "y", 9},
    {0x1EF8, "y", 6},  {0x1EF9, "y", 6},  {0x1EFA, "ll", 0}, {0x1EFB, "ll", 0},
};

// Latin primaries leave room after each letter for the letters that sort right after it.
std::uint32_t latinPrimary(char letter, std::uint32_t after = 0) {
  // Four slots a letter: 'n' is 13 * 4 = 52, the letters right after it 53, and 'o' 56. `after`
  // must stay below 4, or it would reach the next letter.
  return static_cast<std::uint32_t>(letter - 'a') * 4 + after;
}

// The letters of the table that sort as letters of their own, just after a plain letter.
std::uint32_t ownLetterPrimary(char32_t c) {
  switch (c) {
    case 0x0131:  // dotless i
      return latinPrimary('i', 1);
    case 0x0138:  // kra
      return latinPrimary('q', 1);
    case 0x0149:  // n preceded by apostrophe
    case 0x014A:
    case 0x014B:  // eng
      return latinPrimary('n', 1);
    case 0x0166:
    case 0x0167:  // t with stroke
      return latinPrimary('t', 1);
    // U+00DE and U+00FE are the letters left up to U+017F without a row in kLatin; 25 * 4 + 1 =
    // 101 puts them after 'z', and their group keeps them before other scripts.
    default:  // thorn
      return latinPrimary('z', 1);
  }
}

void appendLetter(std::vector<Element>& out, char32_t c) {
  // Case is taken from the letter as written, before lowering, and is given to every base letter
  // it expands to but not to its accent.
  const int caseLevel = unicode::isUppercase(c) ? 1 : 0;
  const char32_t lower = unicode::lowercased(c);
  if (lower >= 'a' && lower <= 'z') {
    out.push_back(
        {Element::Group::latin, latinPrimary(static_cast<char>(lower)), {}, 0, caseLevel});
    return;
  }
  const auto* found = std::lower_bound(
      std::begin(kLatin), std::end(kLatin), c,
      [](const LatinLetter& entry, char32_t value) { return entry.letter < value; });
  if (found != std::end(kLatin) && found->letter == c) {
    // U+00C6 becomes 'a' and 'e', both uppercase, then an accent element of rank 1. Its primaries
    // equal those of "AE", and the extra secondary places it right after: {0, 0, 1} against {0,
    // 0}.
    for (const char* b = found->base; *b; ++b) {
      out.push_back({Element::Group::latin, latinPrimary(*b), {}, 0, caseLevel});
    }
    if (found->accent != 0) out.push_back({Element::Group::none, 0, {}, found->accent, 0});
    return;
  }
  if (c >= 0xC0 && c <= 0x17F) {
    out.push_back({Element::Group::latin, ownLetterPrimary(c), {}, 0, caseLevel});
    return;
  }
  // Han comes last of all scripts; the others follow Latin in code point order.
  const bool han = (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                   (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
  // The lowercase code point is the primary, so both cases of a Greek or Cyrillic letter meet
  // there and split at the case level. Han gets 0x100000 added, U+4E00 becoming 0x104E00, above
  // the letters of other scripts.
  out.push_back({Element::Group::otherLetter,
                 static_cast<std::uint32_t>(lower) + (han ? 0x100000u : 0u),
                 {},
                 0,
                 caseLevel});
}

// Control characters, the soft hyphen, zero-width and direction marks and the byte order mark.
// They leave no element, so between letters they count for nothing until the UTF-16 comparison.
bool isIgnorable(char32_t c) {
  return (c < 0x20 && !unicode::isWhiteSpace(c)) || (c >= 0x7F && c <= 0x9F) || c == 0xAD ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// Builds the elements in text order. The order of the tests matters: digits, whitespace and
// letters are taken out first, so what reaches the ASCII branch is punctuation.
std::vector<Element> sortKey(std::string_view text) {
  std::vector<Element> out;
  const auto points = unicode::codePoints(text);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // An invalid sequence stands as U+FFFD and so sorts as a symbol rather than stopping the
    // comparison.
    const char32_t c = points[i].valid ? points[i].value : 0xFFFD;
    if (c >= '0' && c <= '9') {
      // A run of digits is one number, compared by value.
      std::string digits;
      for (;
           i < points.size() && points[i].valid && points[i].value >= '0' && points[i].value <= '9';
           ++i) {
        // Leading zeros are dropped: "007" gives "7", and "000" gives an empty string, which has
        // the smallest length and sorts before other numbers.
        if (!digits.empty() || points[i].value != '0') digits += static_cast<char>(points[i].value);
      }
      // The inner loop stops one past the run, and the outer loop's ++i would skip that character
      // without this step back.
      --i;
      out.push_back({Element::Group::number, 0, digits, 0, 0});
    } else if (unicode::isWhiteSpace(c)) {
      out.push_back({Element::Group::space, 0, {}, 0, c == ' ' ? 0 : 1});
    } else if (isIgnorable(c)) {
      continue;
    } else if (unicode::isMark(c)) {
      out.push_back({Element::Group::none, 0, {}, 100 + static_cast<int>(c), 0});
    } else if (unicode::isLetter(c)) {
      appendLetter(out, c);
    } else if (c < 0x80) {
      // '_' is at position 1 and '-' at 2. '$' is the one ASCII symbol left out of the string, and
      // its failed search selects kCurrency.
      const auto rank = kAsciiSymbols.find(static_cast<char>(c));
      out.push_back({Element::Group::symbol,
                     rank == std::string_view::npos ? kCurrency : static_cast<std::uint32_t>(rank),
                     {},
                     0,
                     0});
    } else {
      out.push_back(
          {Element::Group::symbol, kOtherSymbols + static_cast<std::uint32_t>(c), {}, 0, 0});
    }
  }
  return out;
}

// Uses only <, so it serves numbers, enumerators, strings and vectors alike, the last two in
// lexicographic order. The result is exactly -1, 0 or 1.
template <class T>
int compareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Walks both keys side by side, passing over accent elements, until two elements differ or a key
// ends. The indices move separately, since one text may hold accents where the other has none.
int comparePrimaries(const std::vector<Element>& a, const std::vector<Element>& b) {
  std::size_t i = 0, j = 0;
  while (true) {
    while (i < a.size() && a[i].group == Element::Group::none) ++i;
    while (j < b.size() && b[j].group == Element::Group::none) ++j;
    // false sorts below true, so the sign is turned: when a ends first, compareValues(true, false)
    // gives 1 and the result is -1, the shorter text first. Both ending together gives 0.
    if (i == a.size() || j == b.size()) return compareValues(i == a.size(), j == b.size()) * -1;
    const Element& x = a[i++];
    const Element& y = b[j++];
    if (int r = compareValues(x.group, y.group)) return r;
    if (x.group == Element::Group::number) {
      // Without leading zeros the longer run is the larger number, so "9" comes before "10"; runs
      // of equal length compare digit by digit, which is then order by value.
      if (int r = compareValues(x.digits.size(), y.digits.size())) return r;
      if (int r = compareValues(x.digits, y.digits)) return r;
    } else if (int r = compareValues(x.primary, y.primary)) {
      return r;
    }
  }
}

// Compares one level over the whole text, and a key that is the beginning of the other comes
// first. Accent elements take part here, unlike in comparePrimaries: "ea" and "éa" have the
// secondaries {0, 0} and {0, 1, 0}, so the second position puts "ea" first.
template <class Level>
int compareLevel(const std::vector<Element>& a, const std::vector<Element>& b, Level level) {
  std::vector<int> x, y;
  for (const Element& e : a) x.push_back(level(e));
  for (const Element& e : b) y.push_back(level(e));
  return compareValues(x, y);
}

std::u16string utf16(std::string_view text) {
  std::u16string out;
  for (const auto& p : unicode::codePoints(text)) {
    const char32_t c = p.valid ? p.value : 0xFFFD;
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // A surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give 0xD83D
      // and lower ten 0x200 give 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace

// Negative, zero or positive as a sorts before, with or after b. For "résumé" against "Resume" the
// primaries agree and the secondaries differ at the first accent, so "Resume" comes first and its
// capital is never looked at.
int localizedStandardCompare(std::string_view a, std::string_view b) {
  const auto x = sortKey(a);
  const auto y = sortKey(b);
  if (int r = comparePrimaries(x, y)) return r;
  if (int r = compareLevel(x, y, [](const Element& e) { return e.secondary; })) return r;
  if (int r = compareLevel(x, y, [](const Element& e) { return e.tertiary; })) return r;
  // Different texts never compare equal, so a sort by name is the same on every run.
  return compareValues(utf16(a), utf16(b));
}

}  // namespace platform::foundation
