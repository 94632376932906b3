#include "platform/app/frame_encoder.h"

#include <tuple>

#include "platform/app/frame_node_text.h"
#include "platform/app/frame_tree.h"
#include "platform/foundation/json_text_writer.h"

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

bool sameActions(const std::vector<std::string>& sent,
                 const std::map<std::string, ui::ActionHandler>& actions) {
  if (sent.size() != actions.size()) return false;
  std::size_t i = 0;
  for (const auto& [name, handler] : actions)
    if (sent[i++] != name) return false;
  return true;
}

}  // namespace

class FrameEncoder::JsonRecords : public Records {
 public:
  explicit JsonRecords(Json& nodes) : nodes_(nodes) {}
  void add(const std::string& wire, const ui::Node& n, const std::vector<std::string>& children,
           const std::vector<std::string>& attachments,
           const std::vector<std::string>& presentations) override {
    Json record = frameRecord(n);
    if (!children.empty()) record["children"] = children;
    if (!attachments.empty()) record["attachments"] = attachments;
    if (!presentations.empty()) record["presentations"] = presentations;
    nodes_[wire] = std::move(record);
  }

 private:
  Json& nodes_;
};

class FrameEncoder::TextRecords : public Records {
 public:
  explicit TextRecords(std::map<std::string, std::string>& nodes) : nodes_(nodes) {}
  void add(const std::string& wire, const ui::Node& n, const std::vector<std::string>& children,
           const std::vector<std::string>& attachments,
           const std::vector<std::string>& presentations) override {
    // Each list of nodes as the short ids the pass gave them.
    const std::vector<std::string>* wireIds[] = {&attachments, &children, &presentations};
    auto ids = [&](FrameNodeList which, const std::vector<ui::Node>&) {
      const auto& wires = *wireIds[static_cast<int>(which)];
      w_.raw('[');
      for (std::size_t i = 0; i < wires.size(); ++i) {
        if (i) w_.raw(',');
        w_.text(wires[i]);
      }
      w_.raw(']');
    };
    writeFrameNode(w_, n, ids, nullptr, [&] { writeFrameProps(w_, n.props); });
    w_.flush();
    nodes_[wire] = std::move(text_);
    text_.clear();
  }

 private:
  std::map<std::string, std::string>& nodes_;
  // One writer for the whole frame: it keeps what it sets up for numbers from node to node.
  std::string text_;
  foundation::JsonTextWriter w_{text_, foundation::JsonTextWriter::Flush::atEnd};
};

protocol::Frame FrameEncoder::encode(const ui::Node& root) {
  protocol::Frame frame;
  frame.whole = whole_;
  JsonRecords records(frame.nodes);
  frame.root = pass(root, records, frame.removed);
  return frame;
}

FrameText FrameEncoder::encodeText(const ui::Node& root) {
  FrameText frame;
  frame.whole = whole_;
  TextRecords records(frame.nodes);
  frame.root = pass(root, records, frame.removed);
  return frame;
}

std::string FrameEncoder::pass(const ui::Node& root, Records& records,
                               std::vector<std::string>& removed) {
  ++pass_;
  std::string rootWire = visit(root, records).wire;
  for (auto it = byPath_.begin(); it != byPath_.end();) {
    if (it->second.pass == pass_) {
      ++it;
      continue;
    }
    if (!whole_) removed.push_back(it->second.wire);
    byWire_.erase(it->second.wire);
    it = byPath_.erase(it);
  }
  whole_ = false;
  return rootWire;
}

