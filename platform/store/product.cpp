/*
 * Converts a store product to and from JSON; only "id" and "price" must be present when reading.
 */
#include "platform/store/product.h"

#include "platform/foundation/json_coding.h"

namespace platform::store {

using foundation::Json;

void to_json(Json& j, const Product& p) {
  j = {{"id", p.id},
       {"displayName", p.displayName},
       {"description", p.description},
       {"price", p.price},
       {"displayPrice", p.displayPrice}};
}

void from_json(const Json& j, Product& p) {
  p.id = j.at("id").get<std::string>();
  // Falls back to the identifier, so `id` has to be read first.
  p.displayName = j.value("displayName", p.id);
  p.description = j.value("description", "");
  p.price = j.at("price").get<double>();
  p.displayPrice = j.value("displayPrice", "");
}

}  // namespace platform::store
