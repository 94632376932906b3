#pragma once
// The host's copy of the program's window: the nodes of the frames received so far, by short id,
// each decoded once when it arrives (FrameEncoder writes them). Applying a frame changes only
// the nodes it carries; the tree is put together from the kept nodes.

#include <string>
#include <unordered_map>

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

 private:
  struct Entry {
    foundation::Json record;
    ui::Node own;  // without children, attachments and presentations
  };
  std::unordered_map<std::string, Entry> nodes_;
  std::string root_;
};

}  // namespace platform::app
