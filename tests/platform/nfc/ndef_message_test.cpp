#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "platform/nfc/nfc_ndef_message.h"

namespace platform::nfc {
namespace {

Data bytes(std::initializer_list<int> values) {
  Data out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Data text(const std::string& s) { return Data(s.begin(), s.end()); }

NFCNDEFPayload record(NFCTypeNameFormat tnf, std::string type, std::string payload,
                      std::string identifier = "") {
  return {tnf, text(type), text(identifier), text(payload)};
}

TEST(NDEFURIRecord, AbbreviatesWithTheLongestMatchingPrefix) {
  struct Case {
    std::string url;
    int code;
    std::string rest;
  };
  const Case cases[] = {
      {"https://murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F", 0x04,
       "murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
      {"https://www.murvi.example/", 0x02, "murvi.example/"},
      {"http://www.murvi.example", 0x01, "murvi.example"},
      {"http://murvi.example", 0x03, "murvi.example"},
      {"tel:+15551234", 0x05, "+15551234"},
      {"mailto:a@murvi.example", 0x06, "a@murvi.example"},
      {"ftp://anonymous:anonymous@host/x", 0x07, "host/x"},
      {"ftp://ftp.host/x", 0x08, "host/x"},
      {"ftp://host/x", 0x0D, "host/x"},
      {"urn:epc:id:sgtin:1", 0x1E, "sgtin:1"},
      {"urn:epc:raw:1", 0x21, "1"},
      {"urn:epc:other", 0x22, "other"},
      {"urn:nfc:sn:1", 0x23, "sn:1"},
      {"urn:isbn:1", 0x13, "isbn:1"},
      {"file:///tmp/a", 0x1D, "/tmp/a"},
      {"murvi://profile/1", 0x00, "murvi://profile/1"},
      // Prefixes match as written: an upper-case scheme is kept whole.
      {"HTTPS://murvi.example", 0x00, "HTTPS://murvi.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto uri = NFCNDEFPayload::wellKnownTypeURIPayload(c.url);
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->typeNameFormat, NFCTypeNameFormat::nfcWellKnown);
    EXPECT_EQ(uri->type, text("U"));
    Data expected{static_cast<std::uint8_t>(c.code)};
    auto rest = text(c.rest);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(uri->payload, expected);
    // And back.
    auto url = uri->wellKnownTypeURIPayload();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), c.url);
  }
}

// The URI identifier codes as the forum's URI record type definition assigns them (its table of
// abbreviations), written here from that table and not from the code's own list.
struct AssignedPrefix {
  std::uint8_t code;
  const char* prefix;
};
constexpr AssignedPrefix kAssignedPrefixes[] = {
    {0x00, ""},  // no prepending is done
    {0x01, "http://www."},
    {0x02, "https://www."},
    {0x03, "http://"},
    {0x04, "https://"},
    {0x05, "tel:"},
    {0x06, "mailto:"},
    {0x07, "ftp://anonymous:anonymous@"},
    {0x08, "ftp://ftp."},
    {0x09, "ftps://"},
    {0x0A, "sftp://"},
    {0x0B, "smb://"},
    {0x0C, "nfs://"},
    {0x0D, "ftp://"},
    {0x0E, "dav://"},
    {0x0F, "news:"},
    {0x10, "telnet://"},
    {0x11, "imap:"},
    {0x12, "rtsp://"},
    {0x13, "urn:"},
    {0x14, "pop:"},
    {0x15, "sip:"},
    {0x16, "sips:"},
    {0x17, "tftp:"},
    {0x18, "btspp://"},
    {0x19, "btl2cap://"},
    {0x1A, "btgoep://"},
    {0x1B, "tcpobex://"},
    {0x1C, "irdaobex://"},
    {0x1D, "file://"},
    {0x1E, "urn:epc:id:"},
    {0x1F, "urn:epc:tag:"},
    {0x20, "urn:epc:pat:"},
    {0x21, "urn:epc:raw:"},
    {0x22, "urn:epc:"},
    {0x23, "urn:nfc:"},
};

TEST(NDEFURIRecord, ExpandsEveryAssignedPrefixCode) {
  // 0x24 to 0xFF are reserved for future use.
  ASSERT_EQ(kLastURIPrefixCode, 0x23);
  ASSERT_EQ(std::size(kAssignedPrefixes), 0x24u);
  for (const auto& assigned : kAssignedPrefixes) {
    EXPECT_EQ(uriPrefix(assigned.code), assigned.prefix) << int(assigned.code);
  }
  EXPECT_EQ(uriPrefix(0x24), "");
  EXPECT_EQ(uriPrefix(0xFF), "");
}

TEST(NDEFURIRecord, ReadsUnassignedCodesAsNoPrefixAndRefusesWhatIsNoURL) {
  NFCNDEFPayload rfu{NFCTypeNameFormat::nfcWellKnown, text("U"), {}, bytes({0x24})};
  auto rest = text("https://murvi.example");
  rfu.payload.insert(rfu.payload.end(), rest.begin(), rest.end());
  EXPECT_EQ(rfu.wellKnownTypeURIPayload()->absoluteString(), "https://murvi.example");

  NFCNDEFPayload empty{NFCTypeNameFormat::nfcWellKnown, text("U"), {}, {}};
  EXPECT_FALSE(empty.wellKnownTypeURIPayload());
  NFCNDEFPayload spaced{
      NFCTypeNameFormat::nfcWellKnown, text("U"), {}, text("\x04murvi.example/a b")};
  EXPECT_FALSE(spaced.wellKnownTypeURIPayload());
  // The same bytes under another type or format are no URI record.
  auto uri = *NFCNDEFPayload::wellKnownTypeURIPayload("https://murvi.example");
  auto asText = uri;
  asText.type = text("T");
  EXPECT_FALSE(asText.wellKnownTypeURIPayload());
  auto asMedia = uri;
  asMedia.typeNameFormat = NFCTypeNameFormat::media;
  EXPECT_FALSE(asMedia.wellKnownTypeURIPayload());

  EXPECT_FALSE(NFCNDEFPayload::wellKnownTypeURIPayload(""));
  EXPECT_FALSE(NFCNDEFPayload::wellKnownTypeURIPayload("https://murvi.example/a b"));
}

TEST(NDEFTextRecord, CarriesLanguageAndTextBothWays) {
  auto record = NFCNDEFPayload::wellKnownTypeTextPayload("Hello", "en");
  EXPECT_EQ(record.payload, bytes({0x02, 'e', 'n', 'H', 'e', 'l', 'l', 'o'}));
  auto read = record.wellKnownTypeTextPayload();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first, "Hello");
  EXPECT_EQ(read->second, "en");
  NFCNDEFPayload truncated{NFCTypeNameFormat::nfcWellKnown, text("T"), {}, bytes({0x05, 'e'})};
  EXPECT_FALSE(truncated.wellKnownTypeTextPayload());
}

TEST(NDEFMessageEncoding, WritesTheForumLayout) {
  auto uri = *NFCNDEFPayload::wellKnownTypeURIPayload("https://m.example");
  // MB|ME|SR|TNF=1, type length 1, payload length 10, "U", 0x04 "m.example".
  EXPECT_EQ(NFCNDEFMessage{{uri}}.data(),
            bytes({0xD1, 0x01, 0x0A, 'U', 0x04, 'm', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e'}));

  // Two records, the second with an identifier: MB only on the first, ME|IL on the second.
  NFCNDEFMessage two{{record(NFCTypeNameFormat::media, "a/b", "x"),
                      record(NFCTypeNameFormat::nfcExternal, "d:t", "yz", "id")}};
  EXPECT_EQ(two.data(), bytes({0x92, 0x03, 0x01, 'a', '/', 'b', 'x',  //
                               0x5C, 0x03, 0x02, 0x02, 'd', ':', 't', 'i', 'd', 'y', 'z'}));
  EXPECT_EQ(two.length(), 18u);

  // No records: the one empty record of a blank formatted tag.
  EXPECT_EQ(NFCNDEFMessage{}.data(), bytes({0xD0, 0x00, 0x00}));
}

TEST(NDEFMessageEncoding, SwitchesToLongRecordsFromAPayloadOf256Bytes) {
  struct Case {
    std::size_t payload;
    std::size_t headerBytes;
    std::uint8_t flags;
  };
  for (auto c : {Case{255, 3, 0xD2}, Case{256, 6, 0xC2}, Case{70000, 6, 0xC2}}) {
    SCOPED_TRACE(c.payload);
    NFCNDEFMessage message{{{NFCTypeNameFormat::media, text("a"), {}, Data(c.payload, 0xAB)}}};
    auto data = message.data();
    EXPECT_EQ(data[0], c.flags);
    EXPECT_EQ(data.size(), c.headerBytes + 1 + c.payload);
    if (c.headerBytes == 6) {
      std::size_t length =
          (std::size_t(data[2]) << 24) | (data[3] << 16) | (data[4] << 8) | data[5];
      EXPECT_EQ(length, c.payload);
    }
    EXPECT_EQ(NFCNDEFMessage::fromData(data), message);
  }
}

TEST(NDEFMessageEncoding, RoundTripsEveryKindOfRecord) {
  NFCNDEFMessage message{{
      NFCNDEFPayload::wellKnownTypeTextPayload("Murvi", "en"),
      *NFCNDEFPayload::wellKnownTypeURIPayload("https://murvi.example/profile/A"),
      record(NFCTypeNameFormat::absoluteURI, "https://murvi.example/type", "p", "i"),
      record(NFCTypeNameFormat::unknown, "", "opaque"),
      {NFCTypeNameFormat::media, text("image/png"), {}, Data(300, 7)},
  }};
  EXPECT_EQ(NFCNDEFMessage::fromData(message.data()), message);
  EXPECT_EQ(NFCNDEFMessage::fromData(bytes({0xD0, 0x00, 0x00}))->records,
            std::vector<NFCNDEFPayload>{NFCNDEFPayload{}});
  EXPECT_THROW(NFCNDEFMessage{{record(NFCTypeNameFormat::media, std::string(256, 'a'), "")}}.data(),
               std::length_error);
}

TEST(NDEFMessageDecoding, JoinsChunkedRecords) {
  // First chunk (CF, type "a/b"), a middle chunk and the last chunk (TNF unchanged, no type).
  auto data = bytes({0xB2, 0x03, 0x02, 'a', '/', 'b', 'x', 'y',  //
                     0x36, 0x00, 0x01, 'z',                      //
                     0x56, 0x00, 0x02, '1', '2'});
  auto message = NFCNDEFMessage::fromData(data);
  ASSERT_TRUE(message);
  ASSERT_EQ(message->records.size(), 1u);
  EXPECT_EQ(message->records[0], record(NFCTypeNameFormat::media, "a/b", "xyz12"));
}

TEST(NDEFMessageDecoding, ReadsTheReservedFormatAsUnknown) {
  auto message = NFCNDEFMessage::fromData(bytes({0xD7, 0x00, 0x01, 'q'}));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->records[0].typeNameFormat, NFCTypeNameFormat::unknown);
}

TEST(NDEFMessageDecoding, RejectsMalformedInput) {
  struct Case {
    const char* what;
    Data data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"header only", bytes({0xD1})},
      {"no begin flag", bytes({0x51, 0x01, 0x01, 'U', 0x04})},
      {"no end flag", bytes({0x91, 0x01, 0x01, 'U', 0x04})},
      {"begin flag on a second record",
       bytes({0x91, 0x01, 0x01, 'U', 0x04, 0xD1, 0x01, 0x01, 'U', 0x04})},
      {"payload past the end", bytes({0xD1, 0x01, 0x05, 'U', 0x04})},
      {"type past the end", bytes({0xD1, 0x09, 0x00, 'U'})},
      {"long length past the end", bytes({0xC1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 'U'})},
      {"truncated long length", bytes({0xC1, 0x01, 0x00, 0x00})},
      {"identifier past the end", bytes({0xD9, 0x01, 0x00, 0x04, 'U', 'a'})},
      {"bytes after the end", bytes({0xD1, 0x01, 0x01, 'U', 0x04, 0x00})},
      {"empty record with a type", bytes({0xD0, 0x01, 0x00, 'U'})},
      {"empty record with a payload", bytes({0xD0, 0x00, 0x01, 0x00})},
      {"well-known record without a type", bytes({0xD1, 0x00, 0x01, 0x04})},
      {"unchanged record alone", bytes({0xD6, 0x00, 0x01, 'x'})},
      {"chunk with the end flag", bytes({0xF2, 0x01, 0x01, 'a', 'x'})},
      {"chunk sequence cut off", bytes({0xB2, 0x01, 0x01, 'a', 'x'})},
      {"middle chunk with a type", bytes({0xB2, 0x01, 0x01, 'a', 'x', 0x56, 0x01, 0x01, 'a', 'y'})},
      {"middle chunk of another format",
       bytes({0xB2, 0x01, 0x01, 'a', 'x', 0x52, 0x00, 0x01, 'y'})},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(NFCNDEFMessage::fromData(c.data)) << c.what;
  }
}

}  // namespace
}  // namespace platform::nfc
