#pragma once
// The host's copy of the program's window: the nodes of the frames received so far, by short id,
// each decoded once when it arrives (FrameEncoder writes them). Applying a frame changes only
// the nodes it carries; the tree is put together from the kept nodes.

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app/host_protocol.h"
#include "platform/ui/node.h"

namespace platform::app {

class FrameTable {
 public:
  // Takes a frame of nodes (whole, or what changed since the last one) and says whether it
  // changed anything. Throws DecodingError, leaving the table as it was, for a node that does
  // not decode or a frame that names a node neither it nor the table holds.
  bool apply(const protocol::Frame& frame);
  void clear();
  bool empty() const { return root_.empty(); }
  std::size_t size() const { return nodes_.size(); }

  // The window as frameTree writes it (ids are the short ids).
  foundation::Json tree() const;
  // The window as nodes, for the renderer.
  ui::Node node() const;
  // From now on the table notes which nodes change, for node(redrawn); until then it keeps
  // no such note, which nothing would ever read.
  void trackChanges() { tracksChanges_ = true; }
  // The window as nodes, for a renderer that keeps what it drew: `redrawn` receives the ids of
  // the nodes changed or removed since the last call, and of every node above a changed one,
  // whose HTML holds the changed one's.
  ui::Node node(std::vector<std::string>& redrawn);

 private:
  struct Entry {
    foundation::Json record;
    ui::Node own;  // without children, attachments and presentations
  };
  void noteChanged(const std::unordered_map<std::string, Entry>& nodes);
  // The window as nodes; `changedAt(id, anyBelowChanged)` hears of each node after the nodes
  // under it and says whether it changed.
  ui::Node assemble(const std::function<bool(const std::string&, bool)>& changedAt) const;

  std::unordered_map<std::string, Entry> nodes_;
  std::string root_;
  std::unordered_set<std::string> changed_;  // since node(redrawn) last ran
  bool tracksChanges_ = false;
};

}  // namespace platform::app
