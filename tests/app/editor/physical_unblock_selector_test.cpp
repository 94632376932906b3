// Registering physical unlock items: codes read from the NFC field and the camera, refused
// when empty or already listed for the kind, named by kind and number, renamed and deleted.
#include <gtest/gtest.h>

#include "app/editor/blocked_profile_physical_unblock_selector.h"
#include "app/editor/blocked_profile_selection_fields.h"
#include "app/unlock/nfc_tag_scanner.h"
#include "core/strategies/nfc_scanner_util.h"
#include "platform/codes/camera_scanner.h"
#include "platform/nfc/virtual_tag.h"
#include "tests/app/editor/editor_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using Selector = BlockedProfilePhysicalUnblockSelector;
using Type = PhysicalUnblockItem::PhysicalUnblockType;
using platform::nfc::NFCNDEFStatus;
using platform::nfc::NFCTagKind;
using platform::nfc::VirtualTag;
using platform::nfc::VirtualTagStore;

// Each test gets a new draft, and the views edit it through bindings, so the tests can read the
// result straight from the draft.
struct UnblockSelectorTest : EditorFixture {
  std::shared_ptr<BlockedProfileDraft> draft = std::make_shared<BlockedProfileDraft>();
  // The draft's list, edited in place by the tests' own additions.
  struct ItemsView {
    // A plain pointer into the fixture's draft. It is set when the fixture is built, which works
    // because draft is declared earlier; a test that put another draft in its place would still
    // read the old one here.
    BlockedProfileDraft* draft;
    std::size_t size() const { return draft->physicalUnblockItems->size(); }
    const PhysicalUnblockItem& operator[](std::size_t i) const {
      return (*draft->physicalUnblockItems)[i];
    }
  } itemsView{draft.get()};
  // Lets the tests write items->size() and (*items)[0] as they would with a pointer to the list
  // itself.
  ItemsView* items = &itemsView;
  // Goes through the same addItem as a scan, so codes are normalised and named alike. A refusal is
  // dropped here, so callers must pass codes that are not blank and not yet listed.
  void add(const std::string& code, Type type) {
    draft->physicalUnblockItems.modify([&](auto& list) { Selector::addItem(list, code, type); });
  }
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // The scanner is installed after the base set-up and removed before the base tear-down, so the
  // two are undone in reverse order.
  void SetUp() override {
    EditorFixture::SetUp();
    NFCTagScanner::install();
  }
  void TearDown() override {
    // The factory is static and would otherwise carry over into tests that run later in the same
    // process.
    NFCScannerUtil::setFactory(nullptr);
    EditorFixture::TearDown();
  }
  // With a text, the selector is shown alone and gets the text directly. Without one, it is shown
  // inside the strict unlock fields, which take the draft itself.
  void show(bool disabled = false, std::optional<std::string> disabledText = std::nullopt) {
    if (disabledText) {
      runtime = run(Selector{draft->physicalUnblockItems.binding(), disabled, disabledText}.view());
    } else {
      runtime = run(BlockedProfileStrictUnlocksFields{draft, disabled}.view());
    }
    ui = std::make_unique<Inspector>(*runtime);
  }
  // The first drain lets the scan started by a tap begin before the tag arrives; the second lets
  // the read tag be handled, and settle then brings the view up to date. Only the tag's hex
  // identifier is passed on.
  void holdTag(const VirtualTag& tag) {
    drain();
    platform::nfc::NFCField::shared().holdTag(tag.identifierHex());
    drain();
    ui->settle();
  }
};

