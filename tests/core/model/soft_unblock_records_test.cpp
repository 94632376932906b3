/*
 * Checks the soft-unblock session state, resource and grant records in two respects: their time
 * and count rules, and their JSON form. The session tests build a state by hand, refresh it in
 * place with a given instant, and compare the whole record, so an unintended change to another
 * member also fails. The JSON tests compare parsed documents rather than text, which keeps key
 * order and whitespace out of the result. Time is passed in as an argument, so nothing here
 * depends on the clock.
 */
#include <gtest/gtest.h>

#include "core/model/soft_unblock_grant.h"
#include "core/model/soft_unblock_session_state.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using foundation::Date;
using foundation::Json;
using foundation::UUID;

constexpr double kHour = 3600;
const Date kDay(700000000);  // a fixed day; times below are hours after it
// Converts hours to the seconds that addingTimeInterval takes: at(13.5) is 48600 seconds after
// kDay.
Date at(double hours) { return kDay.addingTimeInterval(hours * kHour); }

const UUID kProfile = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

// Two of three unblocks are used in a two-hour window running from hour 8 to hour 10.
SoftUnblockSessionState twoHourState() { return {"SESSION-1", kProfile, 3, 2, at(8), at(10), 2}; }

// At hour 13.5 two resets have been missed. Windows stay aligned to the old reset, 10 to 12 and
// then 12 to 14, so the new one starts at 12 and not at the moment of the refresh.
TEST(SoftUnblockSessionState, RefreshJumpsToTheWindowThatContainsNow) {
  auto state = twoHourState();
  EXPECT_TRUE(state.refreshAllowanceIfNeeded(at(13.5)));
  EXPECT_EQ(state, (SoftUnblockSessionState{"SESSION-1", kProfile, 3, 2, at(12), at(14), 0}));

  // A second refresh inside the same window must return false and keep the count, or repeated
  // calls would hand out fresh allowances.
  auto after = state;
  EXPECT_FALSE(state.refreshAllowanceIfNeeded(at(13.5).addingTimeInterval(60)));
  EXPECT_EQ(state, after);
}

// The reset instant belongs to the next window, matching the exclusive upper bound that
// isInCurrentWindow is held to below.
TEST(SoftUnblockSessionState, RefreshAtTheResetInstantStartsTheNextWindowThere) {
  auto state = twoHourState();
  EXPECT_TRUE(state.refreshAllowanceIfNeeded(at(10)));
  EXPECT_EQ(state.allowanceWindowStartedAt, at(10));
  EXPECT_EQ(state.nextAllowanceResetAt, at(12));
  EXPECT_EQ(state.usedUnblockCount, 0);
}

TEST(SoftUnblockSessionState, RefreshLeavesStatesThatCannotRenewUnchanged) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> interval;
    std::optional<Date> nextReset;
  } cases[] = {
      {"no interval", std::nullopt, std::nullopt},
      {"interval without next reset", 2, std::nullopt},
      // Never written by the system; must neither divide by zero nor loop.
      {"zero interval", 0, at(10)},
      {"negative interval", -5, at(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoftUnblockSessionState state{"S", kProfile, 3, c.interval, at(8), c.nextReset, 3};
    auto before = state;
    // 9600 hours is far past the reset at hour 10, so a false result comes from the unusable
    // interval or missing reset, not from being early.
    EXPECT_FALSE(state.refreshAllowanceIfNeeded(at(24 * 400)));
    EXPECT_EQ(state, before);
  }
}

TEST(SoftUnblockSessionState, DerivedValues) {
  auto state = twoHourState();
  EXPECT_EQ(state.remainingUnblockCount(), 1);
  // A count above the maximum gives 0 remaining, not 3 - 5 = -2.
  state.usedUnblockCount = 5;
  EXPECT_EQ(state.remainingUnblockCount(), 0);

  auto grantAt = [](Date created) {
    return SoftUnblockGrant{UUID(),
                            "SESSION-1",
                            kProfile,
                            SoftUnblockResource::application(
                                screentime::ApplicationToken::forIdentifier("com.example.a")),
                            created,
                            created.addingTimeInterval(600)};
  };
  // The window includes its start and excludes its reset: a grant made at hour 8 counts, one made
  // at hour 10 does not.
  EXPECT_TRUE(state.isInCurrentWindow(grantAt(at(8))));
  EXPECT_TRUE(state.isInCurrentWindow(grantAt(at(9.9))));
  EXPECT_FALSE(state.isInCurrentWindow(grantAt(at(10))));
  EXPECT_FALSE(state.isInCurrentWindow(grantAt(at(7.9))));
  // Without a next reset the window has no end, so even hour 100 falls inside it.
  state.nextAllowanceResetAt.reset();
  EXPECT_TRUE(state.isInCurrentWindow(grantAt(at(100))));

  auto grant = grantAt(at(8));
  EXPECT_TRUE(grant.isActive(grant.expiresAt.addingTimeInterval(-1)));
  // Expiry is exclusive: the grant is still active one second before expiresAt and inactive at
  // that exact instant.
  EXPECT_FALSE(grant.isActive(grant.expiresAt));
}

TEST(SoftUnblockSessionState, OptionalMembersAreLeftOutAndNullReadsAsAbsent) {
  SoftUnblockSessionState state{"S", kProfile, 3, std::nullopt, Date(1000.5), std::nullopt, 1};
  Json j = Json::parse(foundation::encodeToString(state));
  EXPECT_EQ(j, Json::parse(R"({"sessionId":"S","profileId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      "maximumUnblockCount":3,"allowanceWindowStartedAt":1000.5,"usedUnblockCount":1})"));

  // Decoding is lenient about a lowercase UUID, explicit nulls and unknown keys.
  auto decoded = foundation::decodeFromString<SoftUnblockSessionState>(
      R"({"sessionId":"S","profileId":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","maximumUnblockCount":3,
          "allowanceResetIntervalInHours":null,"allowanceWindowStartedAt":1000.5,
          "nextAllowanceResetAt":null,"usedUnblockCount":1,"extra":true})");
  EXPECT_EQ(decoded, state);

  // usedUnblockCount is missing here, and a required member has no default, so decoding yields no
  // value.
  EXPECT_FALSE(foundation::decodeFromString<SoftUnblockSessionState>(
      R"({"sessionId":"S","profileId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","maximumUnblockCount":3,
          "allowanceWindowStartedAt":1000.5})"));
}

