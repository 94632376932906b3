/*
 * Compares a freshly built node tree with the one before it and writes into the fresh nodes'
 * `motion` property what the page should animate: the animation, the values to start from and a
 * run count, keyed by the modifier's index. The walk goes from the root down, handing the
 * animation in force to children and attachments. Nodes are matched by id and modifiers by
 * position and name. Marks of earlier runs are copied forward, since the fresh tree starts without
 * them.
 */
#include "platform/ui/motion.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/ui/modifier_args.h"

namespace platform::ui {

namespace {

using namespace std::string_view_literals;

// The modifiers whose changes the page can play, and the value each moves from.
std::optional<Json> fromValue(const Modifier& before, const Modifier& after) {
  const std::string_view name = after.name;
  if (name == "opacity"sv) return Json{{"opacity", before.args.as<args::Number>().value}};
  if (name == "scaleEffect"sv) {
    const auto& s = before.args.as<args::Scale>();
    return Json{{"scale", {s.x, s.y}}};
  }
  if (name == "offset"sv) {
    const auto& p = before.args.as<args::Point>();
    return Json{{"offset", {p.x, p.y}}};
  }
  if (name == "rotationEffect"sv)
    return Json{{"rotation", before.args.as<args::Rotation>().degrees}};
  if (name == "position"sv) {
    const auto& p = before.args.as<args::Point>();
    return Json{{"position", {p.x, p.y}}};
  }
  if (name == "frame"sv) {
    // Only a fixed length moves: a flexible one is the page's to lay out.
    const auto& was = before.args.as<args::Frame>();
    const auto& is = after.args.as<args::Frame>();
    Json from = Json::object();
    // Both trees must give a fixed width: 100 to 200 records 100, while 100 to no width records
    // nothing. Height is judged separately.
    if (was.width && is.width && *was.width != *is.width) from["width"] = *was.width;
    if (was.height && is.height && *was.height != *is.height) from["height"] = *was.height;
    // Without a start value markModifiers writes no mark, and the new frame applies at once.
    if (from.empty()) return std::nullopt;
    return from;
  }
  return std::nullopt;
}

// Where a view inserted with `transition` starts from: its opacity and its transform (a move
// goes by the view's own size, as CSS percentages of a transform do).
void insertionFrom(const Json& t, Json& from) {
  if (!t.is_object()) return;
  const std::string kind = t.value("kind", "");
  auto transform = [&](const std::string& part) {
    // Appends, so the parts of a combined transition add up in order: an offset and then a scale
    // give "translate(...)matrix(...)".
    from["transform"] = from.value("transform", std::string()) + part;
  };
  if (kind == "opacity") {
    from["opacity"] = 0.0;
  } else if (kind == "scale") {
    const double scale = t.value("scale", 0.0);
    transform("matrix(" + std::to_string(scale) + ",0,0," + std::to_string(scale) + ",0,0)");
  } else if (kind == "offset") {
    transform("translate(" + std::to_string(t.value("x", 0.0)) + "px," +
              std::to_string(t.value("y", 0.0)) + "px)");
  } else if (kind == "move" || kind == "push" || kind == "slide") {
    // A slide ignores any edge given and comes from the leading side; an unrecognised edge falls
    // through to the bottom.
    const std::string edge = kind == "slide" ? "leading" : t.value("edge", "bottom");
    transform(edge == "top"        ? "translate(0,-100%)"
              : edge == "leading"  ? "translate(-100%,0)"
              : edge == "trailing" ? "translate(100%,0)"
                                   : "translate(0,100%)");
    if (kind == "push") from["opacity"] = 0.0;
  } else if (kind == "asymmetric") {
    insertionFrom(t.value("insertion", Json()), from);
  } else if (kind == "combined") {
    insertionFrom(t.value("first", Json()), from);
    insertionFrom(t.value("second", Json()), from);
  }
}

// Must name the same modifiers as fromValue: one missing here is never compared, and one missing
// there yields no start value.
bool animatable(std::string_view name) {
  return name == "opacity"sv || name == "scaleEffect"sv || name == "offset"sv ||
         name == "rotationEffect"sv || name == "position"sv || name == "frame"sv;
}

class Marker {
 public:
  Marker(const Node& previous, const std::map<std::string, Json>& changes, bool previousMoved)
      : previousRoot_(previous), changes_(changes), previousMoved_(previousMoved) {}

  bool marked() const { return marked_; }

  void mark(Node& n, const Json* around, const std::string* parent = nullptr) {
    Json governing = around ? *around : Json();
    bool animated = around != nullptr;
    // A change recorded for this node's id replaces the animation inherited from its ancestors,
    // for the node and what is inside it.
    if (!changes_.empty())
      if (auto c = changes_.find(n.id); c != changes_.end()) {
        governing = c->second;
        animated = true;
      }
    bool looks = false, transition = false;
    for (const auto& m : n.modifiers) {
      transition = transition || m.name == "transition"sv;
      // After a tree that had marks, animatable modifiers are visited even with no animation in
      // force; otherwise their old marks would be lost.
      looks =
          looks || m.name == "animation"sv || ((animated || previousMoved_) && animatable(m.name));
    }
    // Runs before markModifiers, which may change governing and animated: an insertion uses the
    // animation that reached the node, not one the node sets for its contents.
    if (transition) markInsertion(n, governing, animated, parent);
    if (looks) markModifiers(n, governing, animated);
    const Json* inside = animated ? &governing : nullptr;
    for (auto& c : n.children) mark(c, inside, &n.id);
    for (auto& a : n.attachments) mark(a, inside, &n.id);
    // Presentations inherit no animation, and without a parent id their root gets no insertion
    // mark.
    for (auto& p : n.presentations) mark(p, nullptr, nullptr);
  }

