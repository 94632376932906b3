// The virtual tags beside the phone: what a write refuses, and how a tag reads to people.

#include "device/tag_shelf.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/nfc/nfc_ndef_message.h"

namespace murvi::device {
namespace {

namespace nfc = platform::nfc;

// The tags are saved straight to the store, past writeURL, so that each has one property that
// makes a write fail. Comparing the whole store at the end shows that a refusal changes nothing.
TEST(TagShelfTest, AWriteRefusesReadOnlyFullAndForeignTagsAndLeavesThemAsTheyWere) {
  platform::foundation::ScopedDeviceDirectory device;
  nfc::VirtualTag readOnly;
  readOnly.identifier = {0x04, 0x01};
  readOnly.status = nfc::NFCNDEFStatus::readOnly;
  nfc::VirtualTag small;
  small.identifier = {0x04, 0x02};
  small.capacity = 16;
  nfc::VirtualTag noNdef;
  noNdef.identifier = {0x04, 0x03};
  noNdef.kind = nfc::NFCTagKind::iso7816;
  noNdef.status = nfc::NFCNDEFStatus::notSupported;
  for (const auto& tag : {readOnly, small, noNdef}) nfc::VirtualTagStore::save(tag);

  struct Case {
    std::optional<std::string> identifier;
    std::string url;
    std::string error;
  };
  const Case cases[] = {
      {"0401", "https://murvi.example/profile/A", "Tag 0401 is read-only."},
      {"0402", "https://murvi.example/profile/A", "The link needs 28 bytes; tag 0402 holds 16."},
      {"0403", "https://murvi.example/profile/A", "Tag 0403 does not take NDEF messages."},
      {std::nullopt, "https://murvi.example/" + std::string(130, 'a'),
       "The link needs 149 bytes; a new tag holds 137."},
      {std::nullopt, "profile/A", "Not a link: \"profile/A\"."},
      {"0404", "https://murvi.example/a b", "Not a link: \"https://murvi.example/a b\"."},
  };
  for (const auto& c : cases) {
    auto result = TagShelf::writeURL(c.identifier, c.url);
    EXPECT_FALSE(result.tag) << c.url;
    EXPECT_EQ(result.error, c.error) << c.url;
  }
  auto stored = nfc::VirtualTagStore::list();
  // Tags are compared whole, and in order. Neither the unknown tag 0404 nor the writes without an
  // identifier added one.
  EXPECT_EQ(stored, (std::vector<nfc::VirtualTag>{readOnly, small, noNdef}))
      << "nothing written, no tag made";
}

TEST(TagShelfTest, AWrittenTagReadsBackAsItsLinkAndOtherContentsAreNamed) {
  platform::foundation::ScopedDeviceDirectory device;
  auto written = TagShelf::writeURL(std::nullopt, "https://murvi.example/profile/A");
  ASSERT_TRUE(written.tag) << written.error;
  EXPECT_EQ(written.tag->identifier.size(), 7u);
  // What writeURL returns equals what the store holds, so the caller need not load the tag again.
  EXPECT_EQ(nfc::VirtualTagStore::load(written.tag->identifierHex()), written.tag);

  // Two records, neither of them a link, so the description falls back to their count.
  nfc::VirtualTag text = TagShelf::createBlank();
  text.ndef = nfc::NFCNDEFMessage{{nfc::NFCNDEFPayload::wellKnownTypeTextPayload("hi", "en"),
                                   nfc::NFCNDEFPayload::wellKnownTypeTextPayload("yo", "en")}}
                  .data();
  nfc::VirtualTag formatted = TagShelf::createBlank();
  // An encoded message with no records, unlike a fresh tag that was never written; both read as
  // "blank".
  formatted.ndef = nfc::NFCNDEFMessage{}.data();
  nfc::VirtualTag broken = TagShelf::createBlank();
  // Bytes that do not parse as a message: describe has to name them "unreadable" instead of
  // failing.
  broken.ndef = {0xFF, 0x00};

  struct Case {
    nfc::VirtualTag tag;
    std::string content;
  };
  const Case cases[] = {
      {*written.tag, "https://murvi.example/profile/A"},
      {TagShelf::createBlank(), "blank"},
      {formatted, "blank"},
      {text, "2 records"},
      {broken, "unreadable"},
  };
  for (const auto& c : cases) {
    auto described = TagShelf::describe(c.tag);
    EXPECT_EQ(described["content"], c.content);
    EXPECT_EQ(described["identifier"], c.tag.identifierHex());
  }
}

}  // namespace
}  // namespace murvi::device
