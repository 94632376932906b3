// Writing a profile link onto a tag: the round trip through the device's tags, the refusals in
// the reader sheet, and what stays in errorMessage.
#include "app/unlock/nfc_writer.h"

#include "app/unlock/nfc_tag_scanner.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::nfc;

// One writer serves a whole test, so repeated writes also check that a finished attempt leaves
// nothing behind that blocks the next.
struct NFCWriterTest : UnlockFixture {
  NFCWriter writer;

  // Writes the profile link to `tag` and returns the message the sheet closed with.
  std::optional<std::string> writeTo(const VirtualTag& tag, const std::string& url = kProfileLink) {
    writer.writeURL(url);
    drain();
    hold(tag);
    drain();
    // The session stays reachable after it has closed. No message means the sheet closed without
    // an error, which is how a successful write ends.
    return writer.tagSession->invalidationMessage();
  }
};

TEST_F(NFCWriterTest, AWrittenLinkIsReadBackAsTheTagsCode) {
  auto tag = makeTag(NFCTagKind::miFare);
  EXPECT_EQ(writeTo(tag), std::nullopt);
  EXPECT_FALSE(writer.isScanning);
  EXPECT_EQ(writer.errorMessage, std::nullopt);
  EXPECT_EQ(nfcRequests.at(0)["alertMessage"],
            "Hold your iPhone near an NFC tag to write the profile.");
  // Success is shown by changing the sheet's alert text just before it closes, not through the
  // invalidation message, which stays empty.
  EXPECT_EQ(nfcRequests.back()["alertMessage"], "✓ Successfully wrote profile to tag");

  // Exactly one URI record on the tag.
  auto stored = NFCNDEFMessage::fromData(VirtualTagStore::load(tag.identifierHex())->ndef);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->records.size(), 1u);
  EXPECT_EQ(stored->records[0].wellKnownTypeURIPayload()->absoluteString(), kProfileLink);

  // A separate reader scans the written tag, so the link has to satisfy the reader's own link rule
  // and not merely be stored. code() then prefers the link to the identifier.
  NFCTagScanner scanner;
  std::optional<NFCResult> read;
  scanner.onTagScanned = [&](const NFCResult& r) { read = r; };
  scanner.scan("Deep Work");
  drain();
  hold(tag);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->url, kProfileLink);
  EXPECT_EQ(read->code(), kProfileLink);
}

