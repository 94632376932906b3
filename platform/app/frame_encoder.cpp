#include "platform/app/frame_encoder.h"

#include <tuple>

#include "platform/app/frame_tree.h"

namespace platform::app {

using foundation::Json;

namespace {
// Ids never taken back, so an input for a node that has left can never reach another one; base
// 36 keeps them a few characters long. No path of the runtime has this form (every segment of
// a path has "[" or "#").
std::string shortId(std::uint64_t n) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[n % 36]);
    n /= 36;
  } while (n > 0);
  return out;
}

bool sameString(const Json& j, const std::string& s) {
  const auto* text = j.get_ptr<const std::string*>();
  return text && *text == s;
}

// Whether `j` is the JSON form of `v` (PropValue::toJson), compared as JSON compares.
bool sameProp(const Json& j, const ui::PropValue& v) {
  if (v.isNull()) return j.is_null();
  if (v.isString()) return sameString(j, v.string());
  if (v.isNested()) return j == v.nested();
  if (v.isBool()) return j == Json(v.as<bool>(false));
  // Numbers are compared as numbers, whichever of the two kinds each one is.
  return j.is_number() && j == v.toJson();
}

bool sameProps(const Json& j, const ui::Props& props) {
  if (!j.is_object() || j.size() != props.size()) return false;
  for (const auto& p : props) {
    auto it = j.find(p.key);
    if (it == j.end() || !sameProp(*it, p.value)) return false;
  }
  return true;
}

// Whether the modifiers now are those last sent, compared as values: their JSON, made for every
// modifier of every frame only to be compared, was a third of what a frame cost to encode.
bool sameModifiers(const ui::ModifierList& sent, const ui::ModifierList& now) {
  if (sent.size() != now.size()) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const ui::Modifier& a = sent[i];
    const ui::Modifier& b = now[i];
    if (&a == &b) continue;
    if (a.name != b.name || a.content.size() != b.content.size() || !a.args.sameAs(b.args))
      return false;
  }
  return true;
}

bool sameNames(const Json& j, const std::vector<std::string>& names) {
  if (!j.is_array() || j.size() != names.size()) return false;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!sameString(j[i], names[i])) return false;
  return true;
}

bool sameActions(const Json& j, const std::map<std::string, ui::ActionHandler>& actions) {
  if (!j.is_array() || j.size() != actions.size()) return false;
  std::size_t i = 0;
  for (const auto& [name, handler] : actions)
    if (!sameString(j[i++], name)) return false;
  return true;
}

// Whether `record` is what frameRecord(n), with these ids of the nodes under it, would write;
// `sentModifiers` are the modifiers `record` was written from.
bool sameRecord(const Json& record, const ui::ModifierList& sentModifiers, const ui::Node& n,
                const std::vector<std::string>& children,
                const std::vector<std::string>& attachments,
                const std::vector<std::string>& presentations) {
  if (!record.is_object()) return false;
  std::size_t keys = 0;
  // A member the node writes must be there with the same value; the count then rules out any
  // member it would not write.
  auto member = [&](const char* key, auto&& same) {
    ++keys;
    auto it = record.find(key);
    return it != record.end() && same(*it);
  };
  auto flag = [](const Json& j) { return j == Json(true); };
  return member("kind", [&](const Json& j) { return sameString(j, n.kind); }) &&
         member("props", [&](const Json& j) { return sameProps(j, n.props); }) &&
         (n.modifiers.empty() ||
          member("modifiers",
                 [&](const Json&) { return sameModifiers(sentModifiers, n.modifiers); })) &&
         (n.actions.empty() ||
          member("actions", [&](const Json& j) { return sameActions(j, n.actions); })) &&
         (!n.disabled || member("disabled", flag)) && (!n.hidden || member("hidden", flag)) &&
         (n.identifier.empty() ||
          member("identifier", [&](const Json& j) { return sameString(j, n.identifier); })) &&
         (n.slot.empty() || member("slot", [&](const Json& j) { return sameString(j, n.slot); })) &&
         (n.modifierIndex == -1 ||
          member("modifierIndex", [&](const Json& j) { return j == Json(n.modifierIndex); })) &&
         (children.empty() ||
          member("children", [&](const Json& j) { return sameNames(j, children); })) &&
         (attachments.empty() ||
          member("attachments", [&](const Json& j) { return sameNames(j, attachments); })) &&
         (presentations.empty() ||
          member("presentations", [&](const Json& j) { return sameNames(j, presentations); })) &&
         record.size() == keys;
}

}  // namespace

protocol::Frame FrameEncoder::encode(const ui::Node& root) {
  protocol::Frame frame;
  frame.whole = whole_;
  ++pass_;
  frame.root = visit(root, frame);
  for (auto it = byPath_.begin(); it != byPath_.end();) {
    if (it->second.pass == pass_) {
      ++it;
      continue;
    }
    if (!frame.whole) frame.removed.push_back(it->second.wire);
    byWire_.erase(it->second.wire);
    it = byPath_.erase(it);
  }
  whole_ = false;
  return frame;
}

std::string FrameEncoder::visit(const ui::Node& n, protocol::Frame& frame) {
  // Two nodes with one identity (a list with a repeated key) are kept apart on the wire; the
  // second is addressed as the first, as the runtime would.
  auto [it, added] = byPath_.try_emplace(n.id);
  for (std::string key = n.id; !added && it->second.pass == pass_;) {
    key += '\x1f';
    std::tie(it, added) = byPath_.try_emplace(key);
  }
  Entry& entry = it->second;  // stays put while the map grows below
  if (added) {
    entry.wire = shortId(nextId_++);
    byWire_[entry.wire] = n.id;
  }
  entry.pass = pass_;

  auto ids = [&](const std::vector<ui::Node>& nodes) {
    std::vector<std::string> out;
    out.reserve(nodes.size());
    for (const auto& c : nodes) out.push_back(visit(c, frame));
    return out;
  };
  const std::vector<std::string> children = ids(n.children);
  const std::vector<std::string> attachments = ids(n.attachments);
  const std::vector<std::string> presentations = ids(n.presentations);
  // Most nodes are as they were: compared with what was sent, without writing them again.
  if (!frame.whole && !added &&
      sameRecord(entry.record, entry.modifiers, n, children, attachments, presentations)) {
    // The tree's own from now on: the old ones hold the closures of views that are gone.
    entry.modifiers = n.modifiers;
    return entry.wire;
  }
  Json record = frameRecord(n);
  if (!children.empty()) record["children"] = children;
  if (!attachments.empty()) record["attachments"] = attachments;
  if (!presentations.empty()) record["presentations"] = presentations;
  frame.nodes[entry.wire] = record;
  entry.record = std::move(record);
  entry.modifiers = n.modifiers;
  return entry.wire;
}

void FrameEncoder::reset() { whole_ = true; }

std::string FrameEncoder::nodeId(const std::string& wireId) const {
  auto it = byWire_.find(wireId);
  return it == byWire_.end() ? wireId : it->second;
}

std::string FrameEncoder::wireId(const std::string& nodeId) const {
  auto it = byPath_.find(nodeId);
  return it == byPath_.end() ? std::string() : it->second.wire;
}

}  // namespace platform::app
