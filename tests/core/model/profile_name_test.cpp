// What a profile name may hold: a bound in characters, and no invisible control characters.
#include "core/model/profile_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

TEST(ProfileName, ControlAndDirectionCharactersAreNotStoredAndLineBreaksBecomeSpaces) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Characters are replaced one by one: CR and LF become two spaces, and the next-line character
  // also becomes a space, while BEL and DEL vanish. Of an escape sequence just the ESC goes, so
  // "[2J" stays as plain text. A byte that is not UTF-8 is kept. Some literals are split because a
  // hex escape would otherwise take in a following letter such as b.
  const Case cases[] = {
      {"Deep Work", "Deep Work"},
      {"caf\xC3\xA9 \xF0\x9F\x93\xB5", "caf\xC3\xA9 \xF0\x9F\x93\xB5"},
      {"Deep\x1B[2JWork", "Deep[2JWork"},
      {"Evil\xE2\x80\xAEtxt.exe", "Eviltxt.exe"},  // right-to-left override
      {"a\xE2\x81\xA6"
       "b\xE2\x81\xA9"
       "c\xE2\x80\x8F",
       "abc"},  // isolate, pop, RTL mark
      {"Deep\r\nWork\tNow", "Deep  Work Now"},
      {"bell\x07\x7F\xC2\x85!", "bell !"},  // BEL, DEL, next line (C1)
      {"bad \xFF byte", "bad \xFF byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileName::cleaned(c.typed), c.stored) << c.typed;
}

TEST(ProfileName, ANameHasAtMostOneHundredCharactersCountedAsCodePoints) {
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(ProfileName::length(accents), 100u);
  EXPECT_EQ(ProfileName::problem(accents), std::nullopt) << "200 bytes, 100 characters";
  EXPECT_EQ(ProfileName::problem(accents + "x"),
            "A profile name has at most 100 characters; this one has 101.");
  // The count runs to the end of the name instead of stopping at the bound, since the message
  // states it.
  EXPECT_EQ(ProfileName::problem(std::string(1'000'000, 'a')),
            "A profile name has at most 100 characters; this one has 1000000.");
}

TEST(ProfileName, ANameOfOnlyControlAndZeroWidthCharactersIsRefused) {
  struct Case {
    const char* typed;
    bool refused;
  };
  // The name is judged as typed. Cleaning would turn the line feed, tab and return into three
  // spaces, and spaces are a name, so cleaning first would let that one through. A single visible
  // character is enough: a zero-width space before an A is accepted.
  const Case cases[] = {
      {"\xE2\x80\x8B", true},                          // zero-width space
      {"\xE2\x80\x8C\xE2\x80\x8D\xEF\xBB\xBF", true},  // non-joiner, joiner, BOM
      {"\xE2\x81\xA0\xC2\xAD", true},                  // word joiner, soft hyphen
      {"\x01\x1B\x7F", true},
      {"\n\t\r", true},
      {"\xE2\x80\xAE\xE2\x80\x8F", true},  // right-to-left override and mark
      {"\xF3\xA0\x80\x81", true},          // a tag character
      {"", false},                         // the screens keep an empty name from a save
      {" ", false},                        // spaces are a name
      {"\xE2\x80\x8B"
       "A",
       false},
      {"\xF0\x9F\x93\xB5", false},
      {"\xFF", false},  // a byte that is no character is drawn as one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProfileName::problem(c.typed),
              c.refused ? std::optional<std::string>("Name your profile.") : std::nullopt)
        << c.typed;
  }
}

class ProfileNameStoreTest : public ModelStoreTest {};

TEST_F(ProfileNameStoreTest, ADuplicateIsRefusedANameTooLongOrInvisibleAndStoresItCleaned) {
  BlockedProfiles::Parameters in;
  // Exactly at the bound, so the source is valid and the 5 characters of " Copy" take the
  // duplicate to 105.
  in.name = std::string(100, 'n');
  in.blockingStrategyId = "ManualBlockingStrategy";
  auto source = BlockedProfiles::create(in);
  context().insert(source);
  context().save();
  try {
    BlockedProfiles::duplicateProfile(source, context(), source->name() + " Copy", nullptr);
    ADD_FAILURE() << "duplicated";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "A profile name has at most 100 characters; this one has 105.");
  }
  // The refusal has to come before the copy enters the context; otherwise a second profile would
  // be found here.
  EXPECT_EQ(BlockedProfiles::fetchProfiles(context()).size(), 1u);
  try {
    // A zero-width space and an ESC: the name is not empty, but nothing of it can be seen.
    BlockedProfiles::duplicateProfile(source, context(), "\xE2\x80\x8B\x1B", nullptr);
    ADD_FAILURE() << "duplicated with a name nobody can see";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Name your profile.");
  }
  EXPECT_EQ(BlockedProfiles::fetchProfiles(context()).size(), 1u);
  // Control characters next to visible ones are no reason to refuse; they are dropped from the
  // stored name.
  auto copy = BlockedProfiles::duplicateProfile(source, context(), "Copy\x1B\xE2\x80\xAE", nullptr);
  EXPECT_EQ(copy->name(), "Copy");
}

}  // namespace
}  // namespace murvi::testing
