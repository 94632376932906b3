/*
 * Stores virtual tags as JSON files, one per tag, named by the identifier in upper-case
 * hexadecimal. Saving encodes the tag and writes its file; loading and listing decode the files
 * again and leave out what cannot be read as a tag. Creating fills in a new tag, draws identifiers
 * until one is free, and saves the result before returning it. The identifier serves as the key
 * throughout, so a tag saved under an existing one replaces it.
 */
#include "platform/nfc/virtual_tag.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::nfc {
namespace coding = foundation::coding;
using foundation::DecodingError;
using foundation::Json;

std::size_t VirtualTag::defaultCapacity(NFCTagKind kind) {
  switch (kind) {
    case NFCTagKind::miFare:
      return 137;
    case NFCTagKind::iso15693:
      return 108;
    default:
      return 256;
  }
}

void to_json(Json& j, const VirtualTag& tag) {
  j = Json::object();
  coding::put(j, "identifier", tag.identifierHex());
  coding::put(j, "kind", toString(tag.kind));
  coding::put(j, "status", toString(tag.status));
  coding::put(j, "capacity", tag.capacity);
  coding::put(j, "ndef", foundation::base64Encode(tag.ndef));
}

// Identifier and kind are required. A missing status means readWrite, and a missing capacity takes
// the default of the tag's kind.
void from_json(const Json& j, VirtualTag& tag) {
  auto identifier = dataFromHex(coding::required<std::string>(j, "identifier"));
  auto kind = tagKindFromString(coding::required<std::string>(j, "kind"));
  auto status = ndefStatusFromString(
      coding::value<std::string>(j, "status", toString(NFCNDEFStatus::readWrite)));
  auto ndef = foundation::base64Decode(coding::value<std::string>(j, "ndef", ""));
  // All the conversions are checked together before the first field is assigned; an empty
  // identifier is refused too, as it would give the file no name.
  if (!identifier || identifier->empty() || !kind || !status || !ndef) {
    throw DecodingError("not a virtual tag");
  }
  tag.identifier = *identifier;
  tag.kind = *kind;
  tag.status = *status;
  tag.capacity = coding::value<std::size_t>(j, "capacity", VirtualTag::defaultCapacity(*kind));
  tag.ndef = *ndef;
}

std::string VirtualTagStore::fileName(const std::string& identifierHex) {
  std::string upper = identifierHex;
  // Lets either case find the same file where file names are case-sensitive: "04a1" and "04A1"
  // both give "04A1.json".
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  return upper + ".json";
}

std::vector<VirtualTag> VirtualTagStore::list() {
  std::vector<VirtualTag> tags;
  std::error_code error;
  // With the error code passed in, a directory that cannot be opened, such as one not created yet,
  // gives an empty list instead of an exception.
  for (const auto& entry :
       std::filesystem::directory_iterator(foundation::DeviceDirectory::tags(), error)) {
    if (entry.path().extension() != ".json") continue;
    auto text = foundation::readFile(entry.path());
    if (!text) continue;
    if (auto tag = foundation::decodeFromString<VirtualTag>(*text)) tags.push_back(*tag);
  }
  // Directory iteration has no defined order, so sorting by identifier keeps the list stable
  // between calls.
  std::sort(tags.begin(), tags.end(),
            [](const auto& a, const auto& b) { return a.identifierHex() < b.identifierHex(); });
  return tags;
}

std::optional<VirtualTag> VirtualTagStore::load(const std::string& identifierHex) {
  // Accepting only hexadecimal digits keeps separators and dots in the argument from becoming part
  // of the path.
  if (!dataFromHex(identifierHex)) return std::nullopt;
  auto text = foundation::readFile(foundation::DeviceDirectory::tags() / fileName(identifierHex));
  if (!text) return std::nullopt;
  return foundation::decodeFromString<VirtualTag>(*text);
}

void VirtualTagStore::save(const VirtualTag& tag) {
  auto directory = foundation::DeviceDirectory::tags();
  // Creates the directory on first use; one that already exists is no error.
  std::filesystem::create_directories(directory);
  foundation::writeFileAtomically(directory / fileName(tag.identifierHex()),
                                  foundation::encodeToString(tag));
}

bool VirtualTagStore::remove(const std::string& identifierHex) {
  if (!dataFromHex(identifierHex)) return false;
  std::error_code error;
  // False both when there was no such file and when removing it failed.
  return std::filesystem::remove(foundation::DeviceDirectory::tags() / fileName(identifierHex),
                                 error);
}

VirtualTag VirtualTagStore::create(NFCTagKind kind, std::optional<std::size_t> capacity, Data ndef,
                                   NFCNDEFStatus status) {
  // Static, so the generator is seeded once and its sequence continues from call to call.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> byte(0, 255);
  VirtualTag tag;
  tag.kind = kind;
  tag.status = status;
  tag.capacity = capacity.value_or(VirtualTag::defaultCapacity(kind));
  tag.ndef = std::move(ndef);
  // Each pass sets the identifier back to its fixed leading bytes. Without that, a taken
  // identifier would already have its full length, gain no new bytes and keep the loop running
  // forever.
  do {
    switch (kind) {
      case NFCTagKind::miFare:
        tag.identifier = {0x04};
        break;
      case NFCTagKind::iso15693:
        tag.identifier = {0xE0, 0x04};
        break;
      case NFCTagKind::feliCa:
        tag.identifier = {0x01, 0x2E};
        break;
      default:
        tag.identifier = {0x08};
        break;
    }
    // Total length including the leading bytes: miFare has 1 fixed and 6 random bytes, iso15693
    // and feliCa have 2 and 6, and the other kinds have 1 and 3.
    std::size_t length = kind == NFCTagKind::miFare                                     ? 7
                         : (kind == NFCTagKind::iso15693 || kind == NFCTagKind::feliCa) ? 8
                                                                                        : 4;
    while (tag.identifier.size() < length)
      tag.identifier.push_back(static_cast<std::uint8_t>(byte(generator)));
  } while (load(tag.identifierHex()));
  save(tag);
  return tag;
}

}  // namespace platform::nfc
