/*
 * Checks how a zone file's bytes become offsets, using small files built in memory and then the
 * zone files installed on the host. The builders lay out one listed change plus a closing rule
 * chosen by the test, so cases can differ in the rule alone. Parsing reports through two channels,
 * which the tests keep apart: an empty result refuses the bytes, while a rule that can't be read
 * still yields a zone and leaves an error in the log.
 */
#include "platform/foundation/time_zone_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/log.h"
#include "tests/support/utc_date.h"

namespace platform::foundation {
namespace {

using murvi::test::utcSeconds;

// Masking each shifted byte keeps the two's complement form of negative values: -10800 in 4 bytes
// gives ff ff d5 d0.
std::string bigEndian(std::int64_t value, int size) {
  std::string out;
  for (int i = size - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

// A version 2 zone file: standard time at -3:00 until 2000, at -2:00 after, then `rule`.
std::string zoneFile(const std::string& rule) {
  auto header = [](int transitions, int types, int chars) {
    return std::string("TZif2") + std::string(15, '\0') + bigEndian(0, 4) + bigEndian(0, 4) +
           bigEndian(0, 4) + bigEndian(transitions, 4) + bigEndian(types, 4) + bigEndian(chars, 4);
  };
  // Each type is a 4-byte offset, a daylight flag and an index into the names; 4 is where "-02"
  // starts, after "-03" and its NUL.
  const std::string types = bigEndian(-3 * 3600, 4) + '\0' + '\0' +  //
                            bigEndian(-2 * 3600, 4) + '\0' + '\4';
  // The explicit length keeps the embedded NULs, at which a plain literal would end.
  const std::string names = std::string("-03\0-02\0", 8);
  std::string file = header(0, 1, 4) + bigEndian(-3 * 3600, 4) + '\0' + '\0' + "-03" + '\0';
  file += header(1, 2, 8) + bigEndian(utcSeconds(2000, 1, 1), 8) + '\1' + types + names;
  return file + "\n" + rule + "\n";
}

class TimeZoneFileTest : public ::testing::Test {
 protected:
  ScopedDeviceDirectory device;
  ScopedFrozenClock clock{Date(750000000)};
};

TEST_F(TimeZoneFileTest, TheClosingRuleHoldsAfterTheListedChanges) {
  // Offsets in a rule count westward, so 2 means -2:00, and daylight time defaults to one hour
  // ahead, -1:00.
  auto file = TimeZoneFile::parse(zoneFile("<-02>2<-01>,M3.5.0/-1,M10.5.0/0"), "Test/Listed");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->at(utcSeconds(1999, 7, 1)).offset, -3 * 3600);
  EXPECT_EQ(file->at(utcSeconds(2050, 1, 15)).offset, -2 * 3600);
  EXPECT_EQ(file->at(utcSeconds(2050, 7, 15)).offset, -1 * 3600);
  EXPECT_TRUE(file->at(utcSeconds(2050, 7, 15)).daylight);
  EXPECT_TRUE(readLog().empty());
}

TEST_F(TimeZoneFileTest, AnUnreadableClosingRuleIsAnErrorInTheLog) {
  // The hour 168 is one past the format's limit of 167.
  const std::string rule = "<-02>2<-01>,M3.5.0/168,M10.5.0/0";
  auto file = TimeZoneFile::parse(zoneFile(rule), "Test/Unreadable");
  ASSERT_TRUE(file);
  // The last listed offset is all the file still says about the years after its list.
  EXPECT_EQ(file->at(utcSeconds(2050, 7, 15)).offset, -2 * 3600);
  auto log = readLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].level, "error");
  EXPECT_EQ(log[0].subsystem, "platform.foundation");
  EXPECT_EQ(log[0].category, "timeZone");
  EXPECT_NE(log[0].message.find("Test/Unreadable"), std::string::npos) << log[0].message;
  EXPECT_NE(log[0].message.find(rule), std::string::npos) << log[0].message;
}

TEST_F(TimeZoneFileTest, NoRuleIsNoError) {
  auto file = TimeZoneFile::parse(zoneFile(""), "Test/Open");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->at(utcSeconds(2050, 7, 15)).offset, -2 * 3600);
  EXPECT_TRUE(readLog().empty());
}

TEST_F(TimeZoneFileTest, EveryZoneOfTheSystemDatabaseHasAReadableRule) {
  int zones = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/zoneinfo")) {
    if (!entry.is_regular_file()) continue;
    auto bytes = readFile(entry.path());
    // Tables and other text files in the tree lack the magic and are skipped.
    if (!bytes || bytes->rfind("TZif", 0) != 0) continue;
    ASSERT_TRUE(TimeZoneFile::parse(*bytes, entry.path().string())) << entry.path();
    ++zones;
  }
  // Without a minimum, a nearly empty tree would pass.
  EXPECT_GT(zones, 300);
  for (const auto& entry : readLog()) ADD_FAILURE() << entry.message;
}

TEST_F(TimeZoneFileTest, BytesThatAreNoZoneFileAreRefused) {
  EXPECT_FALSE(TimeZoneFile::parse("", "Test/Empty"));
  // The first block takes 54 bytes, so 60 cuts into the second header.
  EXPECT_FALSE(TimeZoneFile::parse(zoneFile("JST-9").substr(0, 60), "Test/Torn"));
  EXPECT_FALSE(TimeZoneFile::parse("TZjf" + zoneFile("JST-9").substr(4), "Test/Foreign"));
}

}  // namespace
}  // namespace platform::foundation
