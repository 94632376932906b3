/*
 * Drives a simulated tag reader from both ends: a fixture test begins a session as an app would,
 * holds virtual tags to the shared field as the host would, and checks what a recording delegate
 * and a host listener received. Callbacks are awaited by running the main run loop until idle, so
 * captures are read only after that. Tags are kept in a scoped device directory, which lets a
 * write from one session be read back in a later one. The field and the run loop outlive a test,
 * so the fixture resets both before and after it.
 */
#include "platform/nfc/nfc_field.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/run_loop.h"
#include "platform/nfc/nfc_tag_reader_session.h"
#include "platform/nfc/virtual_nfc_tag.h"
#include "platform/nfc/virtual_tag.h"

namespace platform::nfc {
namespace {

using foundation::Json;
using foundation::RunLoop;

// Records what a session tells its delegate.
struct Spy : NFCTagReaderSessionDelegate {
  // A count and not a flag, so a second activation of one session would show as 2.
  int active = 0;
  // Entries pile up over all sessions of a test because they share one spy; tests with several
  // sessions look at the size or at the last entry.
  std::vector<NFCReaderError> invalidations;
  std::vector<std::shared_ptr<NFCTag>> detected;
  void tagReaderSessionDidBecomeActive(NFCTagReaderSession&) override { ++active; }
  void tagReaderSessionDidInvalidate(NFCTagReaderSession&, const NFCReaderError& e) override {
    invalidations.push_back(e);
  }
  void tagReaderSessionDidDetect(NFCTagReaderSession&,
                                 const std::vector<std::shared_ptr<NFCTag>>& tags) override {
    // Appends, so tags of an earlier session stay in front until a test clears the list.
    detected.insert(detected.end(), tags.begin(), tags.end());
  }
};

// TearDown runs before the members are destroyed, so the field and the loop are reset while the
// device directory, the frozen clock, the spy and hostRequests still exist.
struct NFCFieldTest : ::testing::Test {
  foundation::ScopedDeviceDirectory device;
  // Time stands still until a test calls Clock::advance, which lets the session time-out be
  // stepped to the exact second.
  foundation::ScopedFrozenClock clock{foundation::Date(700000000)};
  std::shared_ptr<Spy> spy = std::make_shared<Spy>();
  std::vector<Json> hostRequests;

  void SetUp() override {
    RunLoop::main().reset();
    NFCField::shared().reset();
    // The listener captures this and writes to hostRequests, so it must not be called after the
    // fixture is gone.
    NFCField::shared().setListener([this](const Json& j) { hostRequests.push_back(j); });
  }
  void TearDown() override {
    NFCField::shared().reset();
    RunLoop::main().reset();
  }

  // Sets the alert before the begin, so that the first host request carries it, and runs the loop
  // so that the activation has been delivered on return. Callers may drop the returned pointer:
  // tests that do so still expect detections and ends from the session.
  std::shared_ptr<NFCTagReaderSession> begin(
      PollingOption polling = PollingOption::iso14443And15693()) {
    auto session = NFCTagReaderSession::make(polling, spy);
    session->setAlertMessage("Hold it near");
    session->begin();
    RunLoop::main().runUntilIdle();
    return session;
  }