 private:
  // From the outermost modifier in: an animation whose value changed governs the ones inside
  // it (none, when it was given none); changes under no animation apply at once.
  void markModifiers(Node& n, Json& governing, bool& animated) {
    const Node* before = previous(n.id);
    if (!before) return;
    const Json* moved =
        before->props.contains("motion") ? &before->props.nested("motion") : nullptr;
    // Starts from what markInsertion may have just written, so both kinds of mark share one
    // object.
    Json motion = n.props.contains("motion") ? n.props.json("motion") : Json::object();
    for (std::size_t i = n.modifiers.size(); i-- > 0;) {
      const Modifier& m = n.modifiers[i];
      // Adding or removing a modifier shifts the later indices; where the names then differ, the
      // change isn't animated.
      const Modifier* old = i < before->modifiers.size() && before->modifiers[i].name == m.name
                                ? &before->modifiers[i]
                                : nullptr;
      if (!old) continue;
      if (m.name == "animation"sv) {
        const auto& is = m.args.as<args::Animated>();
        if (old->args.as<args::Animated>().value != is.value) {
          // Modifiers run innermost first and the loop counts down, so with opacity at 0,
          // animation at 1 and offset at 2, a changed animation value governs the opacity but not
          // the offset.
          governing = is.animation;
          animated = true;
        }
        continue;
      }
      if (!animatable(m.name)) continue;
      const std::string key = std::to_string(i);
      const bool ran = moved && moved->contains(key);
      if (old->args.sameAs(m.args)) {
        if (ran) motion[key] = (*moved)[key];  // still playing, or played: left as it is
        continue;
      }
      // A null animation counts as animated yet is no object, so it switches motion off for what
      // it governs.
      if (!animated || !governing.is_object()) continue;
      auto from = fromValue(*old, m);
      if (!from) continue;
      // The count of runs tells the page a new run from the one before.
      const int run = ran ? (*moved)[key].value("run", 0) + 1 : 1;
      // If opacity goes from 0.2 to 1 and its last mark had run 1, this stores from 0.2 with run
      // 2.
      motion[key] = Json{{"animation", governing}, {"from", std::move(*from)}, {"run", run}};
    }
    if (motion.empty()) return;
    n.props.set("motion", motion);
    marked_ = true;
  }

  // A view inserted into a view that was there before comes in by its transition, when the
  // change that inserted it animates or the transition has an animation of its own; a view
  // that was there keeps the mark of its coming in.
  void markInsertion(Node& n, const Json& governing, bool animated, const std::string* parent) {
    if (!parent) return;
    for (std::size_t i = 0; i < n.modifiers.size(); ++i) {
      const Modifier& m = n.modifiers[i];
      if (m.name != "transition"sv) continue;
      const std::string key = std::to_string(i);
      if (const Node* before = previous(n.id)) {
        if (before->props.contains("motion") && before->props.nested("motion").contains(key)) {
          Json motion = n.props.contains("motion") ? n.props.json("motion") : Json::object();
          motion[key] = before->props.nested("motion")[key];
          n.props.set("motion", motion);
          marked_ = true;
        }
        continue;
      }
      // If the parent is new as well, the view arrived as part of a larger insertion and doesn't
      // play its own transition.
      if (!previous(*parent)) continue;
      const Json& t = m.args.as<args::Value>().value;
      const Json animation = t.is_object() && t.contains("animation") ? t["animation"]
                             : animated                               ? governing
                                                                      : Json();
      if (!animation.is_object()) continue;
      Json from = Json::object();
      insertionFrom(t, from);
      if (from.empty()) continue;
      Json motion = n.props.contains("motion") ? n.props.json("motion") : Json::object();
      motion[key] = Json{{"animation", animation}, {"from", std::move(from)}, {"run", 1}};
      n.props.set("motion", motion);
      marked_ = true;
    }
  }

  // The index is built at the first lookup, so a walk that finds nothing to compare never pays for
  // it.
  const Node* previous(const std::string& id) {
    if (!indexed_) {
      index(previousRoot_);
      indexed_ = true;
    }
    auto it = previous_.find(id);
    return it == previous_.end() ? nullptr : it->second;
  }

  void index(const Node& n) {
    // The keys are views of the ids in the previous tree, which must stay alive and unchanged
    // while the Marker is used. For a repeated id, the first node met is kept.
    previous_.emplace(n.id, &n);
    for (const auto& c : n.children) index(c);
    for (const auto& a : n.attachments) index(a);
    for (const auto& p : n.presentations) index(p);
  }

  const Node& previousRoot_;
  const std::map<std::string, Json>& changes_;
  const bool previousMoved_;
  bool indexed_ = false;
  bool marked_ = false;
  std::unordered_map<std::string_view, const Node*> previous_;
};

}  // namespace

// previousMoved must be true when `previous` carries marks, or they may not be copied forward. The
// result is true when a mark was written, copied ones included.
bool markMotion(Node& fresh, const Node& previous, const std::map<std::string, Json>& changes,
                bool previousMoved) {
  Marker marker(previous, changes, previousMoved);
  marker.mark(fresh, nullptr);
  return marker.marked();
}

}  // namespace platform::ui
