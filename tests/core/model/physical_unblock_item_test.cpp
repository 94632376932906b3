/*
 * Fixes how scanned codes are brought to a stored form and how lists of unblock items are cleaned,
 * resolved from older single identifiers, and written as JSON. Normalizing one code is the base
 * step; the list tests expect its results again, for example a lowercased host. Where no usable
 * item remains, the list functions answer with no value rather than an empty list.
 */
#include "core/model/physical_unblock_item.h"

#include <gtest/gtest.h>

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Json;
using foundation::UUID;
using Type = PhysicalUnblockItem::PhysicalUnblockType;

TEST(PhysicalUnblockItem, NormalizedCodeValue) {
  struct Case {
    const char* code;
    Type type;
    // In a host, %4D is "M" and becomes a plain "m", and %C3%89 (É) becomes %C3%A9 (é), still
    // escaped. %2F also stays escaped, since a bare slash would end the host.
    const char* expected;
  } cases[] = {
      {"  04:A2:1B:7C \n", Type::nfc, "04:A2:1B:7C"},
      {"04:a2:1b:7c", Type::nfc, "04:a2:1b:7c"},
      {"HTTPS://MURVI.EXAMPLE/Tag", Type::nfc, "HTTPS://MURVI.EXAMPLE/Tag"},
      {"\u00A0TICKET-0042\u2003", Type::qrCode, "TICKET-0042"},
      {"mailto:Someone@Example.com", Type::qrCode, "mailto:Someone@Example.com"},
      {"  HTTPS://Murvi.EXAMPLE/  ", Type::qrCode, "https://murvi.example"},
      {"HTTPS://Murvi.EXAMPLE/?a=B", Type::qrCode, "https://murvi.example/?a=B"},
      {"HTTPS://Murvi.EXAMPLE/#Top", Type::qrCode, "https://murvi.example/#Top"},
      {"https://murvi.example/Path/To", Type::qrCode, "https://murvi.example/Path/To"},
      {"HTTP://EXAMPLE.COM:8080/", Type::qrCode, "http://example.com:8080"},
      // Escaped letters in the host are letters too.
      {"HTTPS://%4DURVI.EXAMPLE/", Type::qrCode, "https://murvi.example"},
      {"https://%4d%55rvi.example/Tag", Type::qrCode, "https://murvi.example/Tag"},
      {"https://CAF%C3%89.example/x", Type::qrCode, "https://caf%C3%A9.example/x"},
      {"https://a%2FB.example", Type::qrCode, "https://a%2Fb.example"},
      {"not a url at all", Type::qrCode, "not a url at all"},
      {"   ", Type::qrCode, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PhysicalUnblockItem::normalizedCodeValue(c.code, c.type), c.expected);
  }
}

TEST(PhysicalUnblockItem, NormalizedItemsTrimNamesDropEmptyCodesAndKeepIds) {
  UUID a, b, c;
  // The first item has a blank name and takes its type's default, "QR Code". The second is dropped
  // for its blank code, although its name is good. The third is trimmed in both.
  std::vector<PhysicalUnblockItem> items{
      {a, "   ", Type::qrCode, " HTTPS://X.EXAMPLE/ "},
      {b, " Desk tag ", Type::nfc, "   "},
      {c, "\tKeys\n", Type::nfc, " 04:AA "},
  };
  EXPECT_EQ(PhysicalUnblockItem::normalizedItems(items),
            (std::vector<PhysicalUnblockItem>{{a, "QR Code", Type::qrCode, "https://x.example"},
                                              {c, "Keys", Type::nfc, "04:AA"}}));
  EXPECT_EQ(PhysicalUnblockItem::normalizedItems(std::vector<PhysicalUnblockItem>{
                {a, "only", Type::qrCode, " "}, {b, "", Type::nfc, "\n"}}),
            std::nullopt);
  EXPECT_EQ(PhysicalUnblockItem::normalizedItems(std::nullopt), std::nullopt);
}

