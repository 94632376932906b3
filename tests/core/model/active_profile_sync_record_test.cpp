/*
 * Exercises how a blocking session and its profile are reduced to one record, stored as JSON under
 * a single key for other readers to pick up. Small builders supply a running session and a syncing
 * profile, and the tests alter one condition at a time to see whether the record turns active,
 * paused, on break or inactive. Tests that depend on the current time or on stored data use a
 * fixture that freezes the clock and scopes the device directory. The remaining ones call the
 * state, domain and decoding functions directly on literal input.
 */
#include "core/model/active_profile_sync_record.h"

#include <gtest/gtest.h>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/kv_store.h"
#include "platform/foundation/log.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Date;
using foundation::Json;
using foundation::UUID;
using State = ActiveProfileSyncRecord::State;
using Record = ActiveProfileSyncRecord;

// Dereferenced without a check during static initialisation, so the literal has to be a
// well-formed UUID.
const UUID kProfileA = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const UUID kProfileB = *UUID::fromString("0B1A7A0C-1111-4222-8333-444455556666");

// The baseline that satisfies the publishing conditions. Its domains are deliberately out of order
// and mixed in case, so an expected list of mail.example.com then news.example.com shows both
// lowercasing and sorting. The allow mode and strategy fields stay untouched, and tests set them
// when they matter.
SharedData::ProfileSnapshot profile(UUID id = kProfileA) {
  SharedData::ProfileSnapshot p;
  p.id = id;
  p.name = "Deep Work";
  p.enableBreaks = true;
  p.enableMacSync = true;
  p.domains = std::vector<std::string>{"News.Example.com", "mail.example.com"};
  return p;
}

// Counts as running because no end time is set. It starts 1000 before the fixture's frozen clock,
// and its profile id matches the default of profile(), so the two pair up unless a test passes
// another id.
SharedData::SessionSnapshot session(UUID profileId = kProfileA) {
  SharedData::SessionSnapshot s;
  s.id = "A1B2C3D4-0000-4000-8000-000000000001";
  s.tag = "ManualBlockingStrategy";
  s.blockedProfileId = profileId;
  s.startTime = Date(790000000);
  return s;
}

class SyncRecordTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  // Gives updatedAt a fixed value, which lets whole records be compared for equality.
  foundation::ScopedFrozenClock clock{Date(790001000)};
};

TEST_F(SyncRecordTest, OnlyARunningSessionOfItsSyncingProfileIsPublishedAsRunning) {
  auto ended = session();
  ended.endTime = Date(790000500);
  auto noSync = profile();
  // An absent flag and an explicit false are separate inputs, and both must keep the profile from
  // being published.
  noSync.enableMacSync.reset();
  auto syncOff = profile();
  syncOff.enableMacSync = false;
  struct Case {
    const char* name;
    std::optional<SharedData::SessionSnapshot> session;
    std::optional<SharedData::ProfileSnapshot> profile;
    bool running;
  } cases[] = {
      {"running and syncing", session(), profile(), true},
      {"ended session", ended, profile(), false},
      {"another profile's snapshot", session(kProfileA), profile(kProfileB), false},
      {"sync absent", session(), noSync, false},
      {"sync off", session(), syncOff, false},
      {"no session", std::nullopt, profile(), false},
      {"no profile", session(), std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Either argument may be empty, and the result is still a complete record rather than nothing.
    auto record = Record::make(c.session, c.profile);
    EXPECT_EQ(record.updatedAt, Date(790001000));
    if (c.running) {
      EXPECT_EQ(record, (Record{kProfileA,
                                "Deep Work",
                                session().id,
                                {"mail.example.com", "news.example.com"},
                                Record::DomainMode::block,
                                State::active,
                                Date(790001000)}));
    } else {
      // When any condition fails, the profile's name, id and domains must all be left out, not
      // just the state changed. The timestamp is still filled in.
      EXPECT_EQ(record, (Record{std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                {},
                                Record::DomainMode::block,
                                State::inactive,
                                Date(790001000)}));
    }
  }
}

TEST_F(SyncRecordTest, AllowModeDomainsPublishAsAllowOnly) {
  auto p = profile();
  p.enableAllowModeDomains = true;
  // With no domain list the record holds an empty one, yet the mode must stay allowOnly, since an
  // empty allow list means something different from an empty block list.
  p.domains.reset();
  auto record = Record::make(session(), p);
  EXPECT_EQ(record.domainMode, Record::DomainMode::allowOnly);
  EXPECT_TRUE(record.domains.empty());
}

// The expected precedence is an open pause first, then an open break, then active. A break counts
// only if the profile enables breaks and does not use one of the two soft unblock strategies,
// whereas a pause counts even with breaks disabled.
TEST(ActiveProfileSyncRecord, SyncState) {
  auto breakRunning = session();
  breakRunning.breakStartTime = Date(1);
  auto pauseAndBreak = breakRunning;
  pauseAndBreak.pauseStartTime = Date(2);
  // Copied from breakRunning, so the break is still open. Once the pause has an end time the state
  // falls back to breakActive, not to active.
  auto pauseEnded = breakRunning;
  pauseEnded.pauseStartTime = Date(2);
  pauseEnded.pauseEndTime = Date(3);
  auto breakEnded = breakRunning;
  breakEnded.breakEndTime = Date(4);
  auto noBreaks = profile();
  noBreaks.enableBreaks = false;
  auto nfcSoft = profile();
  nfcSoft.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
  auto qrSoft = profile();
  qrSoft.blockingStrategyId = "QRSoftUnblockBlockingStrategy";
  struct Case {
    const char* name;
    SharedData::SessionSnapshot session;
    SharedData::ProfileSnapshot profile;
    State state;
  } cases[] = {
      {"plain", session(), profile(), State::active},
      {"break", breakRunning, profile(), State::breakActive},
      {"pause outranks break", pauseAndBreak, profile(), State::paused},
      {"pause on a profile without breaks", pauseAndBreak, noBreaks, State::paused},
      {"ended pause", pauseEnded, profile(), State::breakActive},
      {"ended break", breakEnded, profile(), State::active},
      {"break without breaks enabled", breakRunning, noBreaks, State::active},
      {"break with NFC temporary access", breakRunning, nfcSoft, State::active},
      {"break with QR temporary access", breakRunning, qrSoft, State::active},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Record::syncState(c.session, c.profile), c.state);
  }
}

