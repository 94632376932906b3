/*
 * Takes profiles that still hold a single NFC or QR identifier and checks that migration turns
 * these into entries of the unblock item list, and does so once. Each row gets a fresh device
 * directory and store, saves a profile in the old form, then migrates twice while counting saves.
 * The outcome is read back through a second container, so the checks see what reached the store
 * and not the objects still in memory.
 */
#include "core/strategies/physical_unblock_migration_helper.h"

#include <gtest/gtest.h>

#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using Type = PhysicalUnblockItem::PhysicalUnblockType;

// An absent item list and an empty one are different states here. Both give an empty
// expectedItems, so expectListAbsent tells them apart.
struct Case {
  const char* name;
  std::optional<std::string> nfc, qr;
  std::optional<std::vector<PhysicalUnblockItem>> items;
  bool changes;
  std::vector<std::pair<Type, std::string>> expectedItems;  // type and code, in order
  bool expectListAbsent = false;
};

TEST(PhysicalUnblockMigrationHelper, TurnsLegacyIdentifiersIntoItemsOnce) {
  // Surrounding blanks are trimmed, so " 04:AA " becomes the code "04:AA". A list that is present,
  // even an empty one, is kept as it is, and the old identifier is cleared without becoming an
  // item.
  const std::vector<Case> cases = {
      {"only an NFC tag", " 04:AA ", std::nullopt, std::nullopt, true, {{Type::nfc, "04:AA"}}},
      {"both, NFC first",
       "04:AA",
       "https://example.com/q",
       std::nullopt,
       true,
       {{Type::nfc, "04:AA"}, {Type::qrCode, "https://example.com/q"}}},
      {"a present empty list wins",
       std::nullopt,
       "QR-1",
       std::vector<PhysicalUnblockItem>{},
       true,
       {}},
      {"empty identifiers are left alone", "", "", std::nullopt, false, {}, true},
      {"blank identifiers are left alone", "  ", std::nullopt, std::nullopt, false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::ScopedDeviceDirectory device;
    foundation::ScopedFrozenClock clock{foundation::Date(757850400)};
    auto container = openModelContainer();
    auto& context = container->mainContext();
    BlockedProfiles::Parameters in;
    in.name = "P";
    in.blockingStrategyId = "NFCBlockingStrategy";
    auto profile = BlockedProfiles::create(in);
    profile->setPhysicalUnblockNFCTagId(c.nfc);
    profile->setPhysicalUnblockQRCodeId(c.qr);
    profile->setPhysicalUnblockItems(c.items);
    context.insert(profile);
    context.save();

    int saves = 0;
    // Registered after the setup has saved, so the counter sees only what the migration does.
    auto connection = platform::data::ModelContext::observeDidSave([&](auto&) { ++saves; });
    PhysicalUnblockMigrationHelper::migrate(context);
    EXPECT_EQ(saves, c.changes ? 1 : 0);
    PhysicalUnblockMigrationHelper::migrate(context);
    // The total must stay at 1 for a changed profile, so the second run may not save even when
    // there is nothing to convert.
    EXPECT_EQ(saves, c.changes ? 1 : 0) << "a second run changes nothing";

    auto stored = openModelContainer();
    auto reread = BlockedProfiles::fetchProfiles(stored->mainContext()).front();
    auto snapshots = SharedData::profileSnapshots();
    if (!c.changes) {
      // Blank identifiers must come back exactly as written: "  " stays two spaces and is not
      // turned into an absent value.
      EXPECT_EQ(reread->physicalUnblockNFCTagId(), c.nfc);
      EXPECT_EQ(reread->physicalUnblockQRCodeId(), c.qr);
      EXPECT_TRUE(snapshots.empty()) << "no snapshot is published";
    } else {
      EXPECT_EQ(reread->physicalUnblockNFCTagId(), std::nullopt);
      EXPECT_EQ(reread->physicalUnblockQRCodeId(), std::nullopt);
      ASSERT_EQ(snapshots.count(profile->id().uuidString()), 1u);
      // Compared with the profile read back from the store, so the published snapshot has to
      // include the new items and the cleared identifiers.
      EXPECT_EQ(snapshots.at(profile->id().uuidString()), reread->snapshot());
    }
    auto items = reread->physicalUnblockItems();
    if (c.expectListAbsent) {
      EXPECT_EQ(items, std::nullopt);
      continue;
    }
    // The list is dereferenced below, so an absent one has to end the test here.
    ASSERT_TRUE(items);
    std::vector<std::pair<Type, std::string>> got;
    for (const auto& i : *items) got.emplace_back(i.type, i.codeValue);
    EXPECT_EQ(got, c.expectedItems);
    if (!items->empty()) {
      // The first item is named after its kind. NFC comes first when both identifiers exist, so
      // the NFC field alone decides which name to expect.
      EXPECT_EQ(items->front().name, c.nfc ? "NFC Tag" : "QR Code");
    }
    foundation::RunLoop::main().reset();
  }
}

}  // namespace
}  // namespace murvi
