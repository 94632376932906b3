// Name comparisons as the system makes them when it looks for an entity by what the user said.

#include "platform/intents/string_comparator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::intents {
namespace {

struct NameCase {
  std::string name;
  std::string text;
  bool equal;
  bool contains;
};

class NameComparisonTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameComparisonTest, IgnoresCaseAndDiacriticsButNotOtherCharacters) {
  const auto& c = GetParam();
  const StringComparator comparator(foundation::Locale("en_US"));
  EXPECT_EQ(comparator.equalIgnoringCaseAndDiacritics(c.name, c.text), c.equal)
      << c.name << " = " << c.text;
  EXPECT_EQ(comparator.localizedStandardContains(c.name, c.text), c.contains)
      << c.name << " contains " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Names, NameComparisonTest,
                         ::testing::Values(NameCase{"Deep Work", "Deep Work", true, true},
                                           NameCase{"Deep Work", "deep work", true, true},
                                           NameCase{"Deep Work", "DEEP WORK", true, true},
                                           NameCase{"Café", "Cafe", true, true},
                                           NameCase{"Cafe", "CAFÉ", true, true},
                                           NameCase{"Crème brûlée", "creme brulee", true, true},
                                           NameCase{"Sleep Deeply", "deep", false, true},
                                           NameCase{"Deep Work Extra", "deep work", false, true},
                                           NameCase{"Café Time", "cafe", false, true},
                                           NameCase{"Deep  Work", "Deep Work", false, false},
                                           NameCase{"Reading", "deep", false, false},
                                           NameCase{"Deep", "Deep Work", false, false},
                                           NameCase{"Deep Work", "", false, false}));

TEST(LocalizedStandardOrder, SortsLikeTheFinderWithNumbersByValue) {
  const StringComparator comparator(foundation::Locale("en_US"));
  std::vector<std::string> names{"item 10", "Item 2", "banana", "Éclair", "apple", "Banana"};
  std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) {
    return comparator.localizedStandardCompare(a, b) < 0;
  });
  EXPECT_EQ(names,
            (std::vector<std::string>{"apple", "banana", "Banana", "Éclair", "Item 2", "item 10"}));
  EXPECT_NE(comparator.localizedStandardCompare("banana", "Banana"), 0)
      << "different names never compare equal";
  EXPECT_EQ(comparator.localizedStandardCompare("Banana", "Banana"), 0);
}

// Written by hand from the collation rules: digits before letters, a space before any letter,
// numbers by value, an accent outweighs case, lower case before upper case; a decomposed accent
// collates as the composed one and the UTF-16 tie-break puts it first.
const std::vector<std::string> kNamesInOrder{
    "9 Lives",   "apple",    "Apple",     "Cafe",       "Cafe\u0301",  "Caf\u00e9", "Café Time",
    "Deep Work", "Deepwork", "eclair",    "Eclair",     "éclair",      "Éclair",    "Item 2",
    "item 10",   "Item 10",  "Profile 9", "Profile 10", "Profile 100", "resume",    "Resume",
    "résumé",    "Zoe",      "Zoë",       "Zoey"};

std::vector<std::string> shuffledNames() {
  auto names = kNamesInOrder;
  std::reverse(names.begin(), names.end());
  std::rotate(names.begin(), names.begin() + 7, names.end());
  return names;
}

TEST(LocalizedStandardOrder, SortKeysOrderNamesAsTheComparisonDoes) {
  const StringComparator comparator(foundation::Locale("en_US"));
  auto compared = shuffledNames();
  std::stable_sort(compared.begin(), compared.end(), [&](const auto& a, const auto& b) {
    return comparator.localizedStandardCompare(a, b) < 0;
  });
  EXPECT_EQ(compared, kNamesInOrder);

  auto keyed = shuffledNames();
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return comparator.localizedStandardSortKey(a) < comparator.localizedStandardSortKey(b);
  });
  EXPECT_EQ(keyed, kNamesInOrder);
  EXPECT_NE(comparator.localizedStandardSortKey("Cafe\u0301"),
            comparator.localizedStandardSortKey("Caf\u00e9"))
      << "different texts never get the same key";
  EXPECT_EQ(comparator.localizedStandardSortKey("Zoë"), comparator.localizedStandardSortKey("Zoë"));
}

TEST(Trimming, RemovesUnicodeWhiteSpaceAndNewlinesAtBothEndsOnly) {
  EXPECT_EQ(trimmingWhitespaceAndNewlines("  deep work \n"), "deep work");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\u00a0\tdeep\u2028"), "deep");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("deep  work"), "deep  work");
  EXPECT_EQ(trimmingWhitespaceAndNewlines(" \n\t "), "");
}

}  // namespace
}  // namespace platform::intents
