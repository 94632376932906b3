#pragma once
// The phone screen's HTML for a frame's view tree, drawn by platform::ui's renderer.

#include <string>

#include "platform/foundation/json_coding.h"

namespace murvi::device {

std::string renderFrameHtml(const platform::foundation::Json& tree);

}  // namespace murvi::device
