#pragma once
// The camera scanner as a view: while it is on screen the camera panel is presented with its
// settings (changes such as the torch reach the panel), and it is dismissed when the view goes
// away. The outcome reaches `completion` on the main run loop.

#include "platform/codes/camera_scanner.h"
#include "platform/ui/ui.h"

namespace platform::codes {

struct CodeScannerView {
  CodeScannerSettings settings;
  ScanCompletion completion;

  ui::View body(ui::Context& ctx) const;
  ui::View view() const { return ui::embed(*this); }
};

}  // namespace platform::codes
