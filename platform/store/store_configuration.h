#pragma once
// The device's store as the system keeps it: the products on sale, the storefront, and how the
// next purchase on this device ends (for a phone whose account asks a parent to approve, whose
// network is down, or whose receipts cannot be verified). Kept in store.json in the device
// directory; a device without one gets the default below, written on first use. A file that does
// not read is refused with its name and reason (foundation::DeviceFileReadError) and kept.

#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/store/product.h"

namespace platform::store {

struct StoreConfiguration {
  // "success", "pending" (asks for approval), "cancelled" (the user closes the sheet),
  // "failed" (the store reports an error) or "unverified" (the receipt's signature fails).
  static constexpr const char* kOutcomes[] = {"success", "pending", "cancelled", "failed",
                                              "unverified"};

  std::string storefront = "USA";
  bool reachable = true;  // false: loading products fails as without a network
  std::string purchaseOutcome = "success";
  std::vector<Product> products;

  bool operator==(const StoreConfiguration&) const = default;

  static StoreConfiguration defaultConfiguration();
  // The device's configuration; an unreadable file is reported, never replaced.
  static StoreConfiguration load();
  void save() const;
  static bool isOutcome(const std::string& outcome);
};

void to_json(foundation::Json& j, const StoreConfiguration& c);
void from_json(const foundation::Json& j, StoreConfiguration& c);

}  // namespace platform::store