TEST(UnblockSelectorRules, CodesAreNormalisedCheckedPerKindAndNamedByCount) {
  Selector::Items items;
  // The result is empty when the code was accepted and holds the refusal otherwise. Spaces are
  // trimmed, this web address is lower-cased and its trailing slash is dropped.
  EXPECT_EQ(Selector::addItem(items, " HTTPS://Murvi.Example/ ", Type::qrCode), std::nullopt);
  EXPECT_EQ(items.back().codeValue, "https://murvi.example");
  EXPECT_EQ(items.back().name, "QR Code 1");
  EXPECT_EQ(Selector::addItem(items, "https://murvi.example", Type::qrCode),
            "That qr code is already in this list.");
  // Duplicates are looked for only within a kind, so a code listed for QR is still free for NFC.
  // The numbering is per kind too, hence NFC Tag 1 beside QR Code 1.
  EXPECT_EQ(Selector::addItem(items, "https://murvi.example", Type::nfc), std::nullopt)
      << "another kind";
  EXPECT_EQ(items.back().name, "NFC Tag 1");
  EXPECT_EQ(Selector::addItem(items, "04A1B2", Type::nfc), std::nullopt);
  // The space and the newline are trimmed before the comparison, so this equals the 04A1B2 already
  // listed.
  EXPECT_EQ(Selector::addItem(items, " 04A1B2\n", Type::nfc),
            "That nfc tag is already in this list.");
  // Blank input is trimmed to nothing and counts as empty.
  EXPECT_EQ(Selector::addItem(items, "   ", Type::qrCode), "The scanned code was empty.");
  // One QR and two NFC items were accepted; the three refusals added nothing.
  ASSERT_EQ(items.size(), 3u);

  // Numbers are counts, not unique: deleting the first of two names the next one like the second.
  std::erase_if(items, [](const auto& i) { return i.name == "NFC Tag 1"; });
  // One NFC item is left, so the number is 1 + 1 = 2; the QR item is not counted.
  EXPECT_EQ(Selector::defaultItemName(items, Type::nfc), "NFC Tag 2");

  // Up to 28 characters are shown whole. The next code has 29, so it is cut to its first 12, three
  // dots and its last 8.
  EXPECT_EQ(Selector::displayedCode(std::string(28, 'x')), std::string(28, 'x'));
  EXPECT_EQ(Selector::displayedCode("ABCDEFGHIJKL0123456789abcdefg"), "ABCDEFGHIJKL...9abcdefg");
}

TEST_F(UnblockSelectorTest, ATagReadInTheFieldIsAddedAndTheSameTagAgainIsRefused) {
  show();
  // The button reads Set while its column is empty and Add Tag once it holds an item.
  EXPECT_EQ(ui->findIdentifier("nfcColumn.add").text(), "Set");
  EXPECT_FALSE(ui->hasIdentifier("nfcColumn.filled"));
  // The three identifier bytes are what becomes the code: 04, A1 and B2 are joined to 04A1B2, with
  // the upper case kept.
  VirtualTag tag{{0x04, 0xA1, 0xB2}, NFCTagKind::miFare, NFCNDEFStatus::readWrite, 137, {}};
  VirtualTagStore::save(tag);

  ui->findIdentifier("nfcColumn.add").tap();
  holdTag(tag);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].codeValue, "04A1B2");
  EXPECT_EQ((*items)[0].type, Type::nfc);
  EXPECT_TRUE(ui->hasText("NFC Tag 1"));
  EXPECT_TRUE(ui->hasIdentifier("nfcColumn.filled"));
  EXPECT_EQ(ui->findIdentifier("nfcColumn.add").text(), "Add Tag");
  // The other column keeps its own state, so a tag leaves the QR button unchanged.
  EXPECT_EQ(ui->findIdentifier("qrColumn.add").text(), "Set");

  // The second read gets as far as addItem, whose refusal appears as an alert while the list stays
  // at one item.
  ui->findIdentifier("nfcColumn.add").tap();
  holdTag(tag);
  EXPECT_EQ(items->size(), 1u);
  EXPECT_EQ(alertMessage(*ui), "That nfc tag is already in this list.");
}

TEST_F(UnblockSelectorTest, ACameraScanIsAddedAndAFailedScanExplains) {
  show();
  ui->findIdentifier("qrColumn.add").tap();
  // The tap only queues the opening of the sheet; without drain and settle the sheet would not be
  // found yet.
  drain();
  ui->settle();
  ASSERT_TRUE(ui->presentation("Sheet").findText("Scan to set").exists());
  EXPECT_TRUE(platform::codes::CameraScanner::shared().deliver(" https://Shop.Example/ ",
                                                               platform::codes::CodeSymbology::qr));
  drain();
  ui->settle();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].codeValue, "https://shop.example");
  // An accepted scan closes the sheet by itself and raises no alert.
  EXPECT_TRUE(ui->presentations().empty());

  ui->findIdentifier("qrColumn.add").tap();
  drain();
  ui->settle();
  // A failed scan ends in an alert, and the item from the first scan remains.
  platform::codes::CameraScanner::shared().fail({platform::codes::ScanError::Kind::badOutput, ""});
  drain();
  ui->settle();
  EXPECT_EQ(alertMessage(*ui), "Failed to read QR code, please try again or use a different code.");
  EXPECT_EQ(items->size(), 1u);
}