  // Connects to the first detected tag and returns it.
  std::shared_ptr<NFCTag> connectFirst(NFCTagReaderSession& session) {
    // The ASSERT macros need a function that returns void, so this one notes the failure and goes
    // on. Callers must hold a tag and run the loop first, since the next line takes the front of
    // the list.
    EXPECT_FALSE(spy->detected.empty());
    auto tag = spy->detected.front();
    // Starts out holding an error, so finding nullopt later proves both that the completion ran
    // and that it reported success.
    std::optional<NFCReaderError> error{
        NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagNotConnected)};
    session.connect(tag, [&](auto e) { error = e; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(error, std::nullopt);
    return tag;
  }

  // The payload is dereferenced unchecked, so url must be one for which wellKnownTypeURIPayload
  // yields a payload.
  NFCNDEFMessage link(const std::string& url) {
    return NFCNDEFMessage{{*NFCNDEFPayload::wellKnownTypeURIPayload(url)}};
  }
};

TEST_F(NFCFieldTest, ABegunSessionIsAnnouncedToTheHostAndGetsTheHeldTag) {
  auto stored = VirtualTagStore::create(NFCTagKind::miFare, std::nullopt,
                                        link("https://murvi.example/p").data());
  auto session = begin();
  EXPECT_EQ(spy->active, 1);
  ASSERT_EQ(hostRequests.size(), 1u);  // the alert set before begin is in "begin"
  EXPECT_EQ(hostRequests[0], (Json{{"action", "begin"}, {"alertMessage", "Hold it near"}}));

  // The session began with no tag near, so detection has to start from the hold and not from the
  // begin.
  EXPECT_TRUE(NFCField::shared().holdTag(stored.identifierHex()));
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(spy->detected.size(), 1u);
  EXPECT_EQ(spy->detected[0]->identifier(), stored.identifier);
  EXPECT_EQ(spy->detected[0]->kind(), NFCTagKind::miFare);

  auto tag = connectFirst(*session);
  std::optional<NFCNDEFMessage> read;
  tag->readNDEF([&](auto message, auto error) {
    EXPECT_FALSE(error);
    read = message;
  });
  RunLoop::main().runUntilIdle();
  // An empty optional is unequal to any message, so this also fails if the read callback never
  // came.
  EXPECT_EQ(read, link("https://murvi.example/p"));
}

TEST_F(NFCFieldTest, AWrittenTagReadsBackInALaterSession) {
  auto stored = VirtualTagStore::create(NFCTagKind::iso15693);
  auto writer = begin();
  NFCField::shared().holdTag(stored.identifierHex());
  RunLoop::main().runUntilIdle();
  auto tag = connectFirst(*writer);

  std::optional<NFCNDEFStatus> status;
  std::size_t capacity = 0;
  tag->queryNDEFStatus([&](auto s, auto c, auto error) {
    EXPECT_FALSE(error);
    status = s;
    capacity = c;
  });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(status, NFCNDEFStatus::readWrite);
  // The tag was created without a capacity; 108 is what the store gives an iso15693 tag in that
  // case.
  EXPECT_EQ(capacity, 108u);

  bool written = false;
  // Starts false and turns true only when the callback comes without an error.
  tag->writeNDEF(link("https://murvi.example/written"), [&](auto error) { written = !error; });
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(written);
  writer->invalidate();
  RunLoop::main().runUntilIdle();

  // Looks at the stored tag before the second session, so a failure here points at the write and a
  // later one at the read.
  EXPECT_EQ(VirtualTagStore::load(stored.identifierHex())->ndef,
            link("https://murvi.example/written").data());
  // connectFirst takes the front of the list, which would otherwise still be the tag object of the
  // ended session.
  spy->detected.clear();
  auto reader = begin();
  NFCField::shared().holdTag(stored.identifierHex());
  RunLoop::main().runUntilIdle();
  auto again = connectFirst(*reader);
  std::optional<NFCNDEFMessage> read;
  again->readNDEF([&](auto message, auto) { read = message; });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(read, link("https://murvi.example/written"));
}

TEST_F(NFCFieldTest, WritesAreRefusedByLockedFullOrMissingTags) {
  auto message = link("https://murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  struct Case {
    const char* what;
    NFCNDEFStatus status;
    std::size_t capacity;
    bool removeFile;
    // nullopt means that the write must succeed.
    std::optional<NFCReaderError::Code> expected;
  };
  // The first two cases pin the size limit: a capacity equal to message.length() is accepted, one
  // byte less is refused. The last two have 500 bytes, so that size is not what refuses them.
  const Case cases[] = {
      {"fits exactly", NFCNDEFStatus::readWrite, message.length(), false, std::nullopt},
      {"one byte short", NFCNDEFStatus::readWrite, message.length() - 1, false,
       NFCReaderError::ndefReaderSessionErrorTagSizeTooSmall},
      {"read-only", NFCNDEFStatus::readOnly, 500, false,
       NFCReaderError::ndefReaderSessionErrorTagNotWritable},
      {"left the field", NFCNDEFStatus::readWrite, 500, true,
       NFCReaderError::readerTransceiveErrorTagConnectionLost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spy->detected.clear();
    auto stored = VirtualTagStore::create(NFCTagKind::miFare, c.capacity, {}, c.status);
    auto session = begin();
    NFCField::shared().holdTag(stored.identifierHex());
    RunLoop::main().runUntilIdle();
    auto tag = connectFirst(*session);
    // Removal comes after the connect has succeeded, so the error must come from the write finding
    // the stored tag gone.
    if (c.removeFile) VirtualTagStore::remove(stored.identifierHex());
    // Seeded with a code that no case expects, so a completion that never runs fails every case,
    // the successful one included.
    std::optional<NFCReaderError> result{
        NFCReaderError::make(NFCReaderError::readerErrorUnsupportedFeature)};
    tag->writeNDEF(message, [&](auto error) { result = error; });
    RunLoop::main().runUntilIdle();
    // Reduces the error to its code, keeping nullopt for success, so the text of the error plays
    // no part.
    EXPECT_EQ(result ? std::optional(result->code) : std::nullopt, c.expected);
    session->invalidate();
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(NFCFieldTest, OnlyPolledKindsAreDetected) {
  auto felica = VirtualTagStore::create(NFCTagKind::feliCa);
  auto card = VirtualTagStore::create(NFCTagKind::iso7816);
  begin();
  // The default polling covers ISO 14443 and 15693 but not FeliCa, so a hold of this tag alone
  // finds no taker and returns false.
  EXPECT_FALSE(NFCField::shared().holdTag(felica.identifierHex()));
  // One matching tag is enough for true, yet only the matching one is passed on: two are held and
  // one is detected.
  EXPECT_TRUE(NFCField::shared().hold(
      {std::make_shared<VirtualNFCTag>(felica), std::make_shared<VirtualNFCTag>(card)}));
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(spy->detected.size(), 1u);
  EXPECT_EQ(spy->detected[0]->kind(), NFCTagKind::iso7816);
}

TEST_F(NFCFieldTest, EverySessionEndReachesTheDelegateWithItsCode) {
  // The app's own end, with and without a message.
  auto session = begin();
  // Both ends are requested before the loop runs, and still just one invalidation may arrive. The
  // message goes to the host as errorMessage, while the delegate gets the same code as for a
  // user's cancel.
  session->invalidate("Unsupported tag type");
  session->invalidate();  // a second end does nothing
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(spy->invalidations.size(), 1u);
  EXPECT_EQ(spy->invalidations[0].code, NFCReaderError::readerSessionInvalidationErrorUserCanceled);
  EXPECT_EQ(hostRequests.back(), (Json{{"action", "end"},
                                       {"alertMessage", "Hold it near"},
                                       {"errorMessage", "Unsupported tag type"}}));
  EXPECT_EQ(NFCField::shared().currentSession(), nullptr);
  // With no current session even a kind that the default polling accepts is turned down.
  EXPECT_FALSE(NFCField::shared().hold(
      {std::make_shared<VirtualNFCTag>(VirtualTagStore::create(NFCTagKind::miFare))}));

  // The user's cancel.
  begin();
  NFCField::shared().cancel();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(spy->invalidations.back().localizedDescription, "Session invalidated by user");

  // The time-out, sixty seconds after the begin on the device clock.
  begin();
  // After 59 seconds the count is still 2, from the app's end and the cancel; the sixtieth second
  // brings the third.
  foundation::Clock::advance(59);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(spy->invalidations.size(), 2u);
  foundation::Clock::advance(1);
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(spy->invalidations.size(), 3u);
  EXPECT_EQ(spy->invalidations.back().code,
            NFCReaderError::readerSessionInvalidationErrorSessionTimeout);

  // A device without a reader ends the session at its begin, without telling the host.
  NFCField::shared().setReadingAvailable(false);
  // Taken before the begin, so the last check shows that the host heard nothing although the
  // delegate did.
  auto requests = hostRequests.size();
  begin();
  EXPECT_EQ(spy->invalidations.back().code, NFCReaderError::readerErrorUnsupportedFeature);
  EXPECT_EQ(hostRequests.size(), requests);
}

TEST_F(NFCFieldTest, TagsOfAnEndedSessionRefuseOperations) {
  auto stored = VirtualTagStore::create(NFCTagKind::miFare);
  auto session = begin();
  NFCField::shared().holdTag(stored.identifierHex());
  RunLoop::main().runUntilIdle();
  // Taken straight from the spy because connectFirst would connect it, and the first read needs an
  // unconnected tag.
  auto tag = spy->detected.front();

  std::optional<NFCReaderError> error;
  tag->readNDEF([&](auto, auto e) { error = e; });  // not connected yet
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(error->code, NFCReaderError::readerTransceiveErrorTagNotConnected);

  session->invalidate();
  // No loop run separates the end from this connect, and it must still report the ended session.
  // The variable holds a different code from the read, so the check also proves that this
  // completion ran.
  session->connect(tag, [&](auto e) { error = e; });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(error->code, NFCReaderError::readerTransceiveErrorSessionInvalidated);
}

TEST_F(NFCFieldTest, TheHostsUnknownTagIsStoredSoThatWritesLast) {
  begin();
  auto ndef = link("https://murvi.example/x").data();
  // The identifier is given in lower case and looked up below in upper case; both must lead to the
  // same tag. An unknown seven-byte identifier becomes a miFare tag.
  EXPECT_TRUE(NFCField::shared().holdTag("04a1b2c3d4e5f6", ndef));
  auto stored = VirtualTagStore::load("04A1B2C3D4E5F6");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->kind, NFCTagKind::miFare);
  EXPECT_EQ(stored->ndef, ndef);
  // A session is open here, so these two are refused for their identifiers and not for want of a
  // session.
  EXPECT_FALSE(NFCField::shared().holdTag("not hex"));
  EXPECT_FALSE(NFCField::shared().holdTag(""));
}

TEST(VirtualTagStore, ListsReadableTagsAndSkipsOthers) {
  foundation::ScopedDeviceDirectory device;
  auto a = VirtualTagStore::create(NFCTagKind::miFare, 200, {0xD0, 0x00, 0x00});
  auto b = VirtualTagStore::create(NFCTagKind::iso15693);
  // Neither bad file may hide the good ones: the first has a number as its kind and no identifier,
  // the second names a kind that does not exist.
  foundation::writeFileAtomically(foundation::DeviceDirectory::tags() / "BROKEN.json",
                                  "{\"kind\": 3}");
  foundation::writeFileAtomically(foundation::DeviceDirectory::tags() / "0102.json",
                                  R"({"identifier":"0102","kind":"toaster"})");

  auto tags = VirtualTagStore::list();
  ASSERT_EQ(tags.size(), 2u);
  // The list comes back ordered by hexadecimal identifier, not by creation.
  EXPECT_EQ(tags, (a.identifierHex() < b.identifierHex() ? std::vector{a, b} : std::vector{b, a}));
  EXPECT_EQ(a.identifier.size(), 7u);
  EXPECT_EQ(a.identifier[0], 0x04);
  EXPECT_EQ(b.identifier.size(), 8u);
  EXPECT_EQ(b.identifier[0], 0xE0);

  auto onDisk = Json::parse(
      *foundation::readFile(foundation::DeviceDirectory::tags() / (a.identifierHex() + ".json")));
  // NDEF bytes are stored as Base64: D0 00 00 splits into the six-bit values 52, 0, 0, 0, which
  // are written "0AAA".
  EXPECT_EQ(onDisk.at("ndef"), "0AAA");
  EXPECT_EQ(onDisk.at("capacity"), 200);
  EXPECT_EQ(onDisk.at("kind"), "miFare");

  EXPECT_TRUE(VirtualTagStore::remove(a.identifierHex()));
  EXPECT_FALSE(VirtualTagStore::load(a.identifierHex()));
  // A name that is no hexadecimal identifier is answered with false.
  EXPECT_FALSE(VirtualTagStore::remove("../etc"));
}

}  // namespace
}  // namespace platform::nfc
