#pragma once
// The phone's App Store account as the page and the command line see it: the products on sale,
// how the next purchase ends, the storefront, and the purchases with their approvals and
// refunds. The store itself lives in the device directory (platform::store); a storefront
// change is also told to the running program.

#include <functional>

#include "platform/foundation/json_fwd.h"

namespace murvi::device {

class StorePanel {
 public:
  // Tells the running program, when there is one, that the storefront changed.
  using StorefrontNotice = std::function<void(const std::string& countryCode)>;
  explicit StorePanel(StorefrontNotice notice) : notice_(std::move(notice)) {}

  platform::foundation::Json state() const;
  // One action of the page: {"action": "state" | "approve" | "refund" | "outcome" |
  // "storefront", ...}. A request it cannot do sets `status` and answers {"error": why}.
  platform::foundation::Json perform(const platform::foundation::Json& body, int& status) const;

 private:
  StorefrontNotice notice_;
};

}  // namespace murvi::device
