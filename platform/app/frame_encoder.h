#pragma once
// Frames as the program sends them: every node under a short id that stays the same while the
// node stays in the tree, and after the first frame only the nodes that changed, the ids of
// those that left and the root. The runtime's own ids (paths of kinds and positions, hundreds
// of characters deep in a screen) stay in the program: inputs the host sends name the short
// ids, and nodeId() turns them back. The host keeps the tree these frames build (FrameTable).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/frame_text.h"
#include "platform/app/host_protocol.h"
#include "platform/ui/node.h"

namespace platform::app {

class FrameEncoder {
 public:
  // The frame for the runtime's tree: whole the first time and after reset(), then only what
  // changed since the last one.
  protocol::Frame encode(const ui::Node& root);
  // The same frame with its records written as text, as the program sends it (the line reads
  // as HostMessage::from(encode(root)).toLine() would).
  FrameText encodeText(const ui::Node& root);
  // The next frame is whole again.
  void reset();
  // The runtime's id of the node a short id stands for; an id this encoder never gave (a path
  // a test addresses directly) comes back as it is.
  std::string nodeId(const std::string& wireId) const;
  // The short id of a node of the last frame; empty when it was not in it.
  std::string wireId(const std::string& nodeId) const;

 private:
  // What the last frame said of a node, kept as the node's own values: comparing those costs a
  // fraction of comparing the JSON written from them, which most nodes of a frame would need.
  struct Entry {
    std::string wire;
    std::string kind;
    ui::Props props;  // shares the node's list
    ui::ModifierList modifiers;
    std::vector<std::string> actions;  // the names, in order
    bool disabled = false;
    bool hidden = false;
    std::string identifier;
    std::string slot;
    int modifierIndex = -1;
    std::vector<std::string> children, attachments, presentations;  // wire ids
    bool sent = false;  // false until a frame carried it
    std::uint64_t pass = 0;
    std::uint64_t made = 0;     // the node's, when it was last written or compared
    bool repeated = false;      // held under its id with a mark: another node had the id first
    std::vector<Entry*> below;  // of its children, attachments and presentations, in order
    const std::string* path = nullptr;  // its key in byPath_
  };
  // Where a pass puts the records of the nodes it sends (children, attachments and
  // presentations by short id).
  class Records {
   public:
    virtual ~Records() = default;
    virtual void add(const std::string& wire, const ui::Node& n,
                     const std::vector<std::string>& children,
                     const std::vector<std::string>& attachments,
                     const std::vector<std::string>& presentations) = 0;
  };
  class JsonRecords;
  class TextRecords;

  // One frame: the root's short id; the ids of the nodes that left go into `removed`.
  std::string pass(const ui::Node& root, Records& records, std::vector<std::string>& removed);
  // `last`: the entry at the node's place under its parent in the last frame, if any.
  Entry& visit(const ui::Node& n, Records& records, Entry* last = nullptr);
  // Whether the nodes below `entry` may be taken as sent, as they stand for the same nodes;
  // marks them in this pass if so.
  bool keepBelow(const Entry& entry);

  std::unordered_map<std::string, Entry> byPath_;
  std::unordered_map<std::string, std::string> byWire_;
  std::uint64_t nextId_ = 0;
  std::uint64_t pass_ = 0;
  bool whole_ = true;
};

}  // namespace platform::app