TEST(SoftUnblockResource, DecodesExactlyOneOfApplicationOrCategory) {
  auto app = SoftUnblockResource::application(screentime::ApplicationToken::forIdentifier("app"));
  auto category =
      SoftUnblockResource::category(screentime::ActivityCategoryToken::forIdentifier("app"));
  // Both resources are built from the same identifier, so this one payload fits either, and only
  // the outer key decides the kind.
  const std::string token = R"({"_0":{"data":"YXBw"}})";
  struct Case {
    std::string json;
    std::optional<SoftUnblockResource> expected;
    const char* error;  // the decoding error's text, when it fails on the key count
  } cases[] = {
      {R"({"application":)" + token + "}", app, nullptr},
      {R"({"category":)" + token + "}", category, nullptr},
      {R"({"application":)" + token + R"(,"note":1})", app, nullptr},
      {R"({"application":)" + token + R"(,"category":)" + token + "}", std::nullopt,
       "Invalid number of keys found, expected one."},
      {"{}", std::nullopt, "Invalid number of keys found, expected one."},
      {R"({"application":{}})", std::nullopt, nullptr},
      {R"({"application":{"_0":{"data":"not base64!"}}})", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(foundation::decodeFromString<SoftUnblockResource>(c.json), c.expected);
    if (c.error) {
      // decodeFromString reports failure only as an empty result, so from_json is called directly
      // to reach the error text.
      try {
        SoftUnblockResource r;
        from_json(Json::parse(c.json), r);
        ADD_FAILURE() << "decoded";
      } catch (const foundation::DecodingError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
  }
  EXPECT_EQ(Json::parse(foundation::encodeToString(app)),
            Json::parse(R"({"application":)" + token + "}"));
}

// Same identifier on both sides, so equality has to take the kind into account as well as the
// token.
TEST(SoftUnblockResource, AnApplicationNeverEqualsACategory) {
  EXPECT_NE(SoftUnblockResource::application(screentime::ApplicationToken::forIdentifier("x")),
            SoftUnblockResource::category(screentime::ActivityCategoryToken::forIdentifier("x")));
  EXPECT_EQ(SoftUnblockResource::application(screentime::ApplicationToken::forIdentifier("x")),
            SoftUnblockResource::application(screentime::ApplicationToken::forIdentifier("x")));
}

// The dates end in .25, which a double holds exactly, so the comparisons need no tolerance.
TEST(SoftUnblockGrant, RoundTripsAndRequiresEveryMember) {
  SoftUnblockGrant grant{
      *UUID::fromString("0B1A7A0C-1111-4222-8333-444455556666"),
      "SESSION-1",
      kProfile,
      SoftUnblockResource::category(screentime::ActivityCategoryToken::forIdentifier("games")),
      Date(100.25),
      Date(1000.25)};
  const char* literal = R"({"id":"0B1A7A0C-1111-4222-8333-444455556666","sessionId":"SESSION-1",
      "profileId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","resource":{"category":{"_0":{"data":"Z2FtZXM="}}},
      "createdAt":100.25,"expiresAt":1000.25})";
  EXPECT_EQ(Json::parse(foundation::encodeToString(grant)), Json::parse(literal));
  EXPECT_EQ(foundation::decodeFromString<SoftUnblockGrant>(literal), grant);

  for (const char* key : {"id", "sessionId", "profileId", "resource", "createdAt", "expiresAt"}) {
    SCOPED_TRACE(key);
    // Parsed afresh on each pass so that exactly one member is missing at a time.
    Json j = Json::parse(literal);
    j.erase(key);
    EXPECT_FALSE(foundation::decodeFromString<SoftUnblockGrant>(j.dump()));
  }
}

}  // namespace
}  // namespace murvi
