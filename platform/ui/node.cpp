/*
 * Answers questions about one node from its modifiers, properties and children; the accessibility
 * label falls back to the collected text when neither a modifier nor a string property gives one.
 */
#include "platform/ui/node.h"

namespace platform::ui {

const Modifier* Node::modifier(std::string_view name) const {
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

std::vector<const Modifier*> Node::modifiersNamed(std::string_view name) const {
  std::vector<const Modifier*> out;
  for (const auto& m : modifiers)
    if (m.name == name) out.push_back(&m);
  return out;
}

namespace {
// Goes depth first through children only, so texts in attachments and presentations are left out;
// a Text node ends the descent.
void collectText(const Node& n, std::string& out) {
  if (n.kind == "Text") {
    if (!out.empty()) out += ' ';
    out += n.props.value("text", "");
    return;
  }
  for (const auto& c : n.children) collectText(c, out);
}
}  // namespace

std::string Node::text() const {
  std::string out;
  collectText(*this, out);
  return out;
}

std::string Node::accessibilityLabel() const {
  if (auto m = modifier("accessibilityLabel")) return m->args.value("label", "");
  for (std::string_view key : {"label", "title", "placeholder"})
    if (const PropValue* v = props.find(key); v && v->isString()) return v->string();
  return text();
}

const std::string& Node::componentType() const {
  // The result is a reference, so the empty answer needs storage that outlives the call.
  static const std::string none;
  if (kind != "Component") return none;
  return props.string("type");
}

}  // namespace platform::ui
