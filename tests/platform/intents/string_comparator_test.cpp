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

TEST(Trimming, RemovesUnicodeWhiteSpaceAndNewlinesAtBothEndsOnly) {
  EXPECT_EQ(trimmingWhitespaceAndNewlines("  deep work \n"), "deep work");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\u00a0\tdeep\u2028"), "deep");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("deep  work"), "deep  work");
  EXPECT_EQ(trimmingWhitespaceAndNewlines(" \n\t "), "");
}

}  // namespace
}  // namespace platform::intents