// The first entry loses its outer spaces, trailing dots and capitals, becoming news.example.com,
// which then merges with the second. An entry of only dots or whitespace shrinks to nothing and is
// dropped. The last one is a non-breaking space, which trimming limited to ASCII would leave
// behind.
TEST(ActiveProfileSyncRecord, NormalizedDomains) {
  EXPECT_EQ(Record::normalizedDomains({"  News.Example.COM.. ", "news.example.com", "", "...",
                                       "\talpha.example\n", "\u00A0"}),
            (std::vector<std::string>{"alpha.example", "news.example.com"}));
}

TEST_F(SyncRecordTest, PublishStoresTheRecordAndLogsTheUpdate) {
  Record::publish(session(), profile());
  auto data = foundation::UbiquitousKeyValueStore::defaultStore().data("activeProfileSyncRecord");
  ASSERT_TRUE(data);
  // Comparing parsed values keeps the test independent of key order and spacing.
  EXPECT_EQ(Json::parse(foundation::stringFromData(*data)), Json::parse(R"({
      "profileId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","profileName":"Deep Work",
      "sessionId":"A1B2C3D4-0000-4000-8000-000000000001",
      "domains":["mail.example.com","news.example.com"],"domainMode":"block","state":"active",
      "updatedAt":790001000})"));

  auto log = foundation::readLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().category, "ActiveProfileSync");
  EXPECT_EQ(log.back().level, "info");
  // The byte count comes from the stored data itself, so the logged size has to match what was
  // written.
  EXPECT_EQ(log.back().message, "Profile sync update: state=active bytes=" +
                                    std::to_string(data->size()) + " synchronizeAccepted=true");
}

// Missing profile and session values must be omitted as keys; writing them as null would make this
// comparison fail.
TEST_F(SyncRecordTest, InactiveRecordHasExactlyFourKeys) {
  Record::publish(std::nullopt, std::nullopt);
  auto data = foundation::UbiquitousKeyValueStore::defaultStore().data("activeProfileSyncRecord");
  ASSERT_TRUE(data);
  EXPECT_EQ(Json::parse(foundation::stringFromData(*data)),
            Json::parse(
                R"({"domains":[],"domainMode":"block","state":"inactive","updatedAt":790001000})"));
}

TEST_F(SyncRecordTest, PublishForSessionTakesTheSessionAndItsProfileOrNothing) {
  // Yields a null Json when the key is absent, so a missing record shows up as a failed comparison
  // instead of an empty dereference.
  auto stored = [] {
    auto data = foundation::UbiquitousKeyValueStore::defaultStore().data("activeProfileSyncRecord");
    return data ? Json::parse(foundation::stringFromData(*data)) : Json();
  };
  BlockedProfiles::Parameters in;
  in.name = "Deep Work";
  in.blockingStrategyId = "ManualBlockingStrategy";
  in.enableMacSync = true;
  in.domains = std::vector<std::string>{"News.Example.com"};
  // From here the local names profile and session hide the snapshot builders, and the test works
  // on real model objects.
  auto profile = BlockedProfiles::create(in);
  auto session = BlockedProfileSession::create("ManualBlockingStrategy", profile, false);

  Record::publishForSession(session);
  Json running = stored();
  EXPECT_EQ(running["state"], "active");
  EXPECT_EQ(running["profileName"], "Deep Work");
  EXPECT_EQ(running["profileId"], profile->id().uuidString());
  EXPECT_EQ(running["sessionId"], session->id());
  EXPECT_EQ(running["domains"], Json::array({"news.example.com"}));

  // A null session must overwrite the running record stored just above, otherwise readers would go
  // on seeing a session as active.
  Record::publishForSession(nullptr);
  EXPECT_EQ(stored(), Json::parse(R"({"domains":[],"domainMode":"block","state":"inactive",
                                      "updatedAt":790001000})"));
}

// Only state and updatedAt are required. Absent domains decode to an empty list and an absent mode
// to block, while an unknown state name such as "running" rejects the whole record.
TEST(ActiveProfileSyncRecord, DecodingAcceptsMissingOptionalMembers) {
  auto decoded = foundation::decodeFromString<Record>(R"({"state":"paused","updatedAt":12.5})");
  EXPECT_EQ(decoded, (Record{std::nullopt,
                             std::nullopt,
                             std::nullopt,
                             {},
                             Record::DomainMode::block,
                             State::paused,
                             Date(12.5)}));
  EXPECT_FALSE(foundation::decodeFromString<Record>(R"({"updatedAt":12.5})"));
  EXPECT_FALSE(foundation::decodeFromString<Record>(R"({"state":"paused"})"));
  EXPECT_FALSE(foundation::decodeFromString<Record>(R"({"state":"running","updatedAt":1})"));
}

}  // namespace
}  // namespace murvi
