#pragma once
// What the runtime marked on a node for the page to play, read back by modifier name.

#include <map>
#include <string>

#include "platform/ui/node.h"

namespace platform::ui {

// The animation each modifier of `node` moves with, by modifier name; a modifier that does not
// move is left out.
inline std::map<std::string, Json> animationsByModifier(const Node& node) {
  std::map<std::string, Json> out;
  const Json motion = node.props.contains("motion") ? node.props.json("motion") : Json::object();
  for (std::size_t i = 0; i < node.modifiers.size(); ++i) {
    const std::string key = std::to_string(i);
    if (motion.contains(key)) out[std::string(node.modifiers[i].name)] = motion[key]["animation"];
  }
  return out;
}

}  // namespace platform::ui
