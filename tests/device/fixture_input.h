#pragma once
// For the test fixtures standing in for the main program: a page input reaches the fixture's
// window as the product's program delivers it; one that does not decode is logged and dropped.

#include <iostream>
#include <string>

#include "platform/app/frame_encoder.h"
#include "platform/app/host_message.h"
#include "platform/app/host_protocol.h"
#include "platform/ui/input_message.h"
#include "platform/ui/runtime.h"

namespace murvi::device::fixtures {

// True when `message` was an input (delivered or dropped). With the encoder of the fixture's
// frames, the input names a node by its short id.
inline bool dispatchInput(platform::ui::Runtime& window, const platform::app::HostMessage& message,
                          const std::string& label,
                          const platform::app::FrameEncoder* frames = nullptr) {
  auto input = message.as<platform::app::protocol::UIInput>();
  if (!input) return false;
  platform::ui::InputMessage event;
  try {
    from_json(input->input, event);
  } catch (const std::exception& e) {
    std::cerr << label << ": dropped an input: " << e.what() << "\n";
    return true;
  }
  if (frames) event.node = frames->nodeId(event.node);
  auto result = window.dispatch(event);
  if (!result.ok) std::cerr << label << ": " << result.error << "\n";
  return true;
}

}  // namespace murvi::device::fixtures
