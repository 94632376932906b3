/*
 * Checks how three records of strategy settings travel through JSON: which texts decode, what
 * default records encode to, and how out-of-range soft-unblock numbers are stored. Most tests are
 * tables walked in a loop, with the row's JSON as the trace so that a failure names its row.
 * Encoded output is parsed again before it is compared, so spacing in the text plays no part in
 * the result.
 */
#include <gtest/gtest.h>

#include "core/model/soft_unblock_strategy_data.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Json;

Json jsonOf(const foundation::Data& data) { return Json::parse(foundation::stringFromData(data)); }

// Decoding is all or nothing. An extra key is ignored, but a missing member, a string or
// fractional duration, a number in place of the bool, or a key in the wrong case makes the whole
// record fail instead of falling back to a default.
TEST(StrategySettingsRecords, TimerDataReadsOnlyWithBothMembers) {
  struct Case {
    const char* json;
    std::optional<std::pair<std::int64_t, bool>> expected;
  } cases[] = {
      {R"({"durationInMinutes":45,"hideStopButton":true})", std::pair{45, true}},
      {R"({"durationInMinutes":45,"hideStopButton":false,"other":1})", std::pair{45, false}},
      {R"({"durationInMinutes":45})", std::nullopt},
      {R"({"hideStopButton":true})", std::nullopt},
      {R"({"durationInMinutes":"45","hideStopButton":true})", std::nullopt},
      {R"({"durationInMinutes":45.5,"hideStopButton":true})", std::nullopt},
      {R"({"durationInMinutes":45,"hideStopButton":1})", std::nullopt},
      {R"({"DurationInMinutes":45,"hideStopButton":true})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto decoded = foundation::decodeFromString<StrategyTimerData>(c.json);
    // Stops the test on a mismatch, because a row that decodes unexpectedly would otherwise go on
    // to dereference an empty expected value.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value());
    if (decoded) {
      EXPECT_EQ(decoded->durationInMinutes, c.expected->first);
      EXPECT_EQ(decoded->hideStopButton, c.expected->second);
    }
  }
}

TEST(StrategySettingsRecords, TimerAndPauseDataWriteExactlyTheirFields) {
  // Comparing whole objects catches an extra member as well as a missing one. The
  // default-constructed records also pin the defaults: 60 minutes with a visible stop button, and
  // a 15-minute pause.
  EXPECT_EQ(Json::parse(foundation::encodeToString(StrategyTimerData{})),
            Json::parse(R"({"durationInMinutes":60,"hideStopButton":false})"));
  EXPECT_EQ(Json::parse(foundation::encodeToString(StrategyPauseTimerData{})),
            Json::parse(R"({"pauseDurationInMinutes":15})"));
  EXPECT_EQ(foundation::decodeFromString<StrategyPauseTimerData>(R"({"pauseDurationInMinutes":5})")
                ->pauseDurationInMinutes,
            5);
  EXPECT_FALSE(foundation::decodeFromString<StrategyPauseTimerData>("{}"));
}

TEST(StrategySettingsRecords, SoftUnblockDataTreatsMissingAndNullResetAlike) {
  // The first two rows compare against this default record, so they also fix its values at 15
  // minutes, 3 unblocks and no reset interval.
  SoftUnblockStrategyData defaults;
  struct Case {
    const char* json;
    std::optional<SoftUnblockStrategyData> expected;
  } cases[] = {
      {R"({"accessDurationInMinutes":15,"maximumUnblockCount":3})", defaults},
      {R"({"accessDurationInMinutes":15,"maximumUnblockCount":3,"allowanceResetIntervalInHours":null})",
       defaults},
      {R"({"accessDurationInMinutes":30,"maximumUnblockCount":4,"allowanceResetIntervalInHours":24})",
       SoftUnblockStrategyData{30, 4, 24}},
      {R"({"accessDurationInMinutes":15})", std::nullopt},
      {R"({"accessDurationInMinutes":15,"maximumUnblockCount":3,"allowanceResetIntervalInHours":"2"})",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(foundation::decodeFromString<SoftUnblockStrategyData>(c.json), c.expected);
  }
}

// Access minutes are held to 5 to 60 and the count to 1 to 10, while a reset outside 1 to 24 hours
// is left out, not clamped. So 90, 25, 25 is stored as 60 and 10 with no reset key, and 24 is
// still kept.
TEST(StrategySettingsRecords, SoftUnblockEncodedDataClampsCountsAndDropsAnOutOfRangeWindow) {
  struct Case {
    std::int64_t access, count;
    std::optional<std::int64_t> reset;
    const char* stored;
  } cases[] = {
      {0, 0, 0, R"({"accessDurationInMinutes":5,"maximumUnblockCount":1})"},
      {90, 25, 25, R"({"accessDurationInMinutes":60,"maximumUnblockCount":10})"},
      {30, 4, 24,
       R"({"accessDurationInMinutes":30,"maximumUnblockCount":4,"allowanceResetIntervalInHours":24})"},
      {5, 1, 1,
       R"({"accessDurationInMinutes":5,"maximumUnblockCount":1,"allowanceResetIntervalInHours":1})"},
      {-10, -3, -1, R"({"accessDurationInMinutes":5,"maximumUnblockCount":1})"},
      {15, 3, std::nullopt, R"({"accessDurationInMinutes":15,"maximumUnblockCount":3})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto data = SoftUnblockStrategyData::encodedData(c.access, c.count, c.reset);
    ASSERT_TRUE(data);
    EXPECT_EQ(jsonOf(*data), Json::parse(c.stored));
  }
}

TEST(StrategySettingsRecords, SoftUnblockDataRoundTripsThroughItsBytes) {
  auto data = SoftUnblockStrategyData::encodedData(20, 2, 6);
  ASSERT_TRUE(data);
  EXPECT_EQ(foundation::decodeFromData<SoftUnblockStrategyData>(*data),
            (SoftUnblockStrategyData{20, 2, 6}));
  // Equality has to take the reset interval into account, or the comparisons in these tests would
  // miss a lost one.
  EXPECT_NE((SoftUnblockStrategyData{20, 2, 6}), (SoftUnblockStrategyData{20, 2, std::nullopt}));
}

}  // namespace
}  // namespace murvi
