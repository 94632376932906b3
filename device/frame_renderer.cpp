#include "device/frame_renderer.h"

namespace murvi::device {

// FIXME: draw with platform::ui's HTML renderer once it lands; until then the tree is shown as
// its JSON text.
std::string renderFrameHtml(const platform::foundation::Json& tree) {
  std::string text = tree.dump(2, ' ', false, platform::foundation::Json::error_handler_t::replace);
  std::string out = "<pre class=\"raw-frame\">";
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out + "</pre>";
}

}  // namespace murvi::device
