#pragma once
// One in-app purchase product as the store describes it: identifier, names and price. The
// device's products file (store.json in the device directory) holds them.

#include <string>

#include "platform/foundation/json_fwd.h"

namespace platform::store {

struct Product {
  std::string id;
  std::string displayName;
  std::string description;
  double price = 0;
  std::string displayPrice;  // the price as the storefront writes it, "$0.99"

  bool operator==(const Product&) const = default;
};

void to_json(foundation::Json& j, const Product& p);
void from_json(const foundation::Json& j, Product& p);

}  // namespace platform::store
