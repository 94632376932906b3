#pragma once
// The confetti of a tip's celebration: 110 pieces fall over the whole screen, each with its own
// delay, fall time, sway and spin, drawn in one canvas from the time since `startDate`.

#include <vector>

#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace murvi {

struct TipConfettiView {
  struct Piece {
    double position = 0;  // fraction of the width
    double delay = 0;     // seconds after the start
    double duration = 3;  // seconds to cross the screen
    double sway = 2;      // radians per second
    double spin = 0;      // degrees per second
    bool isRound = false;
    platform::ui::Color color;

    static Piece random();
    bool operator==(const Piece&) const = default;
  };
  static constexpr int kPieceCount = 110;

  platform::foundation::Date startDate;

  // One frame at `now`: a fill per piece on screen, each in a layer of its own so that no
  // setting carries over to the next piece.
  static void drawPieces(platform::ui::GraphicsContext& context, platform::ui::Size size,
                         const std::vector<Piece>& pieces, platform::foundation::Date startDate,
                         platform::foundation::Date now);

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
