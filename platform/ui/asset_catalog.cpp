/*
 * Holds SVG markup in one process-wide map from name to drawing, created on first use, and hands
 * out copies, or no value for an unknown name.
 */
#include "platform/ui/asset_catalog.h"

#include <map>

namespace platform::ui {

namespace {
std::map<std::string, std::string>& drawings() {
  static std::map<std::string, std::string> byName;
  return byName;
}
}  // namespace

void AssetCatalog::registerSVG(const std::string& name, std::string svg) {
  drawings()[name] = std::move(svg);
}

std::optional<std::string> AssetCatalog::svg(const std::string& name) {
  auto it = drawings().find(name);
  if (it == drawings().end()) return std::nullopt;
  return it->second;
}

}  // namespace platform::ui
