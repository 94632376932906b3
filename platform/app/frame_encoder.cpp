#include "platform/app/frame_encoder.h"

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
  std::string key = n.id;
  while (true) {
    auto found = byPath_.find(key);
    if (found == byPath_.end() || found->second.pass != pass_) break;
    key += '\x1f';
  }
  auto [it, added] = byPath_.try_emplace(key);
  Entry& entry = it->second;  // stays put while the map grows below
  if (added) {
    entry.wire = shortId(nextId_++);
    byWire_[entry.wire] = n.id;
  }
  entry.pass = pass_;

  Json record = frameRecord(n);
  auto ids = [&](const std::vector<ui::Node>& nodes) {
    Json out = Json::array();
    for (const auto& c : nodes) out.push_back(visit(c, frame));
    return out;
  };
  if (!n.children.empty()) record["children"] = ids(n.children);
  if (!n.attachments.empty()) record["attachments"] = ids(n.attachments);
  if (!n.presentations.empty()) record["presentations"] = ids(n.presentations);
  if (frame.whole || added || record != entry.record) {
    frame.nodes[entry.wire] = record;
    entry.record = std::move(record);
  }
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
