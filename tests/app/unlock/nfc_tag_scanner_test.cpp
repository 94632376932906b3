// The NFC reader on the device's reader sessions: identifiers, the one-link rule, tag kinds,
// and how session ends reach the callbacks.
#include "app/unlock/nfc_tag_scanner.h"

#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::nfc;

// results and errors hold what each callback received, while order records the sequence across
// both, which the two separate vectors cannot show.
struct NFCTagScannerTest : UnlockFixture {
  NFCTagScanner scanner;
  std::vector<NFCResult> results;
  std::vector<std::string> errors;
  std::vector<std::string> order;

  NFCTagScannerTest() {
    scanner.onTagScanned = [this](const NFCResult& r) {
      results.push_back(r);
      order.push_back("result");
    };
    scanner.onError = [this](const std::string& e) {
      errors.push_back(e);
      order.push_back("error");
    };
  }

  // Runs one scan against one tag. The drain opens the session before the tag is held, and the
  // result is present once hold returns. Only results is cleared, so errors and order keep growing
  // over repeated calls. An empty return means the result callback did not run.
  std::optional<NFCResult> readTag(const VirtualTag& tag, const std::string& name = "Deep Work") {
    results.clear();
    scanner.scan(name);
    drain();
    hold(tag);
    return results.empty() ? std::nullopt : std::optional(results.back());
  }
};

TEST_F(NFCTagScannerTest, ReadsTheIdentifierAsUpperCaseHexAndTheOneProfileLink) {
  // Bytes 00, 0F and FF must give "000FFF": two digits for each byte, leading zeros included.
  // Dropping them would let different tags share an identifier.
  VirtualTag zeros{{0x00, 0x0F, 0xFF}, NFCTagKind::miFare, NFCNDEFStatus::readWrite, 137, {}};
  VirtualTagStore::save(zeros);
  auto blank = readTag(zeros);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->id, "000FFF");
  EXPECT_EQ(blank->url, std::nullopt);
  EXPECT_EQ(blank->DateScanned, platform::foundation::Date(757850400));

  struct Case {
    const char* what;
    NFCTagKind kind;
    std::vector<std::string> links;
    std::optional<std::string> expected;
  };
  const std::string other = "https://murvi.example/profile/A";
  const Case cases[] = {
      {"one profile link", NFCTagKind::miFare, {kProfileLink}, kProfileLink},
      {"one profile link on a vicinity tag", NFCTagKind::iso15693, {kProfileLink}, kProfileLink},
      {"the link twice", NFCTagKind::miFare, {kProfileLink, kProfileLink}, std::nullopt},
      {"two different profile links", NFCTagKind::miFare, {kProfileLink, other}, std::nullopt},
      {"plain http", NFCTagKind::miFare, {"http://murvi.example/profile/A"}, std::nullopt},
      {"another host", NFCTagKind::miFare, {"https://elsewhere.example/profile/A"}, std::nullopt},
      {"a further label in front",
       NFCTagKind::miFare,
       {"https://www.murvi.example/profile/A"},
       std::nullopt},
      {"host in capitals", NFCTagKind::miFare, {"https://MURVI.example/profile/A"}, std::nullopt},
      {"a foreign link beside the profile link",
       NFCTagKind::miFare,
       {"https://elsewhere.example/", other},
       other},
      {"a card that is never read for links", NFCTagKind::iso7816, {kProfileLink}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tag = makeTag(c.kind, c.links);
    auto result = readTag(tag);
    ASSERT_TRUE(result);
    // The identifier is delivered in every row, including those where the links are rejected, so a
    // caller can fall back on it.
    EXPECT_EQ(result->id, tag.identifierHex());
    EXPECT_EQ(result->url, c.expected);
  }
}

// The message has two records but one URI. Counting records instead of links would reject this
// tag.
TEST_F(NFCTagScannerTest, TextRecordsDoNotCountAgainstTheOneLinkRule) {
  NFCNDEFMessage message{{NFCNDEFPayload::wellKnownTypeTextPayload("Desk tag", "en"),
                          *NFCNDEFPayload::wellKnownTypeURIPayload(kProfileLink)}};
  auto tag = VirtualTagStore::create(NFCTagKind::miFare, std::nullopt, message.data());
  EXPECT_EQ(readTag(tag)->url, kProfileLink);
}

TEST_F(NFCTagScannerTest, AnUnreadableMessageStillYieldsTheIdentifier) {
  auto blank = makeTag(NFCTagKind::iso15693);
  // The capture covers just the read, and the full text is compared below, so any further line
  // printed to stderr during the scan fails the test.
  testing::internal::CaptureStderr();
  auto result = readTag(blank);
  std::string console = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->url, std::nullopt);
  EXPECT_EQ(console,
            "⚠️ ISO15693 NDEF read failed (non-critical): NDEF tag does not contain any NDEF "
            "message. using tag id: " +
                blank.identifierHex() + "\n");
}

