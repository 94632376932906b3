#pragma once
// The support sheet: a thank-you stamp, why the product exists, the help center and social
// links, and the tip jar, with a short celebration after each completed tip.

#include <optional>
#include <string>
#include <vector>

#include "platform/store/product.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SupportView {
  // The tapped product while the list still has it, else the cheapest; absent for an empty list.
  static std::optional<platform::store::Product> selectedProduct(
      const std::vector<platform::store::Product>& products,
      const std::optional<std::string>& selectedProductID);
  static std::string selectedTipEmoji(const std::optional<platform::store::Product>& product);
  static std::string tipButtonTitle(const std::optional<platform::store::Product>& product);

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
