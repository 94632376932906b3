/*
 * Picks one of two long-lived renderers by colour scheme and draws a view tree with it. A JSON
 * tree is first converted to nodes and then takes the same path as a node tree.
 */
#include "device/frame_renderer.h"

#include "platform/app/frame_tree.h"
#include "platform/ui/html_renderer.h"

namespace murvi::device {

namespace {
const platform::ui::HtmlRenderer& frameRenderer(bool dark) {
  // Both renderers are built on the first call, whichever is asked for, and shared by later calls;
  // the language makes that initialization thread-safe.
  static const platform::ui::HtmlRenderer light;
  static const platform::ui::HtmlRenderer darkRenderer({platform::ui::ColorScheme::dark});
  return dark ? darkRenderer : light;
}
}  // namespace

std::string renderFrameHtml(const platform::ui::Node& tree, bool dark) {
  return frameRenderer(dark).render(tree);
}

std::string renderFrameHtml(const platform::ui::Node& tree, bool dark,
                            platform::ui::HtmlRenderCache& cache) {
  return frameRenderer(dark).render(tree, cache);
}

std::string renderFrameHtml(const platform::foundation::Json& tree, bool dark) {
  return renderFrameHtml(platform::app::nodeFromFrameTree(tree), dark);
}

std::string frameStylesheet() { return platform::ui::HtmlRenderer::stylesheet({}); }

}  // namespace murvi::device