FrameEncoder::Entry& FrameEncoder::visit(const ui::Node& n, Records& records, Entry* last) {
  // Most nodes stand where they stood: the entry at their place is theirs when it holds their
  // id and no node has taken it in this pass, as looking the id up would find. An id is a whole
  // path, and hashing every one of them was a good part of comparing a frame.
  Entry* found = last && last->pass != pass_ && *last->path == n.id ? last : nullptr;
  if (!found) {
    // Two nodes with one identity (a list with a repeated key) are kept apart on the wire; the
    // second is addressed as the first, as the runtime would.
    auto [it, added] = byPath_.try_emplace(n.id);
    for (std::string key = n.id; !added && it->second.pass == pass_;) {
      key += '\x1f';
      std::tie(it, added) = byPath_.try_emplace(key);
    }
    found = &it->second;  // stays put while the map grows below
    if (added) {
      found->path = &it->first;
      found->wire = shortId(nextId_++);
      found->repeated = it->first.size() != n.id.size();
      byWire_[found->wire] = n.id;
    }
  }
  Entry& entry = *found;
  entry.pass = pass_;
  // A body the runtime kept as it was is what was sent for it last time: its nodes are neither
  // written nor compared again.
  if (!whole_ && entry.sent && n.made != 0 && entry.made == n.made && keepBelow(entry))
    return entry;
  entry.made = n.made;

  // What stood below it in the last frame, in the same order, for its nodes to find their
  // entries by place. Entries below one that stays are only dropped in a pass that visits it.
  std::vector<Entry*> lastBelow = std::move(entry.below);
  entry.below.clear();
  std::size_t place = 0;
  auto ids = [&](const std::vector<ui::Node>& nodes) {
    std::vector<std::string> out;
    out.reserve(nodes.size());
    for (const auto& c : nodes) {
      Entry* at = place < lastBelow.size() ? lastBelow[place] : nullptr;
      ++place;
      Entry& child = visit(c, records, at);
      entry.below.push_back(&child);
      out.push_back(child.wire);
    }
    return out;
  };
  std::vector<std::string> children = ids(n.children);
  std::vector<std::string> attachments = ids(n.attachments);
  std::vector<std::string> presentations = ids(n.presentations);
  // The tree's own modifiers from now on: the old ones hold the closures of views that are gone.
  const bool sameModifierValues = sameModifiers(entry.modifiers, n.modifiers);
  entry.modifiers = n.modifiers;
  // Most nodes are as they were: compared with what was sent, without writing them again.
  if (!whole_ && entry.sent && sameModifierValues && entry.kind == n.kind &&
      entry.props == n.props && sameActions(entry.actions, n.actions) &&
      entry.disabled == n.disabled && entry.hidden == n.hidden &&
      entry.identifier == n.identifier && entry.slot == n.slot &&
      entry.modifierIndex == n.modifierIndex && entry.children == children &&
      entry.attachments == attachments && entry.presentations == presentations) {
    entry.props = n.props;
    return entry;
  }
  records.add(entry.wire, n, children, attachments, presentations);
  entry.kind = n.kind;
  entry.props = n.props;
  entry.actions.clear();
  for (const auto& [name, handler] : n.actions) entry.actions.push_back(name);
  entry.disabled = n.disabled;
  entry.hidden = n.hidden;
  entry.identifier = n.identifier;
  entry.slot = n.slot;
  entry.modifierIndex = n.modifierIndex;
  entry.children = std::move(children);
  entry.attachments = std::move(attachments);
  entry.presentations = std::move(presentations);
  entry.sent = true;
  return entry;
}

bool FrameEncoder::keepBelow(const Entry& entry) {
  // Visited one by one, each node below would find the entry it had only if none of them was
  // held under a repeated id or has been met already in this pass.
  std::vector<const Entry*> open(entry.below.begin(), entry.below.end());
  while (!open.empty()) {
    const Entry* e = open.back();
    open.pop_back();
    if (e->repeated || e->pass == pass_) return false;
    open.insert(open.end(), e->below.begin(), e->below.end());
  }
  std::vector<Entry*> marking(entry.below.begin(), entry.below.end());
  while (!marking.empty()) {
    Entry* e = marking.back();
    marking.pop_back();
    e->pass = pass_;
    marking.insert(marking.end(), e->below.begin(), e->below.end());
  }
  return true;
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
