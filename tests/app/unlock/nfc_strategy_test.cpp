// An NFC-strategy profile driven by tags held to the phone: the tag that started the session
// stops it, and another tag is refused with the strategy's text.
#include "app/unlock/nfc_tag_scanner.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/strategies/nfc_blocking_strategy.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

// The container is opened by the member initializer, so it exists before SetUp runs, and each test
// gets its own because the fixture is constructed anew.
struct NFCStrategyTest : UnlockFixture {
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  std::vector<std::string> events;

  // The base fixture is set up first, then the device reader is installed as the factory the
  // strategy obtains its scanner from.
  void SetUp() override {
    UnlockFixture::SetUp();
    NFCTagScanner::install();
  }
  // The factory is static state that would outlive this test, so it is cleared before the base
  // fixture is torn down.
  void TearDown() override {
    NFCScannerUtil::setFactory(nullptr);
    UnlockFixture::TearDown();
  }
};

TEST_F(NFCStrategyTest, TheStartingTagStopsTheSessionAndAnotherTagIsRefused) {
  auto& context = container->mainContext();
  BlockedProfiles::Parameters in;
  in.name = "Deep Work";
  in.blockingStrategyId = "NFCBlockingStrategy";
  auto profile = BlockedProfiles::create(in);
  context.insert(profile);
  context.save();

  NFCBlockingStrategy strategy;
  BlockedProfileSession::Ptr session;
  // The session is created inside the strategy and reaches the test through the Started status
  // alone. It is kept here because stopBlocking needs it.
  strategy.onSessionCreation = [&](const SessionStatus& status) {
    if (auto* s = std::get_if<SessionStatus::Started>(&status.value)) {
      session = s->session;
      events.push_back("started");
    } else if (std::holds_alternative<SessionStatus::Ended>(status.value)) {
      events.push_back("ended");
    }
  };
  strategy.onErrorMessage = [&](const std::string& m) { events.push_back("error: " + m); };

  // The first tag carries the profile link and is known by it. The second is blank, so its
  // identifier stands in for a link and cannot match the one the session was started with.
  auto key = makeTag(platform::nfc::NFCTagKind::miFare, {kProfileLink});
  auto other = makeTag(platform::nfc::NFCTagKind::miFare);

  // Starting returns nothing at once; the outcome arrives later through the callbacks. The drain
  // lets the reader session open before a tag is held to it.
  EXPECT_EQ(strategy.startBlocking(context, profile, std::nullopt).has_value(), false);
  drain();
  EXPECT_EQ(nfcRequests.at(0)["alertMessage"],
            "Hold your iPhone near an NFC tag to trigger Deep Work");
  EXPECT_TRUE(hold(key));
  drain();
  // The whole list is compared. A successful read is followed by the reader closing its own
  // session, and that end must not appear as an error event.
  ASSERT_EQ(events, std::vector<std::string>{"started"});
  ASSERT_TRUE(session);
  EXPECT_EQ(session->tag(), kProfileLink);

  strategy.stopBlocking(context, session);
  drain();
  hold(other);
  drain();
  EXPECT_EQ(events.back(), "error: You must scan the original tag to stop focus");
  EXPECT_FALSE(session->endTime());

  // The refusal leaves the blocking session running with no end time, so the same session can be
  // stopped again. This call opens a new scan for the right tag.
  strategy.stopBlocking(context, session);
  drain();
  hold(key);
  drain();
  EXPECT_EQ(events.back(), "ended");
  EXPECT_TRUE(session->endTime());
}

}  // namespace
}  // namespace murvi
