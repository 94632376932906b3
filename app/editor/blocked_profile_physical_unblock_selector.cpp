/*
 * Lets the user register NFC tags and QR codes or barcodes, shown as two columns drawn from one
 * list. A scan, from the tag reader or the camera sheet, ends in one function that normalizes the
 * code, refuses empty and duplicate ones and appends an item with a numbered name. Each edit
 * copies the list from the binding, changes the copy and sets it back, so the owner sees whole new
 * lists. The transient state is a bundle of bindings which the handlers capture by value, and
 * refusals and failed scans share one error alert.
 */
#include "app/editor/blocked_profile_physical_unblock_selector.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/editor/profile_form_texts.h"
#include "app/ui/text_field_alert.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/physical_reader.h"
#include "app/unlock/strategy_start_settings_view.h"
#include "platform/foundation/string_trimming.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/scaled_metric.h"

namespace murvi {

using namespace platform::ui;
using Selector = BlockedProfilePhysicalUnblockSelector;

namespace {

// Works byte by byte and is meant for the short type names in messages. The unsigned char
// parameter matters: std::tolower has no defined result for a negative char.
std::string lowercased(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Delays making the reader until a scan asks for it. The body keeps the holder behind a shared
// pointer, so the tag button and the camera sheet get the same reader.
struct ReaderHolder {
  std::shared_ptr<PhysicalReader> reader;
  PhysicalReader& get() {
    if (!reader) reader = std::make_shared<PhysicalReader>();
    return *reader;
  }
  // Compares the pointers, not the readers: two holders are equal when both are empty or both
  // share one reader.
  bool operator==(const ReaderHolder&) const = default;
};

// A text of nothing but spaces or line breaks becomes empty, which saveRename treats as no name.
std::string trimmed(const std::string& text) {
  return std::string(platform::foundation::trimmingWhitespaceAndNewlines(text));
}

using Items = Selector::Items;
using Type = Selector::Type;

// The selector's transient state, and what the user does to the list with it.
struct SelectorState {
  // The form's own list; the other bindings below belong to this view. Since changes go through
  // bindings, the methods can be const and a captured copy of the struct still acts on the same
  // state.
  Binding<Items> items;
  Binding<bool> showingScannerSheet;
  Binding<bool> showingRenamePrompt;
  Binding<bool> showingError;
  Binding<std::string> errorMessage;
  Binding<std::string> renameItemName;
  Binding<std::optional<platform::foundation::UUID>> renameItemID;

  void add(const std::string& code, Type type) const {
    // addItem works on a copy, and a refusal returns before the copy is set, so the binding sees
    // no change.
    auto list = items.get();
    if (auto refusal = Selector::addItem(list, code, type)) {
      errorMessage.set(*refusal);
      showingError.set(true);
      return;
    }
    items.set(list);
  }

  void beginRename(const PhysicalUnblockItem& item) const {
    // The name and the id are in place before the prompt is asked for, so it opens with the item's
    // current name. The item is remembered by id because the list may change while the prompt is
    // open.
    renameItemName.set(item.name);
    renameItemID.set(item.id);
    showingRenamePrompt.set(true);
  }

  void saveRename() const {
    auto id = renameItemID.get();
    if (!id) return;
    auto list = items.get();
    // Looked up again in the current list; if the item is gone, the rename ends without a change.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.id == *id; });
    if (it == list.end()) return;
    auto name = trimmed(renameItemName.get());
    // A blank name falls back to the type's default, without the number that a newly scanned item
    // gets.
    it->name = name.empty() ? std::string(defaultName(it->type)) : name;
    items.set(list);
    // Cleared so that a second confirmation finds no target. A cancelled prompt leaves the id set,
    // and the next beginRename overwrites it.
    renameItemID.set(std::nullopt);
  }

  void deleteItem(const PhysicalUnblockItem& item) const {
    auto list = items.get();
    // Removes by id, so items with equal names are not confused; an id no longer in the list
    // removes nothing.
    std::erase_if(list, [&](const auto& i) { return i.id == item.id; });
    items.set(list);
  }
};

// The button under a column that scans a first or another code.
View addButton(const std::string& title, const std::string& id, bool isDisabled,
               std::function<void()> action) {
  // The colour is dimmed by hand as well as disabling the button, since the label sets its own
  // foreground.
  return Button(HStack({SystemImage("plus").font(Font::system(16, Weight::medium)),
                        Text(title).font(Font::subheadline()).fontWeight(Weight::semibold)},
                       VerticalAlignment::center, 6)
                    .foreground(isDisabled ? Color::secondary() : Color::primary())
                    .frame(Frame{.maxWidth = infinity})
                    .padding(Edge::vertical, 12)
                    .background(Material::thin, RoundedRectangle(16, true))
                    .overlay(
                        RoundedRectangle(16, true).strokeBorder(Color::primary().opacity(0.2), 1)),
                std::move(action))
      .buttonStyle("plain")
      .frame(Frame{.maxWidth = infinity})
      .disabled(isDisabled)
      .identifier(id);
}

// What every row of a column shares.
struct RowStyle {
  Color theme;
  bool isDisabled = false;
  // The most a row's texts may take, worked out in the body from the offered width.
  double textWidth = 0;
  // Both columns' headers and descriptions are at least this high, so their content lines up;
  // the heights grow with the user's text size.
  double columnHeaderMinHeight = 40;
  double columnDescriptionMinHeight = 50;
};

// A registered tag or code: its name, its code, and a menu to rename or delete it.
View itemRow(const PhysicalUnblockItem& item, const RowStyle& style, const SelectorState& s) {
  // The id, unlike the name, tells rows apart, so each row's menu and buttons get identifiers of
  // their own.
  auto key = item.id.uuidString();
  // The menu handlers hold a copy of the item as drawn. That is enough, because deleting uses only
  // its id and renaming only its id and name, and both then work on the current list.
  return HStack({VStack({Text(item.name)
                             .font(Font::subheadline())
                             .foreground(Color::primary())
                             .lineLimit(1),
                         Text(Selector::displayedCode(item.codeValue))
                             .font(Font::caption2())
                             .foreground(Color::secondary())
                             .lineLimit(1)},
                        HorizontalAlignment::leading, 2)
                     .frame(Frame{.maxWidth = style.textWidth, .alignment = Alignment::leading}),
                 Spacer(8),
                 Menu(SystemImage("ellipsis.circle").font(Font::title3()).foreground(style.theme),
                      {Button(Label("Rename", "pencil"), [s, item] { s.beginRename(item); })
                           .identifier("unlockItem.rename." + key),
                       Button(
                           Label("Delete", "trash"), [s, item] { s.deleteItem(item); },
                           ButtonRole::destructive)
                           .identifier("unlockItem.delete." + key)})
                     .disabled(style.isDisabled)
                     .identifier("unlockItem.menu." + key)},
                VerticalAlignment::center, 0)
      .padding(Edge::horizontal, 14)
      .padding(Edge::vertical, 10)
      .frame(Frame{.maxWidth = infinity})
      .background(Material::thin, RoundedRectangle(16, true))
      .overlay(RoundedRectangle(16, true).strokeBorder(Color::primary().opacity(0.2), 1))
      .identifier("unlockItem." + key);
}

// One kind's column as the user sees it, top to bottom.
struct Column {
  Type type = Type::nfc;
  std::string icon;
  std::string title;
  std::string description;
  std::string addTitle;
  std::string kind;  // the prefix of the column's identifiers
  // Run by the add button; the columns differ in how a scan begins, not in how its code is stored.
  std::function<void()> action;
};

// A column: the kind's sticker and title (checked once it has items), what it is for, its
// items, and the add button.
View column(const Column& c, const Items& all, const RowStyle& style, const SelectorState& s) {
  Items ofKind;
  // Keeps the order of the full list, so items appear in the order they were added.
  std::copy_if(all.begin(), all.end(), std::back_inserter(ofKind),
               [type = c.type](const auto& i) { return i.type == type; });
  std::vector<View> header{Text(c.title)
                               .font(Font::subheadline())
                               .fontWeight(Weight::medium)
                               .foreground(Color::primary())};
  if (!ofKind.empty())
    header.push_back(SystemImage("checkmark.circle.fill")
                         .font(Font::caption())
                         .foreground(style.theme)
                         .identifier(c.kind + "Column.filled"));
  std::vector<View> content;
  for (const auto& item : ofKind) content.push_back(itemRow(item, style, s));
  // The button follows the items; an empty column offers "Set", a filled one its own title such as
  // "Add Tag".
  content.push_back(addButton(ofKind.empty() ? "Set" : c.addTitle, c.kind + "Column.add",
                              style.isDisabled, c.action));
  return VStack({VStack({AssetImage(c.icon).resizable().scaledToFit().frame(34, 34),
                         HStack(std::move(header), VerticalAlignment::center, 4)},
                        HorizontalAlignment::center, 6)
                     .frame(Frame{.minHeight = style.columnHeaderMinHeight}),
                 Text(c.description)
                     .font(Font::caption2())
                     .foreground(Color::secondary())
                     .multilineTextAlignment(TextAlignment::center)
                     .fixedSize(false, true)
                     .frame(Frame{.minHeight = style.columnDescriptionMinHeight,
                                  .alignment = Alignment::top}),
                 VStack(std::move(content), HorizontalAlignment::center, 8)
                     .frame(Frame{.maxWidth = infinity})},
                HorizontalAlignment::center, 8)
      .padding(Edge::top, 12)
      .padding(Edge::bottom, 8)
      .frame(Frame{.maxWidth = infinity, .alignment = Alignment::top})
      .opacity(style.isDisabled ? 0.5 : 1)
      .identifier(c.kind + "Column");
}

// The camera sheet for a QR code or barcode; a failed scan is told in the error alert.
View scannerSheet(const std::shared_ptr<ReaderHolder>& reader, const SelectorState& s) {
  // Builds the reader on first use and hands it two handlers, of which each closes the sheet
  // before it does anything else. A refused code can then show its alert without the camera sheet
  // being kept open over it.
  std::optional<View> scanner = reader->get().readQRCode(
      [s](const std::string& code) {
        s.showingScannerSheet.set(false);
        s.add(code, Type::qrCode);
      },
      [s](const std::string&) {
        // The reader's own error text is ignored in favour of one fixed message that tells the
        // user what to try.
        s.showingScannerSheet.set(false);
        s.errorMessage.set("Failed to read QR code, please try again or use a different code.");
        s.showingError.set(true);
      });
  return BlockingStrategyActionView{scanner,
                                    {PresentationDetent::medium, PresentationDetent::large}}
      .view();
}

}  // namespace

// Counts the items of this type and adds one: with two tags in the list, the next name ends in 3,
// whatever the number of QR codes. After a deletion a number can occur twice, so names must not be
// used to identify items.
std::string Selector::defaultItemName(const Items& items, Type type) {
  auto n =
      std::count_if(items.begin(), items.end(), [type](const auto& i) { return i.type == type; });
  return std::string(defaultName(type)) + " " + std::to_string(n + 1);
}

// Returns the text of a refusal, or none once the item has been appended; a refusal leaves `items`
// as it was.
std::optional<std::string> Selector::addItem(Items& items, const std::string& scanned, Type type) {
  // Normalized before the comparison and stored in that form, so two scans that normalize alike
  // count as one code. The type is part of the comparison: the same code may stand once as a tag
  // and once as a QR code.
  auto code = PhysicalUnblockItem::normalizedCodeValue(scanned, type);
  if (code.empty()) return std::string("The scanned code was empty.");
  bool duplicate = std::any_of(items.begin(), items.end(), [&](const auto& i) {
    return i.type == type && i.codeValue == code;
  });
  if (duplicate) return "That " + lowercased(defaultName(type)) + " is already in this list.";
  // The item is complete before push_back changes the list, so defaultItemName counts only the
  // items already there.
  items.push_back(PhysicalUnblockItem{.id = platform::foundation::UUID(),
                                      .name = defaultItemName(items, type),
                                      .type = type,
                                      .codeValue = code});
  return std::nullopt;
}

// Shortens in user-perceived characters, not bytes. A code of 28 is shown whole; one of 40 becomes
// its first 12, three dots and its last 8, which makes 23.
std::string Selector::displayedCode(const std::string& code) {
  if (userPerceivedCharacterCount(code) <= 28) return code;
  auto count = userPerceivedCharacterCount(code);
  auto head = userPerceivedPrefix(code, 12);
  // The prefix is needed only for its length in bytes, which is where the tail begins. For 40
  // plain ASCII characters it is 32 long, and substr(32) gives the last 8; with longer characters
  // the cut still falls between two of them.
  auto withoutTail = userPerceivedPrefix(code, count - 8);
  return head + "..." + code.substr(withoutTail.size());
}

View Selector::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // Only the list belongs to the caller; the rest is view state, looked up by name and starting
  // out hidden, empty or without an id.
  const SelectorState s{.items = physicalUnblockItems,
                        .showingScannerSheet = ctx.state<bool>("showingScannerSheet", false),
                        .showingRenamePrompt = ctx.state<bool>("showingRenamePrompt", false),
                        .showingError = ctx.state<bool>("showingError", false),
                        .errorMessage = ctx.state<std::string>("errorMessage", ""),
                        .renameItemName = ctx.state<std::string>("renameItemName", ""),
                        .renameItemID = ctx.state<std::optional<platform::foundation::UUID>>(
                            "renameItemID", std::nullopt)};
  // The selector's own reader, kept while it is shown; made when first used.
  auto readerSlot =
      ctx.state<std::shared_ptr<ReaderHolder>>("physicalReader", std::make_shared<ReaderHolder>());
  // The handlers below capture this shared pointer, so the holder stays alive while one of them
  // may still run.
  auto reader = readerSlot.get();

