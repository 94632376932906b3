/*
 * Reads, writes and checks the store settings kept as JSON in store.json. load() hands the file to
 * from_json through decoded, and when that gives no configuration it saves the built-in defaults
 * and returns them. save() goes the other way through to_json, so the two conversions must agree
 * on member names.
 */
#include "platform/store/store_configuration.h"

#include <stdexcept>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace platform::store {

using foundation::Json;

namespace {
std::filesystem::path configurationPath() {
  return foundation::DeviceDirectory::file("store.json");
}

StoreConfiguration decoded(const Json& j) {
  return foundation::coding::decodeValue<StoreConfiguration>(j);
}
}  // namespace

StoreConfiguration StoreConfiguration::defaultConfiguration() {
  StoreConfiguration c;
  c.products = {
      {"tip_developer_support", "Small Tip", "A small thank-you.", 0.99, "$0.99"},
      {"tip_developer_support_5", "Medium Tip", "A generous thank-you.", 4.99, "$4.99"},
      {"tip_developer_support_10", "Large Tip", "A very generous thank-you.", 9.99, "$9.99"},
  };
  return c;
}

StoreConfiguration StoreConfiguration::load() {
  auto path = configurationPath();
  if (auto c = foundation::readDeviceFile<StoreConfiguration>(path, decoded)) return std::move(*c);
  auto c = defaultConfiguration();
  c.save();
  return c;
}

void StoreConfiguration::save() const {
  foundation::writeFileAtomically(configurationPath(), Json(*this).dump(2) + "\n");
}

bool StoreConfiguration::isOutcome(const std::string& outcome) {
  for (const char* o : kOutcomes) {
    if (outcome == o) return true;
  }
  return false;
}

void to_json(Json& j, const StoreConfiguration& c) {
  j = {{"storefront", c.storefront},
       {"reachable", c.reachable},
       {"purchaseOutcome", c.purchaseOutcome},
       {"products", c.products}};
}

void from_json(const Json& j, StoreConfiguration& c) {
  using foundation::deviceFileMember;
  // Each member falls back on its own, so a file that names just some of them still reads. These
  // fallbacks repeat the initialisers in the struct and have to change with them.
  c.storefront = deviceFileMember<std::string>(j, "storefront").value_or("USA");
  c.reachable = deviceFileMember<bool>(j, "reachable").value_or(true);
  c.purchaseOutcome = deviceFileMember<std::string>(j, "purchaseOutcome").value_or("success");
  // The match is exact, so "Success" is refused as well.
  if (!StoreConfiguration::isOutcome(c.purchaseOutcome)) {
    throw std::invalid_argument("unknown purchaseOutcome \"" + c.purchaseOutcome + "\"");
  }
  // A file without products yields an empty list, not the three tips of defaultConfiguration().
  c.products =
      deviceFileMember<std::vector<Product>>(j, "products").value_or(std::vector<Product>{});
}

}  // namespace platform::store
