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

namespace murvi {

using namespace platform::ui;
using Selector = BlockedProfilePhysicalUnblockSelector;

namespace {

std::string lowercased(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct ReaderHolder {
  std::shared_ptr<PhysicalReader> reader;
  PhysicalReader& get() {
    if (!reader) reader = std::make_shared<PhysicalReader>();
    return *reader;
  }
  bool operator==(const ReaderHolder&) const = default;
};

std::string trimmed(const std::string& text) {
  return std::string(platform::foundation::trimmingWhitespaceAndNewlines(text));
}

}  // namespace

std::string Selector::defaultItemName(const Items& items, Type type) {
  auto n =
      std::count_if(items.begin(), items.end(), [type](const auto& i) { return i.type == type; });
  return std::string(defaultName(type)) + " " + std::to_string(n + 1);
}

std::optional<std::string> Selector::addItem(Items& items, const std::string& scanned, Type type) {
  auto code = PhysicalUnblockItem::normalizedCodeValue(scanned, type);
  if (code.empty()) return std::string("The scanned code was empty.");
  bool duplicate = std::any_of(items.begin(), items.end(), [&](const auto& i) {
    return i.type == type && i.codeValue == code;
  });
  if (duplicate) return "That " + lowercased(defaultName(type)) + " is already in this list.";
  items.push_back(
      PhysicalUnblockItem{platform::foundation::UUID(), defaultItemName(items, type), type, code});
  return std::nullopt;
}

std::string Selector::displayedCode(const std::string& code) {
  if (userPerceivedCharacterCount(code) <= 28) return code;
  auto count = userPerceivedCharacterCount(code);
  auto head = userPerceivedPrefix(code, 12);
  auto withoutTail = userPerceivedPrefix(code, count - 8);
  return head + "..." + code.substr(withoutTail.size());
}

View Selector::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto showingScannerSheet = ctx.state<bool>("showingScannerSheet", false);
  auto showingRenamePrompt = ctx.state<bool>("showingRenamePrompt", false);
  auto showingError = ctx.state<bool>("showingError", false);
  auto errorMessage = ctx.state<std::string>("errorMessage", "");
  auto renameItemName = ctx.state<std::string>("renameItemName", "");
  auto renameItemID =
      ctx.state<std::optional<platform::foundation::UUID>>("renameItemID", std::nullopt);
  // The selector's own reader, kept while it is shown; made when first used.
  auto readerSlot =
      ctx.state<std::shared_ptr<ReaderHolder>>("physicalReader", std::make_shared<ReaderHolder>());
  auto reader = readerSlot.get();

