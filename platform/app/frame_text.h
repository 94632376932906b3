#pragma once
// A frame of nodes as the program sends it (protocol::Frame, in its form of nodes by short id),
// each node's record already written as JSON text: a frame is written once, on the thread that
// encodes it, instead of built as Json values for the writer to write out again.

#include <map>
#include <string>
#include <vector>

namespace platform::app {

struct FrameText {
  std::string root;
  std::map<std::string, std::string> nodes;  // short id -> the node's record, as JSON text
  std::vector<std::string> removed;
  bool whole = false;

  // The message's line, without its newline: the line HostMessage::toLine writes for the
  // protocol::Frame with these nodes.
  std::string toLine() const;

  bool operator==(const FrameText&) const = default;
};

// The one frame that leaves the host where `earlier` and then `later` would: a frame of nodes
// still waiting when a newer one comes cannot simply be dropped, as only it carries its nodes.
FrameText followedBy(FrameText earlier, const FrameText& later);

}  // namespace platform::app
