/*
 * Builds animations and transitions as JSON descriptions and records which state changes were made
 * under which animation. withAnimation opens a transaction for the length of its body,
 * noteStateChange adds a change to a list while one is open, and takeAnimatedSteps later empties
 * that list and groups it into steps. The transaction and the list belong to the thread, so the
 * steps have to be taken on the thread that made the changes; the last requested animation is
 * shared by the whole process.
 */
#include "platform/ui/animation.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {
std::string edgeName(Edge e) {
  Json names = edgesJson(e);
  return names.empty() ? "" : names[0].get<std::string>();
}
std::optional<Animation>& lastAnimation() {
  static std::optional<Animation> last;
  return last;
}
// The transaction withAnimation is running on this thread, and the state changed in one.
struct Transaction {
  bool open = false;
  Json animation;
};
Transaction& currentTransaction() {
  thread_local Transaction transaction;
  return transaction;
}
struct AnimatedChange {
  std::string owner;
  Json animation;
  std::function<void(bool)> put;
};
std::vector<AnimatedChange>& animatedChanges() {
  thread_local std::vector<AnimatedChange> changes;
  return changes;
}
// A delay given before the repeat waits before every repetition; one given after it, once.
Json repeated(Json json, Json repeat) {
  // For example, delay(1) followed by repeatForever() sets the flag, while repeatForever()
  // followed by delay(1) stores the delay without it.
  if (json.contains("delay")) repeat["delaysEachRepetition"] = true;
  json["repeat"] = std::move(repeat);
  return json;
}
}  // namespace

// The response is stored a second time as the duration, so duration() has an answer for springs as
// well: 0.5 with the default arguments.
Animation Animation::spring(double response, double dampingFraction, double blendDuration) {
  return Animation(Json{{"curve", "spring"},
                        {"response", response},
                        {"dampingFraction", dampingFraction},
                        {"blendDuration", blendDuration},
                        {"duration", response}});
}
Animation Animation::bouncy(double duration, double extraBounce) {
  return Animation(Json{{"curve", "bouncy"}, {"duration", duration}, {"extraBounce", extraBounce}});
}
Animation Animation::smooth(double duration) {
  return Animation(Json{{"curve", "smooth"}, {"duration", duration}});
}
Animation Animation::easeIn(double d) {
  return Animation(Json{{"curve", "easeIn"}, {"duration", d}});
}
Animation Animation::easeOut(double d) {
  return Animation(Json{{"curve", "easeOut"}, {"duration", d}});
}
Animation Animation::easeInOut(double d) {
  return Animation(Json{{"curve", "easeInOut"}, {"duration", d}});
}
Animation Animation::linear(double d) {
  return Animation(Json{{"curve", "linear"}, {"duration", d}});
}

// Out of line: inline, every unit that includes this header would instantiate the JSON
// library's member lookup and list construction for them.
std::string Animation::curve() const { return json_.value("curve", ""); }
double Animation::duration() const { return json_.value("duration", 0.0); }

Animation Animation::delay(double seconds) const {
  Animation a = *this;
  a.json_["delay"] = seconds;
  return a;
}
Animation Animation::speed(double factor) const {
  Animation a = *this;
  a.json_["speed"] = factor;
  return a;
}
Animation Animation::repeatForever(bool autoreverses) const {
  return Animation(repeated(json_, Json{{"forever", true}, {"autoreverses", autoreverses}}));
}
Animation Animation::repeatCount(int count, bool autoreverses) const {
  return Animation(repeated(json_, Json{{"count", count}, {"autoreverses", autoreverses}}));
}

Transition Transition::identity() { return Transition(Json{{"kind", "identity"}}); }
Transition Transition::opacity() { return Transition(Json{{"kind", "opacity"}}); }
Transition Transition::slide() { return Transition(Json{{"kind", "slide"}}); }
std::string Transition::kind() const { return json_.value("kind", ""); }

Transition Transition::move(Edge edge) {
  return Transition(Json{{"kind", "move"}, {"edge", edgeName(edge)}});
}
Transition Transition::scale(double scale, UnitPoint anchor) {
  return Transition(Json{{"kind", "scale"}, {"scale", scale}, {"anchor", anchor}});
}
Transition Transition::offset(double x, double y) {
  return Transition(Json{{"kind", "offset"}, {"x", x}, {"y", y}});
}
Transition Transition::push(Edge from) {
  return Transition(Json{{"kind", "push"}, {"edge", edgeName(from)}});
}
Transition Transition::asymmetric(const Transition& insertion, const Transition& removal) {
  return Transition(
      Json{{"kind", "asymmetric"}, {"insertion", insertion.json_}, {"removal", removal.json_}});
}
Transition Transition::numericText(bool countsDown) {
  return Transition(Json{{"kind", "numericText"}, {"countsDown", countsDown}});
}
Transition Transition::combined(const Transition& other) const {
  return Transition(Json{{"kind", "combined"}, {"first", json_}, {"second", other.json_}});
}
Transition Transition::animation(const Animation& a) const {
  Transition t = *this;
  t.json_["animation"] = a.json();
  return t;
}

void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body) {
  // Not put back afterwards: when calls nest, the inner animation remains the last one requested.
  lastAnimation() = animation;
  Transaction& transaction = currentTransaction();
  // A copy, since the reference above is to the object about to be overwritten. It lets an outer
  // withAnimation go on with its own animation after a nested one ends.
  const Transaction outer = transaction;
  // Without an animation the transaction is still open, with null as its form, so changes are
  // noted all the same.
  transaction = {true, animation ? animation->json() : Json()};
  try {
    if (body) body();
  } catch (...) {
    // Without this, an exception from the body would leave the transaction open, and later changes
    // would be noted under it.
    transaction = outer;
    throw;
  }
  transaction = outer;
}

bool inAnimationTransaction() { return currentTransaction().open; }

void noteStateChange(const std::string& owner, std::function<void(bool applied)> put) {
  const Transaction& transaction = currentTransaction();
  if (transaction.open) animatedChanges().push_back({owner, transaction.animation, std::move(put)});
}

void AnimatedStep::put(bool applied) const {
  if (applied) {
    for (const auto& p : puts) p(true);
  } else {
    // Undone last to first: after 1 to 2 and 2 to 3 on the same value, the reverse order ends at
    // 1, where the forward order would end at 2.
    for (auto p = puts.rbegin(); p != puts.rend(); ++p) (*p)(false);
  }
}

// With changes to a under X, b under Y, a under X and a under Z, the first step holds a with X and
// b with Y, and the second holds a with Z.
std::vector<AnimatedStep> takeAnimatedSteps() {
  std::vector<AnimatedStep> steps;
  // The list is emptied before the loop, so each change is handed out once and its parts can be
  // moved from.
  for (auto& change : std::exchange(animatedChanges(), {})) {
    if (steps.empty()) steps.emplace_back();
    auto known = steps.back().animations.find(change.owner);
    if (known != steps.back().animations.end() && known->second != change.animation)
      steps.emplace_back();
    steps.back().animations[change.owner] = std::move(change.animation);
    if (change.put) steps.back().puts.push_back(std::move(change.put));
  }
  return steps;
}

std::optional<Animation> lastRequestedAnimation() { return lastAnimation(); }

}  // namespace platform::ui
