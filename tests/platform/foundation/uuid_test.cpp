/*
 * Checks that new UUIDs are random and distinct, and that text in either case parses to one value
 * with upper-case output. Parsing, hashing and JSON coding must all agree on that value, and
 * malformed text must give an empty result.
 */
#include "platform/foundation/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/json_coding.h"

namespace platform::foundation {
namespace {

TEST(UUID, NewIdentifiersAreRandomVersion4WithUpperCaseText) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    UUID u;
    std::string text = u.uuidString();
    ASSERT_EQ(text.size(), 36u);
    // Index 14 is the first digit of the third group, after 8 + 1 + 4 + 1 characters; index 19
    // below starts the fourth.
    EXPECT_EQ(text[14], '4') << text;                                          // version
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;  // variant
    for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
    EXPECT_EQ(UUID::fromString(text), u);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
}

// Each thread seeds its own generator: a seed that did not come from the system's randomness
// would make threads (and programs) start from the same identifiers.
TEST(UUID, ThreadsMakeDifferentIdentifiers) {
  // Sized before the threads start, so each writes to its own element and no reallocation moves
  // the strings. The join makes the results visible here.
  std::vector<std::string> first(8);
  std::vector<std::thread> threads;
  for (auto& text : first) threads.emplace_back([&text] { text = UUID().uuidString(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
}

TEST(UUID, ParsesEitherCaseToTheSameValue) {
  auto upper = UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper, lower);
  EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  // Equal values must hash alike, or lookups in unordered containers would miss.
  EXPECT_EQ(std::hash<UUID>{}(*upper), std::hash<UUID>{}(*lower));
}

TEST(UUID, RejectsMalformedText) {
  // Several rows have the right length of 36 and fail on content alone: a misplaced hyphen, an
  // underscore, a leading space, or a "+" that a lenient number parser might take as a sign.
  for (const char* text : {
           "",
           "E621E1F8C36C495A93FC0C247A3E6E5F",
           "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
           "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
           "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
           "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
           "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
           "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
           " E621E1F8-C36C-495A-93FC-0C247A3E6E5",
           "E621E1F8-C36C-495A-93FC-0C247A3E6E+F",
       }) {
    EXPECT_FALSE(UUID::fromString(text)) << text;
  }
}

TEST(UUID, CodesAsItsUpperCaseString) {
  auto u = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  EXPECT_EQ(encodeToString(u), "\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"");
  EXPECT_EQ(decodeFromString<UUID>("\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\""), u);
  EXPECT_FALSE(decodeFromString<UUID>("\"not-a-uuid\""));
  // A JSON value that is not a string is refused too.
  EXPECT_FALSE(decodeFromString<UUID>("42"));
}

}  // namespace
}  // namespace platform::foundation