TEST_F(UnblockSelectorTest, ItemsAreRenamedTrimmedAndDeleted) {
  add("first", Type::qrCode);
  add("second", Type::qrCode);
  show();
  // The id is used because it stays the same when the name changes, so one key serves both renames
  // and the deletion.
  auto key = (*items)[0].id.uuidString();
  ui->findIdentifier("unlockItem.rename." + key).tap();
  ui->settle();
  ui->findIdentifier("textFieldAlert.field").type("  Desk  ");
  ui->findIdentifier("textFieldAlert.confirm").tap();
  ui->settle();
  EXPECT_EQ((*items)[0].name, "Desk");
  ui->findIdentifier("unlockItem.rename." + key).tap();
  ui->settle();
  ui->findIdentifier("textFieldAlert.field").type("   ");
  ui->findIdentifier("textFieldAlert.confirm").tap();
  ui->settle();
  // A blank name falls back to the kind's name without a number; neither the former Desk nor QR
  // Code 1 comes back.
  EXPECT_EQ((*items)[0].name, "QR Code");

  ui->findIdentifier("unlockItem.delete." + key).tap();
  ui->settle();
  ASSERT_EQ(items->size(), 1u);
  // Checking the code that is left proves that the item with the key was deleted and not just any
  // one.
  EXPECT_EQ((*items)[0].codeValue, "second");
}

TEST_F(UnblockSelectorTest, ADisabledSelectorIsDimmedAndInert) {
  add("code", Type::qrCode);
  show(true, "Stop the session to edit unlocks");
  EXPECT_EQ(ui->findIdentifier("nfcColumn").modifier("opacity")["value"], 0.5);
  EXPECT_TRUE(ui->hasText("Stop the session to edit unlocks"));
  // The inspector throws on a tap at a disabled control, so the exception itself is the proof that
  // the button is inert.
  EXPECT_THROW(ui->findIdentifier("qrColumn.add").tap(), InspectorError);
  EXPECT_TRUE(ui->findIdentifier("unlockItem.menu." + (*items)[0].id.uuidString()).isDisabled());
}

// Both columns' headers and descriptions keep a common minimum height, so the items of the two
// columns start level; like the texts in them, the heights follow the user's text size (the
// header's as body text does, the description's as caption-2 text does).
TEST_F(UnblockSelectorTest, ColumnHeaderAndDescriptionHeightsGrowWithTheTextSize) {
  struct Case {
    DynamicTypeSize size;
    double header;
    double description;
  };
  // Body text is 17 points at the default size, 23 at xxxLarge and 53 at the largest
  // accessibility size; caption-2 text 11, 17 and 40.
  for (const auto& c : {Case{DynamicTypeSize::large, 40, 50},
                        Case{DynamicTypeSize::xxxLarge, 40.0 * 23 / 17, 50.0 * 17 / 11},
                        Case{DynamicTypeSize::accessibility5, 40.0 * 53 / 17, 50.0 * 40 / 11}}) {
    // The text size is put around the view before it runs, so the first layout already uses it;
    // show offers no place for that.
    runtime =
        run(Selector{draft->physicalUnblockItems.binding(), false, std::nullopt}.view().environment(
            env::dynamicTypeSize, c.size));
    ui = std::make_unique<Inspector>(*runtime);
    for (const char* kind : {"nfcColumn", "qrColumn"}) {
      // The column: its header, its description, then its items.
      auto parts = ui->findIdentifier(kind).children();
      ASSERT_GE(parts.size(), 2u) << kind;
      // A part may carry several frames, so the first one with a minimum height counts. Zero
      // stands for none and fails the comparisons below.
      auto minHeight = [](const NodeRef& part) {
        for (const Modifier* frame : part.node().modifiersNamed("frame"))
          if (frame->args.contains("minHeight")) return frame->args["minHeight"].get<double>();
        return 0.0;
      };
      // Compared with a small tolerance, since the same product can round differently when its
      // factors are combined in another order.
      EXPECT_DOUBLE_EQ(minHeight(parts[0]), c.header) << kind << " header";
      EXPECT_DOUBLE_EQ(minHeight(parts[1]), c.description) << kind << " description";
    }
  }
}

}  // namespace
}  // namespace murvi