  // A row's texts stay on one line and give way to the menu: half of what is offered to the
  // form's rows (the offer counts the form's insets too), less the gap between the columns, the
  // row's insets, the space and the menu.
  const double offered = ctx.proposedSize().width - 64;
  // The numbers mirror the layout: 12 is the grid's gap, 28 twice the row's inset of 14, 8 the
  // spacer, the last 28 the menu. A width of 390 offers 326, and (326 - 12) / 2 - 64 = 93 for the
  // texts; a width of 300 would give 48 and is raised to 60. A change to the paddings must be made
  // here too.
  const RowStyle style{
      .theme = theme,
      .isDisabled = disabled,
      .textWidth = std::max(60.0, (offered - 12) / 2 - 28 - 8 - 28),
      .columnHeaderMinHeight = ScaledMetric{40, TextStyle::body}.value(ctx.dynamicTypeSize()),
      .columnDescriptionMinHeight =
          ScaledMetric{50, TextStyle::caption2}.value(ctx.dynamicTypeSize())};
  // One copy of the list feeds both columns, so they show the same state.
  const Items all = physicalUnblockItems.get();
  const Column nfc{
      .type = Type::nfc,
      .icon = "NFCStickerLogo",
      .title = "NFC Tags",
      .description = "Add NFC tags that can unlock this profile while a session is active.",
      .addTitle = "Add Tag",
      .kind = "nfc",
      .action = [reader, s] {
        // The tag scan starts straight from the tap and needs no sheet of this view; its code goes
        // through the same `add` as a QR code.
        reader->get().readNFCTag([s](const std::string& code) { s.add(code, Type::nfc); });
      }};
  // Unlike the tag column, its action only raises the flag; the sheet attached at the end of the
  // body then starts the camera scan.
  const Column qr{
      .type = Type::qrCode,
      .icon = "QRStickerLogo",
      .title = "QR/Barcode",
      .description =
          "Add QR codes or barcodes that can unlock this profile while a session is active.",
      .addTitle = "Add Code",
      .kind = "qr",
      .action = [s] { s.showingScannerSheet.set(true); }};