TEST_F(NFCTagScannerTest, OnlyTheFirstOfTwoTagsIsRead) {
  auto first = makeTag(NFCTagKind::miFare, {kProfileLink});
  auto second = makeTag(NFCTagKind::miFare);
  scanner.scan("Deep Work");
  drain();
  // Both tags are passed in a single call so that the session detects them together. The first one
  // carries the link, and the second must not produce a result of its own.
  NFCField::shared().hold(
      {std::make_shared<VirtualNFCTag>(first), std::make_shared<VirtualNFCTag>(second)});
  drain();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].id, first.identifierHex());
}

TEST_F(NFCTagScannerTest, TheAlertNamesTheProfileAndASuccessEndsTheSession) {
  // The profile name is appended as it is, so an empty name leaves the alert ending in a space.
  scanner.scan("");
  drain();
  EXPECT_EQ(
      nfcRequests.at(0),
      (platform::foundation::Json{
          {"action", "begin"}, {"alertMessage", "Hold your iPhone near an NFC tag to trigger "}}));
  hold(makeTag(NFCTagKind::miFare));
  // The result first, then the end of the session the reader itself closed.
  EXPECT_EQ(order, (std::vector<std::string>{"result", "error"}));
  // The reader closing its own session reaches the error callback with the same text as a user's
  // cancel. Callers must therefore not take this message after a result as a failed scan.
  EXPECT_EQ(errors, std::vector<std::string>{"Session invalidated by user"});
  // The closing request carries no error text, so the system sheet ends as a success.
  EXPECT_FALSE(nfcRequests.back().contains("errorMessage"));
}

TEST_F(NFCTagScannerTest, FailuresReachOnlyTheErrorCallback) {
  // No reader: at once, on the caller's stack.
  NFCField::shared().setReadingAvailable(false);
  // There is no drain after this call, so the test passes only if the error is raised
  // synchronously and no session object is created.
  scanner.scan("Deep Work");
  EXPECT_EQ(errors, std::vector<std::string>{"NFC scanning not available on this device"});
  EXPECT_EQ(scanner.nfcSession, nullptr);
  NFCField::shared().setReadingAvailable(true);

  // The user's cancel.
  errors.clear();
  scanner.scan("Deep Work");
  drain();
  NFCField::shared().cancel();
  drain();
  EXPECT_EQ(errors, std::vector<std::string>{"Session invalidated by user"});

  // A tag of a kind the reader does not handle ends the session.
  errors.clear();
  scanner.scan("Deep Work");
  drain();
  hold(makeTag(NFCTagKind::other, {kProfileLink}));
  // The reason is read from the session, which the scanner still points to after it has ended.
  EXPECT_EQ(scanner.nfcSession->invalidationMessage(), "Unsupported tag type");

  // A tag that leaves the field before the connection.
  auto gone = makeTag(NFCTagKind::miFare);
  scanner.scan("Deep Work");
  drain();
  // The tag is removed from the store once the session is open, but the local copy can still be
  // held to the field. It is therefore detected and then fails to connect.
  VirtualTagStore::remove(gone.identifierHex());
  NFCField::shared().hold({std::make_shared<VirtualNFCTag>(gone)});
  drain();
  EXPECT_EQ(scanner.nfcSession->invalidationMessage(), "Connection error: Tag connection lost");
  EXPECT_TRUE(results.empty());
  // Counted from the last clear: one error for the unsupported tag and one for the lost
  // connection.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(NFCTagScannerTest, ASecondScanReplacesTheSessionWithoutEndingTheFirst) {
  scanner.scan("A");
  drain();
  // The scanner drops its pointer on the next scan, so this copy is what keeps the first session
  // reachable for the checks below.
  auto first = scanner.nfcSession;
  scanner.scan("B");
  drain();
  EXPECT_NE(scanner.nfcSession, first);
  EXPECT_FALSE(first->isInvalidated());
  EXPECT_EQ(scanner.nfcSession->alertMessage(), "Hold your iPhone near an NFC tag to trigger B");
}

TEST_F(NFCTagScannerTest, TheInstalledFactoryMakesDeviceReaders) {
  NFCTagScanner::install();
  auto made = NFCScannerUtil::make();
  EXPECT_NE(dynamic_cast<NFCTagScanner*>(made.get()), nullptr);
  // Resets the static factory, so later tests do not receive device readers.
  NFCScannerUtil::setFactory(nullptr);
}

}  // namespace
}  // namespace murvi