  auto items = physicalUnblockItems;
  auto add = [items, errorMessage, showingError](const std::string& code, Type type) {
    auto list = items.get();
    if (auto refusal = addItem(list, code, type)) {
      errorMessage.set(*refusal);
      showingError.set(true);
      return;
    }
    items.set(list);
  };
  auto startNFCScan = [reader, add] {
    reader->get().readNFCTag([add](const std::string& code) { add(code, Type::nfc); });
  };
  auto beginRename = [renameItemName, renameItemID,
                      showingRenamePrompt](const PhysicalUnblockItem& item) {
    renameItemName.set(item.name);
    renameItemID.set(item.id);
    showingRenamePrompt.set(true);
  };
  auto saveRename = [items, renameItemName, renameItemID](const std::string&) {
    auto id = renameItemID.get();
    if (!id) return;
    auto list = items.get();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.id == *id; });
    if (it == list.end()) return;
    auto name = trimmed(renameItemName.get());
    it->name = name.empty() ? std::string(defaultName(it->type)) : name;
    items.set(list);
    renameItemID.set(std::nullopt);
  };
  auto deleteItem = [items](const PhysicalUnblockItem& item) {
    auto list = items.get();
    std::erase_if(list, [&](const auto& i) { return i.id == item.id; });
    items.set(list);
  };

  bool isDisabled = disabled;
  auto columnButton = [isDisabled](const std::string& title, const std::string& id,
                                   std::function<void()> action) {
    return Button(HStack({SystemImage("plus").font(Font::system(16, Weight::medium)),
                          Text(title).font(Font::subheadline()).fontWeight(Weight::semibold)},
                         VerticalAlignment::center, 6)
                      .foreground(isDisabled ? Color::secondary() : Color::primary())
                      .frame(Frame{.maxWidth = infinity})
                      .padding(Edge::vertical, 12)
                      .background(Material::thin, RoundedRectangle(16, true))
                      .overlay(RoundedRectangle(16, true).strokeBorder(
                          Color::primary().opacity(0.2), 1)),
                  std::move(action))
        .buttonStyle("plain")
        .frame(Frame{.maxWidth = infinity})
        .disabled(isDisabled)
        .identifier(id);
  };
  // A row's texts stay on one line and give way to the menu: half of what is offered to the
  // form's rows (the offer counts the form's insets too), less the gap between the columns, the
  // row's insets, the space and the menu.
  const double offered = ctx.proposedSize().width - 64;
  const double textWidth = std::max(60.0, (offered - 12) / 2 - 28 - 8 - 28);
  auto row = [theme, isDisabled, beginRename, deleteItem,
              textWidth](const PhysicalUnblockItem& item) {
    auto key = item.id.uuidString();
    return HStack(
               {VStack({Text(item.name)
                            .font(Font::subheadline())
                            .foreground(Color::primary())
                            .lineLimit(1),
                        Text(displayedCode(item.codeValue))
                            .font(Font::caption2())
                            .foreground(Color::secondary())
                            .lineLimit(1)},
                       HorizontalAlignment::leading, 2)
                    .frame(Frame{.maxWidth = textWidth, .alignment = Alignment::leading}),
                Spacer(8),
                Menu(SystemImage("ellipsis.circle").font(Font::title3()).foreground(theme),
                     {Button(Label("Rename", "pencil"), [beginRename, item] { beginRename(item); })
                          .identifier("unlockItem.rename." + key),
                      Button(
                          Label("Delete", "trash"), [deleteItem, item] { deleteItem(item); },
                          ButtonRole::destructive)
                          .identifier("unlockItem.delete." + key)})
                    .disabled(isDisabled)
                    .identifier("unlockItem.menu." + key)},
               VerticalAlignment::center, 0)
        .padding(Edge::horizontal, 14)
        .padding(Edge::vertical, 10)
        .frame(Frame{.maxWidth = infinity})
        .background(Material::thin, RoundedRectangle(16, true))
        .overlay(RoundedRectangle(16, true).strokeBorder(Color::primary().opacity(0.2), 1))
        .identifier("unlockItem." + key);
  };

  const Items all = physicalUnblockItems.get();
  auto column = [&](Type type, const std::string& icon, const std::string& title,
                    const std::string& description, const std::string& addTitle,
                    const std::string& kind, std::function<void()> action) {
    Items ofKind;
    std::copy_if(all.begin(), all.end(), std::back_inserter(ofKind),
                 [type](const auto& i) { return i.type == type; });
    std::vector<View> header{Text(title)
                                 .font(Font::subheadline())
                                 .fontWeight(Weight::medium)
                                 .foreground(Color::primary())};
    if (!ofKind.empty())
      header.push_back(SystemImage("checkmark.circle.fill")
                           .font(Font::caption())
                           .foreground(theme)
                           .identifier(kind + "Column.filled"));
    std::vector<View> content;
    for (const auto& item : ofKind) content.push_back(row(item));
    content.push_back(
        columnButton(ofKind.empty() ? "Set" : addTitle, kind + "Column.add", std::move(action)));
    return VStack({VStack({AssetImage(icon).resizable().scaledToFit().frame(34, 34),
                           HStack(std::move(header), VerticalAlignment::center, 4)},
                          HorizontalAlignment::center, 6)
                       .frame(Frame{.minHeight = 40}),
                   Text(description)
                       .font(Font::caption2())
                       .foreground(Color::secondary())
                       .multilineTextAlignment(TextAlignment::center)
                       .fixedSize(false, true)
                       .frame(Frame{.minHeight = 50, .alignment = Alignment::top}),
                   VStack(std::move(content), HorizontalAlignment::center, 8)
                       .frame(Frame{.maxWidth = infinity})},
                  HorizontalAlignment::center, 8)
        .padding(Edge::top, 12)
        .padding(Edge::bottom, 8)
        .frame(Frame{.maxWidth = infinity, .alignment = Alignment::top})
        .opacity(isDisabled ? 0.5 : 1)
        .identifier(kind + "Column");
  };

  // Two columns of one width, whatever their content.
  std::vector<View> stack{LazyVGrid(
      {GridItem::flexible(), GridItem::flexible()},
      {column(Type::nfc, "NFCStickerLogo", "NFC Tags",
              "Add NFC tags that can unlock this profile while a session is active.", "Add Tag",
              "nfc", startNFCScan),
       column(Type::qrCode, "QRStickerLogo", "QR/Barcode",
              "Add QR codes or barcodes that can unlock this profile while a session is active.",
              "Add Code", "qr", [showingScannerSheet] { showingScannerSheet.set(true); })},
      HorizontalAlignment::center, 12)};
  if (disabled && disabledText)
    stack.push_back(Text(*disabledText).font(Font::caption()).foreground(Color::red()));
  stack.push_back(TextFieldAlert{.isPresented = showingRenamePrompt,
                                 .title = "Rename Item",
                                 .message = std::nullopt,
                                 .text = renameItemName,
                                 .placeholder = "Item Name",
                                 .confirmTitle = "Save",
                                 .cancelTitle = "Cancel",
                                 .onConfirm = saveRename}
                      .view());

  return VStack(std::move(stack), HorizontalAlignment::leading, 12)
      .alert("Error", showingError, {Button("OK", [] {})}, errorMessage.get())
      .sheet(showingScannerSheet, [reader, showingScannerSheet, add, errorMessage, showingError] {
        std::optional<View> scanner = reader->get().readQRCode(
            [showingScannerSheet, add](const std::string& code) {
              showingScannerSheet.set(false);
              add(code, Type::qrCode);
            },
            [showingScannerSheet, errorMessage, showingError](const std::string&) {
              showingScannerSheet.set(false);
              errorMessage.set("Failed to read QR code, please try again or use a different code.");
              showingError.set(true);
            });
        return BlockingStrategyActionView{scanner,
                                          {PresentationDetent::medium, PresentationDetent::large}}
            .view();
      });
}

}  // namespace murvi
