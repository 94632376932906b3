/*
 * Checks lookup by name through an index built at compile time over a fixed table. One test
 * searches a small local table, the other goes through the lookup functions of the modifier and
 * view kind tables. Hits are compared by address, so a lookup must return the table's own entry
 * and not an equal one, and a near miss must give null.
 */
#include "platform/ui/name_index.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/modifier_table.h"
#include "platform/ui/view_kind.h"

namespace platform::ui {
namespace {

struct Named {
  std::string_view name;
};

// Enough names that some share a first slot and are found further on.
constexpr Named kNames[] = {{"a"},      {"b"},      {"ab"},      {"ba"},      {"abc"},    {"frame"},
                            {"font"},   {"fill"},   {"padding"}, {"opacity"}, {"id"},     {"Text"},
                            {"HStack"}, {"VStack"}, {"ZStack"},  {"Toggle"},  {"Button"}, {""}};
constexpr auto kIndex = nameIndex(kNames);

TEST(NameIndex, FindsEveryEntryByItsNameAndNothingElse) {
  for (const auto& entry : kNames) EXPECT_EQ(findByName(kNames, kIndex, entry.name), &entry);
  for (const char* missing : {"c", "abcd", "Font", "fram", "frames", "HSTACK", " id", "id "})
    EXPECT_EQ(findByName(kNames, kIndex, missing), nullptr) << missing;
}

TEST(NameIndex, TheModifierAndKindTablesFindEachOfTheirEntries) {
  for (const auto& d : modifierTable()) {
    EXPECT_EQ(findModifierDeclaration(d.name), &d) << d.name;
    EXPECT_EQ(findModifierDeclaration(std::string(d.name) + "x"), nullptr) << d.name;
  }
  for (const auto& k : viewKindTable()) {
    // An empty name has no first letter to drop: substr(1) on it would throw.
    if (k.name.empty()) continue;
    EXPECT_EQ(findViewKind(k.name), &k) << k.name;
    EXPECT_EQ(findViewKind(k.name.substr(1)), nullptr) << k.name;
  }
}

}  // namespace
}  // namespace platform::ui
