/*
 * Prints a node tree as indented text by walking it depth first into one string stream. A node's
 * own line comes first, then its children, its attachments and its presentations.
 */
#include "platform/ui/tree_dump.h"

#include <sstream>

namespace platform::ui {

namespace {
// Flattens an object to key=value pairs, with strings inside it unquoted: {"style":"headline"}
// becomes style=headline. Nested objects get no braces, and other values are printed as JSON.
std::string compact(const Json& j) {
  if (j.is_object()) {
    std::string out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!out.empty()) out += ", ";
      out += it.key() + "=" + (it->is_string() ? it->get<std::string>() : compact(*it));
    }
    return out;
  }
  return j.dump();
}

void dump(const Node& n, int depth, std::ostringstream& out) {
  std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
  out << pad;
  if (!n.slot.empty()) out << "@" << n.slot << " ";
  out << (n.kind == "Component" ? n.componentType() : n.kind);
  if (!n.identifier.empty()) out << " #" << n.identifier;
  if (n.kind == "Text") out << " \"" << n.props.value("text", "") << "\"";
  for (const char* key : {"label", "title", "systemName", "asset", "shape", "placeholder", "text",
                          "isOn", "value", "mark", "role"}) {
    // A Text node has already printed its text in quotes above.
    if (n.kind == "Text" && std::string(key) == "text") continue;
    const PropValue* v = n.props.find(key);
    if (v && !v->nested().is_object())
      out << " " << key << "=" << (v->isString() ? v->string() : v->toJson().dump());
  }
  if (n.disabled) out << " [disabled]";
  if (n.hidden) out << " [hidden]";
  for (const auto& m : n.modifiers) {
    // The identifier is already shown after # and presentations get their own lines below.
    if (m.name == "accessibilityIdentifier" || m.name == "presentation") continue;
    out << " ." << m.name;
    if (!m.args.empty()) out << "(" << compact(m.args) << ")";
  }
  out << "\n";
  for (const auto& c : n.children) dump(c, depth + 1, out);
  for (const auto& a : n.attachments) dump(a, depth + 1, out);
  for (const auto& p : n.presentations) {
    // The ^ line sits one level below the node, so its content goes two levels below: at depth 1
    // they start at columns 4 and 6.
    out << pad << "  ^" << p.kind;
    if (p.props.contains("detents")) out << " detents=" << p.props.json("detents").dump();
    out << "\n";
    for (const auto& c : p.children) dump(c, depth + 2, out);
  }
}
}  // namespace

std::string dumpTree(const Node& root) {
  std::ostringstream out;
  dump(root, 0, out);
  return out.str();
}

}  // namespace platform::ui
