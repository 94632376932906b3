#pragma once
// A resolved node: a view after evaluation, with its identity, effective disabled and hidden
// state, the views its modifiers carry (attachments) and its presentations. The runtime's
// tree of nodes is what tests inspect and the renderer draws.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

struct Node {
  std::string id;          // stable identity: path of kinds and positions, or explicit ids
  std::string kind;        // "Text", "Button", "Component", "Sheet", ...
  Props props;             // shared with the view it was made from until the runtime changes it
  ModifierList modifiers;  // in the order applied (innermost first)
  std::vector<Node> children;
  std::vector<Node> attachments;    // background, overlay, toolbar, swipe actions, ...
  std::vector<Node> presentations;  // sheets, covers, alerts, dialogs shown from here
  std::map<std::string, ActionHandler> actions;
  bool disabled = false;  // itself or an ancestor is disabled
  bool hidden = false;
  std::string identifier;  // accessibility identifier
  std::string slot;        // for attachments: the modifier that carries it
  int modifierIndex = -1;  // for attachments: index of that modifier
  // Nonzero on the node a component's body made: a new number whenever that body's part of
  // the tree is made or anything beneath it is made again in place, kept while the runtime
  // keeps the part as it was, so the same number means the same nodes below.
  std::uint64_t made = 0;

  // The last modifier with this name, or nullptr.
  const Modifier* modifier(std::string_view name) const;
  std::vector<const Modifier*> modifiersNamed(std::string_view name) const;
  bool hasAction(const std::string& name) const { return actions.count(name) > 0; }
  // Text of a Text node; for others the texts inside, joined by spaces.
  std::string text() const;
  // The accessibility label: explicit, else a control's title, else its text.
  std::string accessibilityLabel() const;
  const std::string& componentType() const;
};

}  // namespace platform::ui
