#pragma once
// Renders a node tree to HTML, CSS and SVG for the browser: stacks as flex boxes, shapes as
// boxes or SVG, charts and canvases as SVG, system symbols through the Fork Awesome icon
// font, named colours from a light or a dark palette. Materials, glass and haptics are
// approximated (blur, a data attribute) and never dropped. Every node that takes input carries
// data-node (its identity) and data-action, so the host page can send back an InputMessage.

#include <optional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/environment.h"
#include "platform/ui/geometry.h"
#include "platform/ui/html_render_cache.h"
#include "platform/ui/node.h"

namespace platform::ui {

struct HtmlOptions {
  ColorScheme scheme = ColorScheme::light;
  Size window{393, 852};
  // Where the page loads the icon font from; the host serves kIconFontFile there.
  std::string iconFontUrl = "/fonts/forkawesome-webfont.woff2";
  // Where the page loads the app's image assets from: the asset's name and ".svg" follow it.
  std::string assetUrl = "/assets/";
  // Privacy-sensitive content drawn as placeholders: a snapshot of the window for the app
  // switcher, or a frame of an app that is not active.
  bool redacted = false;
  // A widget drawn in the home screen's accented (tinted) rendering: content marked
  // accentable takes this colour, content set to full colour keeps its own, and the rest is
  // drawn in one colour (the appearance's primary) at the strength of its own lightness. The
  // system draws the tinted backdrop itself, so the widget's container background is left out.
  std::optional<Color> widgetAccent = std::nullopt;
  bool operator==(const HtmlOptions&) const = default;
};

class HtmlRenderer {
 public:
  // The icon font as the Debian package installs it.
  static constexpr const char* kIconFontFile =
      "/usr/share/fonts/woff/fork-awesome/forkawesome-webfont.woff2";

  explicit HtmlRenderer(HtmlOptions options = {}) : options_(std::move(options)) {}

  // The window: the tree, then its presentations layered on top.
  std::string render(const Node& root) const;
  // The same window, drawing only the nodes `cache` does not hold as they are now, and keeping
  // what it draws there for the next one. A cache drawn with other options starts empty.
  std::string render(const Node& root, HtmlRenderCache& cache) const;
  // A whole page: stylesheet and the rendered window.
  std::string document(const Node& root, const std::string& title = "Murvi") const;
  // The stylesheet shared by every rendered window (both palettes).
  static std::string stylesheet(const HtmlOptions& options);

 private:
  std::string render(const Node& root, HtmlRenderCache::Entries* cache) const;
  HtmlOptions options_;
};

// Escapes text for HTML content and attribute values.
std::string escapeHtml(const std::string& text);
// A colour (its JSON form) as the renderer writes it in CSS, for what the page draws around a
// rendered window. A named colour reads the palette's variable, set only inside a window.
std::string cssColorText(const foundation::Json& color);
// Whether a name may stand for an image asset in an address: letters, digits, "-", "_", "+"
// and inner spaces only, so no name can reach outside the app's asset folder.
bool isAssetName(const std::string& name);
// An asset name as it stands in an address (its spaces encoded).
std::string assetAddressPart(const std::string& name);

}  // namespace platform::ui
