/*
 * Keeps a window's nodes in a flat map by id and rebuilds the nested tree from it on request. A
 * frame is first decoded and checked in a separate map, and the kept nodes change only once that
 * has passed. Each entry holds a node twice: its record, whose lists name the nodes under it, and
 * its decoded form without them. Ids of changed nodes gather across frames until a redraw walk
 * reads and clears them.
 */
#include "platform/app/frame_table.h"

#include <functional>

#include "platform/app/frame_tree.h"

namespace platform::app {

using foundation::DecodingError;
using foundation::Json;

namespace {

constexpr int kMaxTreeDepth = 512;  // as for whole trees: deeper than any screen

// A position here is the `which` that nodeList takes, so both must keep the same order: 1 is
// attachments in each.
const char* const kNodeLists[] = {"children", "attachments", "presentations"};

std::vector<ui::Node>& nodeList(ui::Node& n, int which) {
  return which == 0 ? n.children : which == 1 ? n.attachments : n.presentations;
}

}  // namespace

bool FrameTable::apply(const protocol::Frame& frame) {
  if (frame.root.empty()) throw DecodingError("A frame of nodes needs its root");
  // Decoded apart first, so a frame that does not decode leaves the table as it was.
  std::unordered_map<std::string, Entry> incoming;
  for (auto it = frame.nodes.begin(); it != frame.nodes.end(); ++it) {
    if (!it->is_object()) throw DecodingError("A node must be an object");
    for (const char* key : kNodeLists) {
      auto ids = it->find(key);
      if (ids == it->end()) continue;
      // Null is refused too, unlike in whole trees, where readNodes takes it as no nodes.
      if (!ids->is_array()) throw DecodingError(std::string(key) + " must be an array");
      for (const auto& id : *ids)
        if (!id.is_string()) throw DecodingError(std::string(key) + " must list node ids");
    }
    Entry e{*it, nodeFromFrameRecord(*it)};
    e.own.id = it.key();
    incoming.emplace(it.key(), std::move(e));
  }
  // A whole frame replaces the table, so the ids kept so far count only for a partial one.
  auto holds = [&](const std::string& id) {
    return incoming.count(id) || (!frame.whole && nodes_.count(id));
  };
  if (!holds(frame.root)) throw DecodingError("The frame's root \"" + frame.root + "\" is missing");
  for (const auto& [id, e] : incoming)
    for (const char* key : kNodeLists)
      if (auto ids = e.record.find(key); ids != e.record.end())
        for (const auto& c : *ids)
          if (!holds(c.get<std::string>()))
            throw DecodingError("The frame names a node it does not hold: " + c.get<std::string>());

  // Worked out before root_ is overwritten below, as a new root alone counts as a change.
  const bool changed =
      frame.whole || !incoming.empty() || !frame.removed.empty() || frame.root != root_;
  if (frame.whole) {
    noteChanged(nodes_);
    nodes_.clear();
  }
  // Removals come before the new nodes, so an id that is in both ends up kept with its new record.
  for (const auto& id : frame.removed) {
    nodes_.erase(id);
    if (tracksChanges_) changed_.insert(id);
  }
  noteChanged(incoming);
  for (auto& [id, e] : incoming) nodes_[id] = std::move(e);
  root_ = frame.root;
  return changed;
}

void FrameTable::noteChanged(const std::unordered_map<std::string, Entry>& nodes) {
  if (!tracksChanges_) return;
  for (const auto& [id, e] : nodes) changed_.insert(id);
}

void FrameTable::clear() {
  noteChanged(nodes_);
  nodes_.clear();
  root_.clear();
}

Json FrameTable::tree() const {
  std::function<Json(const std::string&, int)> build = [&](const std::string& id, int depth) {
    auto it = nodes_.find(id);
    if (it == nodes_.end() || depth > kMaxTreeDepth) return Json();
    Json j = it->second.record;
    j["id"] = id;
    for (const char* key : kNodeLists) {
      auto ids = j.find(key);
      if (ids == j.end()) continue;
      // Ids that give null, being absent or too deep, are left out: a list of a and b with b
      // absent becomes an array of a's object alone.
      Json nested = Json::array();
      for (const auto& c : *ids)
        if (Json child = build(c.get<std::string>(), depth + 1); !child.is_null())
          nested.push_back(std::move(child));
      *ids = std::move(nested);
    }
    return j;
  };
  return empty() ? Json::object() : build(root_, 0);
}

ui::Node FrameTable::assemble(
    const std::function<bool(const std::string&, bool)>& changedAt) const {
  std::function<ui::Node(const std::string&, const Entry&, int, bool&)> build =
      [&](const std::string& id, const Entry& e, int depth, bool& changed) {
        ui::Node n = e.own;
        bool below = false;
        // A node one level past the limit is still made, but without the nodes under it, which
        // also ends the recursion if ids form a loop.
        if (depth <= kMaxTreeDepth) {
          for (int which = 0; which < 3; ++which) {
            auto ids = e.record.find(kNodeLists[which]);
            if (ids == e.record.end()) continue;
            auto& out = nodeList(n, which);
            out.reserve(ids->size());
            for (const auto& c : *ids) {
              const auto& childId = c.get_ref<const std::string&>();
              if (auto it = nodes_.find(childId); it != nodes_.end()) {
                bool child = false;
                out.push_back(build(childId, it->second, depth + 1, child));
                below = below || child;
              }
            }
          }
        }
        changed = changedAt(id, below);
        return n;
      };
  auto root = nodes_.find(root_);
  if (root == nodes_.end()) return ui::Node();
  bool changed = false;
  return build(root_, root->second, 0, changed);
}

ui::Node FrameTable::node() const {
  return assemble([](const std::string&, bool) { return false; });
}

ui::Node FrameTable::node(std::vector<std::string>& redrawn) {
  // A node is drawn anew when it or anything under it changed; the walk finds those above.
  redrawn.insert(redrawn.end(), changed_.begin(), changed_.end());
  // With r over s over t and only t changed, redrawn starts with t, then gets s and r as the walk
  // returns upwards. An id in changed_ is already there and is not added again.
  auto out = assemble([&](const std::string& id, bool below) {
    bool own = changed_.count(id) > 0;
    if (below && !own) redrawn.push_back(id);
    return own || below;
  });
  changed_.clear();
  return out;
}

}  // namespace platform::app
