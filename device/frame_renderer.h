#pragma once
// The phone screen's HTML for a frame's view tree, drawn by platform::ui's renderer.

#include <string>

#include "platform/foundation/json_fwd.h"

namespace platform::ui {
struct Node;
class HtmlRenderCache;
}  // namespace platform::ui

namespace murvi::device {

// Throws DecodingError for a tree that is not a frame tree. `dark`: in the dark palette.
std::string renderFrameHtml(const platform::foundation::Json& tree, bool dark = false);
std::string renderFrameHtml(const platform::ui::Node& tree, bool dark = false);
// Drawing only the nodes `cache` does not hold as they are, and keeping them there.
std::string renderFrameHtml(const platform::ui::Node& tree, bool dark,
                            platform::ui::HtmlRenderCache& cache);
// The renderer's stylesheet, which the page loads once.
std::string frameStylesheet();

}  // namespace murvi::device
