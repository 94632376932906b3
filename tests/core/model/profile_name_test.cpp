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
  EXPECT_EQ(ProfileName::problem(std::string(1'000'000, 'a')),
            "A profile name has at most 100 characters; this one has 1000000.");
}

class ProfileNameStoreTest : public ModelStoreTest {};

TEST_F(ProfileNameStoreTest, ADuplicateIsRefusedANameTooLongAndStoresItCleaned) {
  BlockedProfiles::Parameters in;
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
  EXPECT_EQ(BlockedProfiles::fetchProfiles(context()).size(), 1u);
  auto copy = BlockedProfiles::duplicateProfile(source, context(), "Copy\x1B\xE2\x80\xAE", nullptr);
  EXPECT_EQ(copy->name(), "Copy");
}

}  // namespace
}  // namespace murvi::testing
