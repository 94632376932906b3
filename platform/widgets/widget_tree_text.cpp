#include "platform/widgets/widget_tree_text.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/app/frame_node_text.h"
#include "platform/foundation/json_text_writer.h"
#include "platform/widgets/widget_snapshot.h"

namespace platform::widgets {

using foundation::Date;
using foundation::Json;

namespace {

bool hasTimer(const ui::Props& props) {
  // Every node is asked, and few have more than a handful of properties: read in a row.
  for (const auto& p : props) {
    if (std::string_view(p.key) == "timer")
      return p.value.isNested() && p.value.nested().is_object();
  }
  return false;
}

// A timer node's properties as drawn, noting where a reading at another moment goes: over the
// value of the property the reading sets, or, where the node has none, as a new member in the
// order of the names.
void writeTimerProps(foundation::JsonTextWriter& w, const ui::Props& props,
                     std::vector<WidgetTreeText::TimerPlace>& places) {
  const bool hasFraction = props.contains("fraction");
  TimerDates dates(props.find("timer")->nested());
  const char* key = dates.key(hasFraction);
  if (!key) return app::writeFrameProps(w, props);
  WidgetTreeText::TimerPlace place{0, 0, {}, {}, std::move(dates), hasFraction};
  // A new member: after a comma, or, first of all, before one.
  auto insertHere = [&](bool first) {
    place.from = place.to = w.size();
    place.before = first ? "\"" : ",\"";
    place.before += key;
    place.before += "\":";
    if (first) place.after = ",";
  };
  bool placed = false;
  w.raw('{');
  bool first = true;
  for (const auto& p : props) {
    if (!placed && std::string_view(p.key) >= key) {
      placed = true;
      if (p.key == key) {
        if (!first) w.raw(',');
        first = false;
        w.key(p.key);
        place.from = w.size();
        app::writeFrameProp(w, p.value);
        place.to = w.size();
        continue;
      }
      insertHere(first);
    }
    if (!first) w.raw(',');
    first = false;
    w.key(p.key);
    app::writeFrameProp(w, p.value);
  }
  if (!placed) {
    insertHere(first);
    place.after.clear();
  }
  w.raw('}');
  places.push_back(std::move(place));
}

std::size_t nodesIn(const ui::Node& n) {
  std::size_t count = 1;
  for (const auto& c : n.children) count += nodesIn(c);
  for (const auto& a : n.attachments) count += nodesIn(a);
  for (const auto& p : n.presentations) count += nodesIn(p);
  return count;
}

// Writes a node tree, members in the order of their names as the frame tree's JSON objects keep
// them, marking where each timer node's reading goes.
struct TreeWriter {
  TreeWriter(std::string& out, std::vector<WidgetTreeText::TimerPlace>& timers)
      : timers(timers), w(out, foundation::JsonTextWriter::Flush::atEnd) {}

  std::vector<WidgetTreeText::TimerPlace>& timers;
  foundation::JsonTextWriter w;

  void list(const std::vector<ui::Node>& nodes, std::string_view plainParent) {
    w.raw('[');
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (i) w.raw(',');
      node(nodes[i], plainParent);
    }
    w.raw(']');
  }

  // `plainParent`: the parent's identity where it needs no escaping.
  void node(const ui::Node& n, std::string_view plainParent = {}) {
    // An identity is its parent's and a part of its own: only that part is looked at again.
    const std::string_view id = n.id;
    const bool plainId = foundation::JsonTextWriter::plain(
        id.substr(id.starts_with(plainParent) ? plainParent.size() : 0));
    const std::string_view plainSelf = plainId ? id : std::string_view();
    app::writeFrameNode(
        w, n,
        [&](app::FrameNodeList, const std::vector<ui::Node>& nodes) { list(nodes, plainSelf); },
        [&] { plainId ? w.plainText(id) : w.text(id); },
        [&] {
          if (hasTimer(n.props)) return writeTimerProps(w, n.props, timers);
          app::writeFrameProps(w, n.props);
        });
  }
};

}  // namespace

WidgetTreeText::WidgetTreeText(const ui::Node& tree) {
  // Grown once, to about what a node's text takes in the widgets' trees, rather than doubled
  // over and over from nothing.
  constexpr std::size_t kBytesPerNode = 384;
  text_.reserve(nodesIn(tree) * kBytesPerNode);
  TreeWriter writer(text_, timers_);
  writer.node(tree);
  writer.w.flush();
}

WidgetTreeText WidgetTreeText::render(const ui::View& view, const WidgetRenderRequest& request) {
  std::optional<WidgetTreeText> text;
  evaluateWidget(view, request, [&](const ui::Node& node) { text.emplace(node); });
  return std::move(*text);
}

void WidgetTreeText::write(const TextSink& sink) const { sink(text_); }

void WidgetTreeText::writeAt(const TextSink& sink, Date now) const {
  // Set as the host sets a drawn tree's timers, from the same reading of the timer; the rest of
  // each timer's properties stays as drawn.
  const std::string_view text = text_;
  std::string reading;
  foundation::JsonTextWriter w(reading);
  std::size_t from = 0;
  for (const auto& place : timers_) {
    sink(text.substr(from, place.from - from));
    reading.clear();
    w.raw(place.before);
    w.value(place.dates.at(place.hasFraction, now)->value);
    w.raw(place.after);
    sink(reading);
    from = place.to;
  }
  sink(text.substr(from));
}

}  // namespace platform::widgets
