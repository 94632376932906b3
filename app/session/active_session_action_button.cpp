/*
 * Builds one pill in two forms that share the same action closure: a tap button whose style does
 * the scaling, or a bare pill with gesture handlers that keeps the press in view state. In the
 * hold form the first drag change stores where the finger came down and starts a timer on the main
 * run loop. Later changes measure the drift from that point, and lifting the finger drops the
 * press along with a timer still pending. The haptic and the action run from the timer, not from
 * the lift.
 */
#include "app/session/active_session_action_button.h"

#include <cmath>

#include "platform/foundation/run_loop.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::RunLoop;

// Measures the straight line from the start, not the path travelled, and the limit itself still
// counts: 6 points across and 8 down make exactly 10, which passes.
bool HoldToConfirmGesture::staysWithin(Point start, Point now) {
  return std::hypot(now.x - start.x, now.y - start.y) <= maximumDistance;
}

View ActiveSessionPressStyle::makeBody(View label, bool isPressed) {
  return label.scaleEffect(isPressed ? 0.95 : 1.0)
      .animation(Animation::spring(0.22, 0.72, 0), isPressed);
}

View ActiveSessionPressStyle::apply(const View& button) {
  return button.buttonStyle("ActiveSessionPressStyle", &ActiveSessionPressStyle::makeBody);
}

Color ActiveSessionActionButton::foregroundColor(ActiveSessionActionRole role) {
  switch (role) {
    case ActiveSessionActionRole::warning:
      return Color::orange();
    case ActiveSessionActionRole::destructive:
      return Color::red();
    case ActiveSessionActionRole::standard:
      // Leaves the switch so that the shared return below also gives the function a result for a
      // value outside the enumerators.
      break;
  }
  return Color::primary();
}

Color ActiveSessionActionButton::backgroundFill(ActiveSessionActionRole role) {
  return role == ActiveSessionActionRole::standard ? Color::primary().opacity(0.08)
                                                   : foregroundColor(role).opacity(0.12);
}

namespace {

// The press being held: where it came down, and the timer that completes it.
struct Press {
  Point start;
  // Empty once the timer has fired while the finger is still down.
  std::optional<RunLoop::TimerId> timer;
  bool operator==(const Press&) const = default;
};

}  // namespace

View ActiveSessionActionButton::body(Context& ctx) const {
  View icon = imageName ? AssetImage(*imageName).resizable().scaledToFit().frame(24, 24)
                        : SystemImage(iconName).font(Font::system(17, Weight::bold));
  View pill = HStack({icon, Text(title)
                                .font(Font::headline())
                                .fontWeight(Weight::semibold)
                                .lineLimit(1)
                                .minimumScaleFactor(0.76)},
                     VerticalAlignment::center, 10)
                  .frame(Frame{.maxWidth = infinity, .minHeight = 58, .maxHeight = 58})
                  .foreground(foregroundColor(role))
                  .background(backgroundFill(role), Capsule(true))
                  .contentShape(Capsule(true));
  // Copies the action so that the closures below, which run after body has returned, don't depend
  // on this struct still being there.
  auto run = action;
  auto performAction = [run] {
    Haptics::play(HapticFeedback::impactLight);
    if (run) run();
  };
  if (!requiresLongPress) return ActiveSessionPressStyle::apply(Button(pill, performAction));

  auto isPressed = ctx.state<bool>("isPressed", false);
  auto press = ctx.state<std::optional<Press>>("press", std::nullopt);
  auto endPress = [isPressed, press] {
    // A press whose timer has already fired has no id left, so only a pending timer is cancelled.
    if (auto current = press.get(); current && current->timer)
      RunLoop::main().cancel(*current->timer);
    press.set(std::nullopt);
    isPressed.set(false);
  };
  auto changed = [isPressed, press, endPress, performAction](const DragValue& value) {
    auto current = press.get();
    if (!current) {
      // A finger came down: the action follows once it has stayed there long enough.
      auto timer = RunLoop::main().after(HoldToConfirmGesture::minimumDuration,
                                         [press, isPressed, performAction] {
                                           auto held = press.get();
                                           if (!held) return;
                                           // Keeps the press but drops its timer. The finger is
                                           // still down, and with no press stored the next drag
                                           // change would count as a new touch and start a second
                                           // hold.
                                           press.set(Press{held->start, std::nullopt});
                                           isPressed.set(false);
                                           performAction();
                                         });
      press.set(Press{value.startLocation, timer});
      isPressed.set(true);
      return;
    }
    if (!HoldToConfirmGesture::staysWithin(current->start, value.location)) endPress();
  };
  // The drag gesture's minimum distance of 0 makes a finger that hasn't moved report a change,
  // which is what starts the timer.
  return pill.scaleEffect(isPressed.get() ? 0.95 : 1.0)
      .animation(Animation::spring(0.22, 0.72, 0), isPressed.get())
      .modifier("longPressGesture",
                Json{{"minimumDuration", HoldToConfirmGesture::minimumDuration},
                     {"maximumDistance", HoldToConfirmGesture::maximumDistance}})
      // A host that recognises the hold itself delivers it as one long press.
      .onLongPressGesture(performAction, HoldToConfirmGesture::minimumDuration)
      .gesture(
          DragGesture(0).onChanged(changed).onEnded([endPress](const DragValue&) { endPress(); }));
}

}  // namespace murvi
