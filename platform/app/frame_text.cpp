#include "platform/app/frame_text.h"

#include "platform/foundation/json_text_writer.h"

namespace platform::app {

std::string FrameText::toLine() const {
  // The members in the order of their names, "type" among them, as the envelope writes them.
  std::size_t size = 64 + root.size();
  for (const auto& [id, record] : nodes) size += id.size() + record.size() + 4;
  for (const auto& id : removed) size += id.size() + 3;
  std::string line;
  line.reserve(size);
  {
    foundation::JsonTextWriter w(line, foundation::JsonTextWriter::Flush::atEnd);
    w.raw("{\"nodes\":{");
    bool first = true;
    for (const auto& [id, record] : nodes) {
      if (!first) w.raw(',');
      first = false;
      w.key(id);
      w.raw(record);
    }
    w.raw('}');
    if (!removed.empty()) {
      w.raw(",\"removed\":[");
      for (std::size_t i = 0; i < removed.size(); ++i) {
        if (i) w.raw(',');
        w.text(removed[i]);
      }
      w.raw(']');
    }
    w.raw(",\"root\":");
    w.text(root);
    w.raw(",\"type\":\"frame\"");
    if (whole) w.raw(",\"whole\":true");
    w.raw('}');
  }
  return line;
}

FrameText followedBy(FrameText earlier, const FrameText& later) {
  // A whole frame stands on its own.
  if (later.whole || later.root.empty() || earlier.root.empty()) return later;
  for (const auto& id : later.removed) {
    earlier.nodes.erase(id);
    // After a whole frame the host holds only what the frame carries.
    if (!earlier.whole) earlier.removed.push_back(id);
  }
  for (const auto& [id, record] : later.nodes) earlier.nodes[id] = record;
  earlier.root = later.root;
  return earlier;
}

}  // namespace platform::app
