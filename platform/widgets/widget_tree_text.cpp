#include "platform/widgets/widget_tree_text.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/foundation/json_text_writer.h"
#include "platform/widgets/widget_snapshot.h"

namespace platform::widgets {

using foundation::Date;
using foundation::Json;

namespace {

// A property's value: texts and nested values as they are, the rest through its JSON form.
void writeProp(foundation::JsonTextWriter& w, const ui::PropValue& v) {
  if (v.isNested()) return w.value(v.nested());
  if (v.isString()) return w.text(v.string());
  w.value(v.toJson());
}

bool hasTimer(const ui::Props& props) {
  const ui::PropValue* timer = props.find("timer");
  return timer && timer->isNested() && timer->nested().is_object();
}

void writeProps(foundation::JsonTextWriter& w, const ui::Props& props) {
  w.raw('{');
  bool first = true;
  for (const auto& p : props) {
    if (!first) w.raw(',');
    first = false;
    w.key(p.key);
    writeProp(w, p.value);
  }
  w.raw('}');
}

// The properties with `key` set to `value`, in the order of their names as the others.
void writePropsSetting(foundation::JsonTextWriter& w, const ui::Props& props, std::string_view key,
                       const Json& value) {
  w.raw('{');
  bool first = true;
  auto member = [&](std::string_view name) {
    if (!first) w.raw(',');
    first = false;
    w.key(name);
  };
  bool set = false;
  for (const auto& p : props) {
    if (!set && std::string_view(p.key) >= key) {
      member(key);
      w.value(value);
      set = true;
      if (p.key == key) continue;
    }
    member(p.key);
    writeProp(w, p.value);
  }
  if (!set) {
    member(key);
    w.value(value);
  }
  w.raw('}');
}

// Writes a node tree, members in the order of their names as the frame tree's JSON objects keep
// them, cutting a piece at each timer node's properties.
struct TreeWriter {
  TreeWriter(std::vector<std::string>& pieces, std::vector<ui::Props>& timers)
      : pieces(pieces), timers(timers) {}

  std::vector<std::string>& pieces;
  std::vector<ui::Props>& timers;
  std::string out;  // the piece being written
  foundation::JsonTextWriter w{out};

  void list(const char* key, const std::vector<ui::Node>& nodes) {
    out += key;
    out += '[';
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (i) out += ',';
      node(nodes[i]);
    }
    out += "],";
  }

  void node(const ui::Node& n) {
    out += '{';
    if (!n.actions.empty()) {
      out += "\"actions\":[";
      bool first = true;
      for (const auto& [name, handler] : n.actions) {
        if (!first) out += ',';
        first = false;
        w.text(name);
      }
      out += "],";
    }
    if (!n.attachments.empty()) list("\"attachments\":", n.attachments);
    if (!n.children.empty()) list("\"children\":", n.children);
    if (n.disabled) out += "\"disabled\":true,";
    if (n.hidden) out += "\"hidden\":true,";
    out += "\"id\":";
    w.text(n.id);
    out += ',';
    if (!n.identifier.empty()) {
      out += "\"identifier\":";
      w.text(n.identifier);
      out += ',';
    }
    out += "\"kind\":";
    w.text(n.kind);
    out += ',';
    if (n.modifierIndex != -1) {
      out += "\"modifierIndex\":";
      w.value(Json(n.modifierIndex));
      out += ',';
    }
    if (!n.modifiers.empty()) {
      out += "\"modifiers\":[";
      bool first = true;
      for (const auto& m : n.modifiers) {
        if (!first) out += ',';
        first = false;
        out += "{\"args\":";
        m.args.writeJson(w);
        if (!m.content.empty()) {
          out += ",\"content\":";
          w.value(Json(m.content.size()));
        }
        out += ",\"name\":";
        w.text(m.name);
        out += '}';
      }
      out += "],";
    }
    if (!n.presentations.empty()) list("\"presentations\":", n.presentations);
    out += "\"props\":";
    if (hasTimer(n.props)) {
      // The timer's properties are written per moment: the text so far is a piece.
      pieces.push_back(std::exchange(out, std::string()));
      timers.push_back(n.props);
    } else {
      writeProps(w, n.props);
    }
    if (!n.slot.empty()) {
      out += ",\"slot\":";
      w.text(n.slot);
    }
    out += '}';
  }
};

}  // namespace

WidgetTreeText::WidgetTreeText(const ui::Node& tree) {
  TreeWriter writer(pieces_, timers_);
  writer.node(tree);
  pieces_.push_back(std::move(writer.out));
}

WidgetTreeText WidgetTreeText::render(const ui::View& view, const WidgetRenderRequest& request) {
  std::optional<WidgetTreeText> text;
  evaluateWidget(view, request, [&](const ui::Node& node) { text.emplace(node); });
  return std::move(*text);
}

void WidgetTreeText::write(const TextSink& sink) const {
  std::string props;
  foundation::JsonTextWriter w(props);
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    sink(pieces_[i]);
    props.clear();
    writeProps(w, timers_[i]);
    sink(props);
  }
  sink(pieces_.back());
}

void WidgetTreeText::writeAt(const TextSink& sink, Date now) const {
  std::string props;
  foundation::JsonTextWriter w(props);
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    sink(pieces_[i]);
    // Set as the host sets a drawn tree's timers, from the same reading of the timer, but
    // written straight from the drawn properties rather than through a JSON copy of them.
    const ui::Props& drawn = timers_[i];
    auto reading = readTimer(drawn.find("timer")->nested(), drawn.contains("fraction"), now);
    props.clear();
    if (reading) {
      writePropsSetting(w, drawn, reading->key, reading->value);
    } else {
      writeProps(w, drawn);
    }
    sink(props);
  }
  sink(pieces_.back());
}

}  // namespace platform::widgets
