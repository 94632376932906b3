#pragma once
// The one style of the app's accessibility identifiers, checked on what a screen test drew:
// a lowerCamelCase name, and after a dot whatever names the user's own thing (a profile's id,
// a domain), which keeps its own spelling. Screen fixtures run it over the last tree they
// showed, so that an identifier in another style fails the test that draws it.

#include <cctype>
#include <string>
#include <vector>

#include "platform/ui/node.h"

namespace murvi::test {

inline bool isLowerCamelCaseName(const std::string& name) {
  if (name.empty() || !std::islower(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The identifiers in `node` and everything it holds (attachments and presentations included)
// whose name, the part before the first dot, is not lowerCamelCase.
inline void collectIdentifiersOutOfStyle(const platform::ui::Node& node,
                                         std::vector<std::string>& out) {
  if (!node.identifier.empty() &&
      !isLowerCamelCaseName(node.identifier.substr(0, node.identifier.find('.')))) {
    out.push_back(node.identifier);
  }
  for (const auto* list : {&node.children, &node.attachments, &node.presentations}) {
    for (const auto& child : *list) collectIdentifiersOutOfStyle(child, out);
  }
}

inline std::vector<std::string> identifiersOutOfStyle(const platform::ui::Node& tree) {
  std::vector<std::string> out;
  collectIdentifiersOutOfStyle(tree, out);
  return out;
}

}  // namespace murvi::test