  // Two columns of one width, whatever their content.
  std::vector<View> stack{LazyVGrid({GridItem::flexible(), GridItem::flexible()},
                                    {column(nfc, all, style, s), column(qr, all, style, s)},
                                    HorizontalAlignment::center, 12)};
  // The reason is shown only when the selector is disabled and the caller gave one.
  if (disabled && disabledText)
    stack.push_back(Text(*disabledText).font(Font::caption()).foreground(Color::red()));
  stack.push_back(TextFieldAlert{
      .isPresented = s.showingRenamePrompt,
      .title = "Rename Item",
      .message = std::nullopt,
      .text = s.renameItemName,
      .placeholder = "Item Name",
      .confirmTitle = "Save",
      .cancelTitle = "Cancel",
      .onConfirm = [s](const std::string&) {
        // The text passed to the handler is ignored, because the field edits renameItemName
        // through its binding and saveRename reads it from there.
        s.saveRename();
      }}.view());

  // The alert and the sheet hang on the whole stack, so both columns share them; the error text is
  // taken from the state at each redraw.
  return VStack(std::move(stack), HorizontalAlignment::leading, 12)
      .alert("Error", s.showingError, {Button("OK", [] {})}, s.errorMessage.get())
      .sheet(s.showingScannerSheet, [reader, s] { return scannerSheet(reader, s); });
}

}  // namespace murvi
