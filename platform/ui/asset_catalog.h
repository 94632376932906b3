#pragma once
// The application's bundled image assets, as vector drawings (SVG markup) registered by name.
// `AssetImage(name)` looks its picture up here when it is drawn; a name without a drawing is
// drawn as an empty placeholder, as a missing asset would be.

#include <optional>
#include <string>

namespace platform::ui {

struct AssetCatalog {
  // Replaces any drawing already registered under the name. Main thread only, like all views.
  static void registerSVG(const std::string& name, std::string svg);
  static std::optional<std::string> svg(const std::string& name);
};

}  // namespace platform::ui
