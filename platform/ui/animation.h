#pragma once
// Animations and transitions recorded with their parameters. Nothing runs them headless:
// tests read what was asked for; the runtime marks the changes they animate on the tree
// (motion.h) and the page plays them.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

class Animation {
 public:
  static Animation spring(double response = 0.5, double dampingFraction = 0.825,
                          double blendDuration = 0);
  static Animation bouncy(double duration = 0.5, double extraBounce = 0);
  static Animation smooth(double duration = 0.5);
  static Animation easeIn(double duration = 0.35);
  static Animation easeOut(double duration = 0.35);
  static Animation easeInOut(double duration = 0.35);
  static Animation linear(double duration = 0.35);
  static Animation defaultAnimation() { return easeInOut(); }

  Animation delay(double seconds) const;
  Animation speed(double factor) const;
  Animation repeatForever(bool autoreverses = true) const;
  Animation repeatCount(int count, bool autoreverses = true) const;

  const Json& json() const { return json_; }
  std::string curve() const;
  double duration() const;
  bool operator==(const Animation&) const = default;

 private:
  explicit Animation(Json j) : json_(std::move(j)) {}
  Json json_;
};

class Transition {
 public:
  static Transition identity();
  static Transition opacity();
  static Transition move(Edge edge);
  static Transition slide();
  static Transition scale(double scale = 0, UnitPoint anchor = UnitPoint::center());
  static Transition offset(double x, double y);
  static Transition push(Edge from);
  static Transition asymmetric(const Transition& insertion, const Transition& removal);
  static Transition numericText(bool countsDown = false);
  Transition combined(const Transition& other) const;
  Transition animation(const Animation& a) const;

  const Json& json() const { return json_; }
  std::string kind() const;
  bool operator==(const Transition&) const = default;

 private:
  explicit Transition(Json j) : json_(std::move(j)) {}
  Json json_;
};

inline void to_json(Json& j, const Animation& a) { j = a.json(); }
inline void to_json(Json& j, const Transition& t) { j = t.json(); }

// Runs `body` as the platform's withAnimation does headless: the changes apply at once; the
// animation is remembered as the last one asked for, so tests can check it, and the state that
// `body` changes is noted with it, so that the next frame animates what those changes move.
void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body);
std::optional<Animation> lastRequestedAnimation();

// A component's state changed (`owner` is the component's identity): inside withAnimation the
// change animates with its animation. `put` sets the value back (false) or again (true), so
// that the runtime can draw the changes of one animation before those of the next.
void noteStateChange(const std::string& owner, std::function<void(bool applied)> put);
// Whether a withAnimation runs now: outside one, a change is not noted.
bool inAnimationTransaction();

// The changes of one animation, or of several that do not meet: owner → the animation's
// recorded form (null where withAnimation was given none).
struct AnimatedStep {
  std::map<std::string, Json> animations;
  std::vector<std::function<void(bool applied)>> puts;
  void put(bool applied) const;
};
// The runtime takes the notes at its next evaluation, in the order they were made, as steps:
// a step ends where a component changes under another animation than it did in that step, so
// that each change keeps the animation it was made with (one screen's entrance may fade its
// texts, spring its logo and turn its ring, each as it was asked).
std::vector<AnimatedStep> takeAnimatedSteps();

}  // namespace platform::ui