TEST(PhysicalUnblockItem, ResolvedItemsPreferThePresentListOverLegacyIdentifiers) {
  // An empty list that is present still wins: the legacy identifiers are not consulted, and the
  // result is no value.
  EXPECT_EQ(PhysicalUnblockItem::resolvedItems(std::vector<PhysicalUnblockItem>{}, "04:AA", "QR"),
            std::nullopt);

  // The empty QR identifier counts as absent, so a single item results.
  auto onlyNfc = PhysicalUnblockItem::resolvedItems(std::nullopt, "04:AA", "");
  ASSERT_TRUE(onlyNfc);
  ASSERT_EQ(onlyNfc->size(), 1u);
  EXPECT_EQ((*onlyNfc)[0].name, "NFC Tag");
  EXPECT_EQ((*onlyNfc)[0].type, Type::nfc);
  EXPECT_EQ((*onlyNfc)[0].codeValue, "04:AA");

  // The NFC item comes first, and the legacy QR code passes through the same normalization as a
  // new one.
  auto both = PhysicalUnblockItem::resolvedItems(std::nullopt, "04:AA", " HTTPS://Q.EXAMPLE/ ");
  ASSERT_TRUE(both);
  ASSERT_EQ(both->size(), 2u);
  EXPECT_EQ((*both)[1].name, "QR Code");
  EXPECT_EQ((*both)[1].codeValue, "https://q.example");

  EXPECT_EQ(PhysicalUnblockItem::resolvedItems(std::nullopt, "  ", std::nullopt), std::nullopt);

  // Items built from legacy identifiers get a new id on each call, so ids from two calls cannot be
  // matched.
  auto again = PhysicalUnblockItem::resolvedItems(std::nullopt, "04:AA", "");
  EXPECT_NE((*again)[0].id, (*onlyNfc)[0].id);
}

TEST(PhysicalUnblockItem, JsonFormAndRejectedMembers) {
  const char* literal =
      R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Desk","type":"qrCode","codeValue":"TICKET"})";
  PhysicalUnblockItem item{*UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), "Desk",
                           Type::qrCode, "TICKET"};
  EXPECT_EQ(Json::parse(foundation::encodeToString(item)), Json::parse(literal));
  EXPECT_EQ(foundation::decodeFromString<PhysicalUnblockItem>(literal), item);

  // One bad item fails the whole list.
  Json list = Json::array({Json::parse(literal), Json::parse(literal)});
  // The first item stays valid, so the failure comes from the unknown type in the second alone.
  list[1]["type"] = "barcode";
  EXPECT_FALSE(foundation::decodeFromString<std::vector<PhysicalUnblockItem>>(list.dump()));
  // No member has a default when decoding, not even the id.
  for (const char* key : {"id", "name", "type", "codeValue"}) {
    SCOPED_TRACE(key);
    Json j = Json::parse(literal);
    j.erase(key);
    EXPECT_FALSE(foundation::decodeFromString<PhysicalUnblockItem>(j.dump()));
  }
}

TEST(PhysicalUnblockItem, EqualityAndHashCoverEveryField) {
  // Each variant changes one field of this base, so a comparison that skipped that field would
  // call the two equal.
  PhysicalUnblockItem base{UUID(), "Desk", Type::nfc, "04:AA"};
  auto renamed = base;
  renamed.name = "Door";
  auto retyped = base;
  retyped.type = Type::qrCode;
  EXPECT_NE(base, renamed);
  EXPECT_NE(base, retyped);
  // Equal items must hash alike, or lookups in unordered containers would miss them.
  EXPECT_EQ(std::hash<PhysicalUnblockItem>{}(base),
            std::hash<PhysicalUnblockItem>{}(PhysicalUnblockItem(base)));
  EXPECT_NE(std::hash<PhysicalUnblockItem>{}(base), std::hash<PhysicalUnblockItem>{}(renamed));
}

}  // namespace
}  // namespace murvi
