/*
 * Turns nodes into JSON and back, either as a nested tree with ids or as one record without its id
 * and the nodes under it. The tree form is the record form plus the id and three node lists, which
 * both directions walk recursively. The writer leaves out flags, texts and lists that are unset
 * and the reader puts the defaults back, so the two must agree on them. Exceptions of the JSON
 * library while reading surface as DecodingError.
 */
#include "platform/app/frame_tree.h"

#include "platform/ui/modifier_table.h"

namespace platform::app {

using foundation::DecodingError;
using foundation::Json;
namespace coding = foundation::coding;

namespace {

constexpr int kMaxDepth = 512;  // deeper than any screen; guards the reader's stack

Json nodes(const std::vector<ui::Node>& list) {
  Json out = Json::array();
  for (const auto& n : list) out.push_back(frameTree(n));
  return out;
}

std::vector<ui::Node> readNodes(const Json& j, const char* key, int depth);

// Everything of a node but its id and the nodes under it.
void readOwn(const Json& j, ui::Node& n) {
  n.kind = coding::required<std::string>(j, "kind");
  if (auto p = j.find("props"); p != j.end() && !p->is_null()) {
    if (!p->is_object()) throw DecodingError("props must be an object");
    n.props = *p;
  }
  if (auto ms = j.find("modifiers"); ms != j.end()) {
    if (!ms->is_array()) throw DecodingError("modifiers must be an array");
    for (const auto& m : *ms) {
      auto args = m.find("args");
      if (args != m.end() && !args->is_object())
        throw DecodingError("modifier args must be an object");
      // Built in a lambda so that arguments the constructor refuses turn into a DecodingError,
      // while the modifier itself outlives the try block.
      ui::Modifier modifier = [&] {
        try {
          return ui::Modifier(coding::required<std::string>(m, "name"),
                              args == m.end() ? Json::object() : *args);
        } catch (const ui::WrongModifierArguments& e) {
          throw DecodingError(e.what());
        }
      }();
      // The renderer only asks whether a modifier carries views; they arrive as attachments.
      modifier.content.resize(coding::value<std::size_t>(m, "content", 0) > 0 ? 1 : 0);
      n.modifiers.push_back(std::move(modifier));
    }
  }
  // Each name gets a handler that does nothing, so the node still shows which actions it has.
  for (const auto& name : coding::value<std::vector<std::string>>(j, "actions", {})) {
    n.actions[name] = [](const Json&) {};
  }
  n.disabled = coding::value<bool>(j, "disabled", false);
  n.hidden = coding::value<bool>(j, "hidden", false);
  n.identifier = coding::value<std::string>(j, "identifier", "");
  n.slot = coding::value<std::string>(j, "slot", "");
  // -1 stands for no index, the same value for which frameRecord leaves the member out.
  n.modifierIndex = coding::value<int>(j, "modifierIndex", -1);
}

ui::Node readNode(const Json& j, int depth) {
  // The root is at depth 0, so a node 512 levels below it is read and one at 513 throws.
  if (depth > kMaxDepth) throw DecodingError("The view tree is too deep");
  if (!j.is_object()) throw DecodingError("A node must be an object");
  ui::Node n;
  n.id = coding::required<std::string>(j, "id");
  readOwn(j, n);
  n.children = readNodes(j, "children", depth);
  n.attachments = readNodes(j, "attachments", depth);
  n.presentations = readNodes(j, "presentations", depth);
  return n;
}

std::vector<ui::Node> readNodes(const Json& j, const char* key, int depth) {
  std::vector<ui::Node> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) throw DecodingError(std::string(key) + " must be an array");
  for (const auto& c : *it) out.push_back(readNode(c, depth + 1));
  return out;
}

}  // namespace

Json frameRecord(const ui::Node& n) {
  Json j = {{"kind", n.kind}, {"props", n.props.toJson()}};
  if (!n.modifiers.empty()) {
    Json ms = Json::array();
    for (const auto& m : n.modifiers) {
      Json e = {{"name", m.name}, {"args", m.args}};
      // Only the count is written: three nodes give 3, which readOwn turns into a single default
      // node.
      if (!m.content.empty()) e["content"] = m.content.size();
      ms.push_back(std::move(e));
    }
    j["modifiers"] = std::move(ms);
  }
  if (!n.actions.empty()) {
    Json names = Json::array();
    for (const auto& [name, handler] : n.actions) names.push_back(name);
    j["actions"] = std::move(names);
  }
  if (n.disabled) j["disabled"] = true;
  if (n.hidden) j["hidden"] = true;
  if (!n.identifier.empty()) j["identifier"] = n.identifier;
  if (!n.slot.empty()) j["slot"] = n.slot;
  if (n.modifierIndex != -1) j["modifierIndex"] = n.modifierIndex;
  return j;
}

Json frameTree(const ui::Node& n) {
  Json j = frameRecord(n);
  // frameRecord leaves the id out. The lists follow only when they hold something, and an absent
  // one reads back as empty.
  j["id"] = n.id;
  if (!n.children.empty()) j["children"] = nodes(n.children);
  if (!n.attachments.empty()) j["attachments"] = nodes(n.attachments);
  if (!n.presentations.empty()) j["presentations"] = nodes(n.presentations);
  return j;
}

ui::Node nodeFromFrameRecord(const Json& record) {
  if (!record.is_object()) throw DecodingError("A node must be an object");
  ui::Node n;
  // Conversions inside readOwn can throw the library's own exceptions; translated here, they reach
  // callers as the one type the header promises.
  try {
    // Leaves the id and the three node lists unset; FrameTable takes the id from the frame's key
    // and fills the lists when it assembles the window.
    readOwn(record, n);
  } catch (const nlohmann::json::exception& e) {
    throw DecodingError(e.what());
  }
  return n;
}

ui::Node nodeFromFrameTree(const Json& tree) {
  try {
    return readNode(tree, 0);
  } catch (const nlohmann::json::exception& e) {
    throw DecodingError(e.what());
  }
}

}  // namespace platform::app
