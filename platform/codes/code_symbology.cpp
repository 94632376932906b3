/*
 * Converts code kinds to and from their names through one table, which also supplies the list of
 * all kinds, so the three functions share one set and one order.
 */
#include "platform/codes/code_symbology.h"

#include <array>
#include <utility>

namespace platform::codes {
namespace {

// A new kind needs a row here and a larger array size. Without a row it is named "qr" and is
// missing from allSymbologies.
constexpr std::array<std::pair<CodeSymbology, const char*>, 13> kNames = {{
    {CodeSymbology::aztec, "aztec"},
    {CodeSymbology::code128, "code128"},
    {CodeSymbology::code39, "code39"},
    {CodeSymbology::code39Mod43, "code39Mod43"},
    {CodeSymbology::code93, "code93"},
    {CodeSymbology::ean8, "ean8"},
    {CodeSymbology::ean13, "ean13"},
    {CodeSymbology::interleaved2of5, "interleaved2of5"},
    {CodeSymbology::itf14, "itf14"},
    {CodeSymbology::pdf417, "pdf417"},
    {CodeSymbology::upce, "upce"},
    {CodeSymbology::qr, "qr"},
    {CodeSymbology::dataMatrix, "dataMatrix"},
}};

}  // namespace

std::string toString(CodeSymbology symbology) {
  for (const auto& [s, name] : kNames) {
    if (s == symbology) return name;
  }
  return "qr";
}

// The match is exact, case included: "qr" is found, "QR" gives none.
std::optional<CodeSymbology> symbologyFromString(const std::string& text) {
  for (const auto& [s, name] : kNames) {
    if (text == name) return s;
  }
  return std::nullopt;
}

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<CodeSymbology>& allSymbologies() {
  static const std::vector<CodeSymbology> all = [] {
    std::vector<CodeSymbology> list;
    for (const auto& entry : kNames) list.push_back(entry.first);
    return list;
  }();
  return all;
}

}  // namespace platform::codes
