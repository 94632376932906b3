#include "platform/store/purchase_sheet.h"

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"
#include "platform/store/store_configuration.h"

namespace platform::store {

using foundation::Json;

namespace {

std::filesystem::path sheetPath() {
  return foundation::DeviceDirectory::system() / PurchaseSheet::kFileName;
}

Json decodeSheet(const Json& j) {
  if (!foundation::deviceFileMember<std::uint64_t>(j, "id"))
    throw foundation::DecodingError("No value associated with key \"id\".");
  (void)foundation::deviceFileMember<bool>(j, "confirmed");
  return j;
}

// The sheet as kept, or an empty object when there is none or it does not read (which is
// named): a sheet that does not read is no sheet, and its purchase is not confirmed.
Json readSheet() {
  return foundation::readDeviceFileOr<Json>(sheetPath(), decodeSheet, Json::object());
}

void writeSheet(const Json& sheet) {
  std::filesystem::create_directories(sheetPath().parent_path());
  foundation::writeFileAtomically(sheetPath(), sheet.dump());
}

}  // namespace

std::uint64_t PurchaseSheet::show(const Product& product) {
  // A kept sheet that does not read is not written over: the sheet is not put up (the purchase
  // is then not confirmed), and the file is left for the user to mend.
  auto previous =
      foundation::readDeviceFile<Json>(sheetPath(), decodeSheet).value_or(Json::object());
  std::uint64_t id = previous.empty() ? 1 : previous["id"].get<std::uint64_t>() + 1;
  writeSheet({{"id", id}, {"product", product}});
  return id;
}

std::optional<bool> PurchaseSheet::answerTo(std::uint64_t id) {
  auto sheet = readSheet();
  if (sheet.empty() || sheet["id"].get<std::uint64_t>() != id) return false;
  auto answer = sheet.find("confirmed");
  if (answer == sheet.end() || !answer->is_boolean()) return std::nullopt;
  return answer->get<bool>();
}

std::optional<Product> PurchaseSheet::showing() {
  auto sheet = readSheet();
  if (sheet.empty() || sheet.contains("confirmed")) return std::nullopt;
  try {
    return sheet.at("product").get<Product>();
  } catch (const std::exception&) {
    return std::nullopt;  // Ignored: a sheet without its product cannot be shown or answered.
  }
}

bool PurchaseSheet::answer(bool confirmed) {
  auto sheet = readSheet();
  if (sheet.empty() || sheet.contains("confirmed")) return false;
  sheet["confirmed"] = confirmed;
  writeSheet(sheet);
  return true;
}

bool PurchaseSheet::presetAnswer() {
  try {
    return StoreConfiguration::load().purchaseOutcome != "cancelled";
  } catch (const std::exception&) {
    // The purchase itself reports the unreadable store once confirmed.
    return true;
  }
}

}  // namespace platform::store
