/*
 * Finds, makes, writes and describes virtual NFC tags, all of which live in VirtualTagStore; the
 * functions here share no state of their own. Writing a link runs from checking the URL, through
 * encoding it as an NDEF message, to checking the tag's status and capacity, and stores the
 * message last. Expected refusals come back as a result without a tag and with a text to show.
 */
#include "device/tag_shelf.h"

#include "platform/foundation/json_coding.h"
#include "platform/nfc/nfc_ndef_message.h"

namespace murvi::device {

using platform::foundation::Json;
namespace nfc = platform::nfc;

namespace {

// The longest identifier a tag kind has is ten bytes (ISO 14443 triple size).
constexpr std::size_t kMaxIdentifierBytes = 10;

// Gives the refusal text, or nothing when the identifier is usable. "04A1B2C3D4E5F6" is seven
// bytes and passes; 22 hexadecimal digits make eleven bytes and are refused.
std::optional<std::string> identifierError(const std::string& text) {
  auto bytes = nfc::dataFromHex(text);
  if (!bytes || bytes->empty() || bytes->size() > kMaxIdentifierBytes) {
    return "A tag is named by its identifier in hexadecimal, one to ten bytes, such as "
           "04A1B2C3D4E5F6 (not \"" +
           text + "\").";
  }
  return std::nullopt;
}

}  // namespace

TagShelfResult TagShelf::pickUp(const std::string& identifierHex) {
  if (auto error = identifierError(identifierHex)) return {std::nullopt, *error};
  if (auto stored = nfc::VirtualTagStore::load(identifierHex)) return {stored, ""};
  nfc::VirtualTag tag;
  // The dereference relies on the identifierError check above, which has already refused text that
  // does not decode.
  tag.identifier = *nfc::dataFromHex(identifierHex);
  tag.kind = nfc::NFCTagKind::miFare;
  tag.capacity = nfc::VirtualTag::defaultCapacity(tag.kind);
  nfc::VirtualTagStore::save(tag);
  return {tag, ""};
}

nfc::VirtualTag TagShelf::createBlank() {
  return nfc::VirtualTagStore::create(nfc::NFCTagKind::miFare);
}

TagShelfResult TagShelf::writeURL(const std::optional<std::string>& identifierHex,
                                  const std::string& url) {
  // A link a tag is written with names its scheme ("https://...", "murvi://..."); a relative
  // reference would mean nothing to the phone that reads it.
  auto parsed = platform::foundation::URL::fromString(url);
  auto record = nfc::NFCNDEFPayload::wellKnownTypeURIPayload(url);
  if (!parsed || !parsed->scheme() || !record) {
    return {std::nullopt, "Not a link: \"" + url + "\"."};
  }
  nfc::NFCNDEFMessage message{{*record}};
  nfc::Data bytes;
  try {
    bytes = message.data();
  } catch (const std::length_error&) {
    return {std::nullopt, "The link is too long for a tag."};
  }

  nfc::VirtualTag tag;
  if (identifierHex) {
    // For an identifier not seen before, pickUp stores a blank tag at once, and that tag stays
    // even if a check below refuses the link.
    auto picked = pickUp(*identifierHex);
    if (!picked.tag) return picked;
    tag = *picked.tag;
  } else {
    // Stands in for the tag still to be made, so the size check has a limit to compare with. It
    // must use the same kind as createBlank.
    tag.capacity = nfc::VirtualTag::defaultCapacity(nfc::NFCTagKind::miFare);
  }
  if (tag.status == nfc::NFCNDEFStatus::readOnly) {
    return {std::nullopt, "Tag " + tag.identifierHex() + " is read-only."};
  }
  if (tag.status == nfc::NFCNDEFStatus::notSupported) {
    return {std::nullopt, "Tag " + tag.identifierHex() + " does not take NDEF messages."};
  }
  // A message of exactly the tag's capacity still fits; one byte more is refused.
  if (bytes.size() > tag.capacity) {
    std::string which = identifierHex ? "tag " + tag.identifierHex() : std::string("a new tag");
    return {std::nullopt, "The link needs " + std::to_string(bytes.size()) + " bytes; " + which +
                              " holds " + std::to_string(tag.capacity) + "."};
  }
  // A new tag only once the link fits on it: a refused write leaves no blank tag behind.
  if (!identifierHex) tag = createBlank();
  // Replaces whatever message the tag held before; nothing is appended.
  tag.ndef = std::move(bytes);
  nfc::VirtualTagStore::save(tag);
  return {tag, ""};
}

Json TagShelf::describe(const nfc::VirtualTag& tag) {
  std::string content;
  if (tag.ndef.empty()) {
    content = "blank";
  } else if (auto message = nfc::NFCNDEFMessage::fromData(tag.ndef)) {
    std::optional<platform::foundation::URL> link;
    // Only a lone record can be shown as a link. Two URI records read as "2 records", and a single
    // record that is neither a URI nor empty reads as "1 record".
    if (message->records.size() == 1) link = message->records[0].wellKnownTypeURIPayload();
    bool empty = message->records.size() == 1 &&
                 message->records[0].typeNameFormat == nfc::NFCTypeNameFormat::empty;
    content = link    ? link->absoluteString()
              : empty ? "blank"
                      : std::to_string(message->records.size()) +
                            (message->records.size() == 1 ? " record" : " records");
  } else {
    content = "unreadable";
  }
  return {{"identifier", tag.identifierHex()},
          {"kind", nfc::toString(tag.kind)},
          {"status", nfc::toString(tag.status)},
          {"capacity", tag.capacity},
          {"content", content}};
}

Json TagShelf::list() {
  Json tags = Json::array();
  for (const auto& tag : nfc::VirtualTagStore::list()) tags.push_back(describe(tag));
  return tags;
}

}  // namespace murvi::device