TEST_F(NFCWriterTest, TagsThatCannotTakeTheLinkAreRefusedInTheSheet) {
  NFCNDEFMessage message{{*NFCNDEFPayload::wellKnownTypeURIPayload(kProfileLink)}};
  // The capacity limit is measured against the whole encoded message, not the link's own length. A
  // capacity of 63 accepts it, and 62 is refused with "63 > 62 bytes".
  const std::size_t length = message.length();
  struct Case {
    const char* what;
    NFCTagKind kind;
    std::size_t capacity;
    NFCNDEFStatus status;
    std::optional<std::string> sheet;
  };
  const Case cases[] = {
      {"exactly as long as the capacity", NFCTagKind::miFare, length, NFCNDEFStatus::readWrite,
       std::nullopt},
      {"one byte too long", NFCTagKind::miFare, length - 1, NFCNDEFStatus::readWrite,
       "URL too long for this tag (" + std::to_string(length) + " > " + std::to_string(length - 1) +
           " bytes)"},
      {"locked", NFCTagKind::iso15693, 500, NFCNDEFStatus::readOnly,
       "This tag is locked and cannot be modified."},
      {"proprietary", NFCTagKind::miFare, 500, NFCNDEFStatus::notSupported,
       "This tag uses a proprietary format. Use a blank NFC tag instead."},
      {"a card", NFCTagKind::iso7816, 500, NFCNDEFStatus::readWrite,
       "This type of card cannot be written to."},
      {"an unknown kind", NFCTagKind::other, 500, NFCNDEFStatus::readWrite, "Unsupported tag type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tag = makeTag(c.kind, {}, c.capacity, c.status);
    EXPECT_EQ(writeTo(tag), c.sheet);
    // Each tag starts without links, so stored content afterwards can only come from this write. A
    // refused tag must be left untouched.
    bool written = !VirtualTagStore::load(tag.identifierHex())->ndef.empty();
    EXPECT_EQ(written, !c.sheet.has_value());
    EXPECT_FALSE(writer.isScanning);
    // The writer's own ends are cancels: errorMessage keeps what it had.
    EXPECT_EQ(writer.errorMessage, std::nullopt);
  }
  // Header, type length, payload length, "U", the prefix code and the 58 bytes after "https://".
  EXPECT_EQ(length, 63u);
}

TEST_F(NFCWriterTest, ConnectionAndStatusFailuresHaveTheirOwnTexts) {
  auto gone = makeTag(NFCTagKind::miFare);
  writer.writeURL(kProfileLink);
  drain();
  // Removing the stored tag after the session has opened makes detection succeed and the
  // connection fail.
  VirtualTagStore::remove(gone.identifierHex());
  NFCField::shared().hold({std::make_shared<VirtualNFCTag>(gone)});
  drain();
  EXPECT_EQ(writer.tagSession->invalidationMessage(),
            "Connection error. Please hold tag steady and try again.");

  // An empty detection, as the session may report it.
  writer.writeURL(kProfileLink);
  drain();
  // Calls the delegate method directly, because holding a tag to the field would give a detection
  // that is not empty. The drain before it has opened the session.
  writer.tagReaderSessionDidDetect(*writer.tagSession, {});
  drain();
  EXPECT_EQ(writer.tagSession->invalidationMessage(), "No tag found");
}

TEST_F(NFCWriterTest, RefusesBeforeOpeningASession) {
  // Both refusals happen before a session exists, so they are readable straight after the call,
  // and the second text replaces the first.
  writer.writeURL("");
  EXPECT_EQ(writer.errorMessage, "Invalid URL format");
  EXPECT_EQ(writer.tagSession, nullptr);
  EXPECT_FALSE(writer.isScanning);

  NFCField::shared().setReadingAvailable(false);
  writer.writeURL(kProfileLink);
  EXPECT_EQ(writer.errorMessage, "NFC writing not available on this device");
  EXPECT_FALSE(writer.isScanning);
  // Holds for both attempts together: no reader sheet was requested for the bad link or for the
  // unavailable reader.
  EXPECT_TRUE(nfcRequests.empty());
}

TEST_F(NFCWriterTest, ACancelKeepsTheLastErrorAndATimeOutReplacesIt) {
  // An earlier text is put in place so that the test can tell "left alone" from "cleared" once the
  // user cancels.
  writer.errorMessage = "earlier";
  writer.writeURL(kProfileLink);
  // The flag is raised by writeURL itself, before the session has had a chance to open.
  EXPECT_TRUE(writer.isScanning);
  drain();
  NFCField::shared().cancel();
  drain();
  EXPECT_FALSE(writer.isScanning);
  EXPECT_EQ(writer.errorMessage, "earlier");

  writer.writeURL(kProfileLink);
  drain();
  // Moving the test clock on by 60 seconds is enough to end the session. The drain then delivers
  // the end, which unlike a cancel is stored as an error.
  platform::foundation::Clock::advance(60);
  drain();
  EXPECT_EQ(writer.errorMessage, "Session timed out. Please try again.");
  EXPECT_FALSE(writer.isScanning);
}

TEST_F(NFCWriterTest, ASecondWriteReplacesTheSessionAndTheLink) {
  writer.writeURL(kProfileLink);
  drain();
  auto first = writer.tagSession;
  writer.writeURL("https://murvi.example/profile/A");
  drain();
  EXPECT_NE(writer.tagSession, first);
  // The first session is left open, not closed. The link is kept in the writer and not per
  // session, so the second call replaces what will be written.
  EXPECT_FALSE(first->isInvalidated());
  EXPECT_EQ(writer.urlToWrite, "https://murvi.example/profile/A");
  // The newer session takes the tag and writes the newer link.
  auto tag = makeTag(NFCTagKind::miFare);
  hold(tag);
  drain();
  auto stored = NFCNDEFMessage::fromData(VirtualTagStore::load(tag.identifierHex())->ndef);
  EXPECT_EQ(stored->records[0].wellKnownTypeURIPayload()->absoluteString(),
            "https://murvi.example/profile/A");
}

}  // namespace
}  // namespace murvi
