#include "platform/widgets/widget_tree_text.h"

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/widgets/widget_snapshot.h"

namespace platform::widgets {

using foundation::Date;
using foundation::Json;

namespace {

// Whether the text is printable ASCII without quotes and backslashes, which JSON writes as it
// is: eight bytes at a time, as a text's bytes are most of what a tree writes.
bool plain(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  // A byte of `v` is zero: exact for the question whether there is one.
  auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    std::uint64_t below20 = (v - kOnes * 0x20) & ~v & kHighs;
    if ((v & kHighs) | below20 | hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\\')) |
        hasZero(v ^ (kOnes * 0x7f)))
      return false;
  }
  for (; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

// JSON values written as Json::dump writes them, text with invalid UTF-8 replaced, as the
// programs print their answers. The library's own writer, which dump uses, writes straight
// into the text.
class ValueWriter {
 public:
  explicit ValueWriter(std::string& out)
      : out_(out),
        writer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                Json::error_handler_t::replace) {}

  // Objects, lists and texts are walked here, so that texts take the quick path above; the
  // library writes the numbers, switches and nulls.
  void value(const Json& json) {
    switch (json.type()) {
      case Json::value_t::object: {
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : json.get_ref<const Json::object_t&>()) {
          if (!first) out_ += ',';
          first = false;
          text(key);
          out_ += ':';
          value(member);
        }
        out_ += '}';
        return;
      }
      case Json::value_t::array: {
        out_ += '[';
        bool first = true;
        for (const auto& item : json.get_ref<const Json::array_t&>()) {
          if (!first) out_ += ',';
          first = false;
          value(item);
        }
        out_ += ']';
        return;
      }
      case Json::value_t::string:
        return text(json.get_ref<const std::string&>());
      default:
        writer_.dump(json, false, false, 0);
    }
  }

  void text(const std::string& text) {
    // Most texts (identities, kinds, names) need no escaping and no checking.
    if (!plain(text)) return writer_.dump(Json(text), false, false, 0);
    out_ += '"';
    out_ += text;
    out_ += '"';
  }

  void raw(char c) { out_ += c; }

  void prop(const ui::PropValue& v) {
    if (v.isNested()) return value(v.nested());
    if (v.isString()) return text(v.string());
    value(v.toJson());
  }

 private:
  std::string& out_;
  nlohmann::detail::serializer<Json> writer_;
};

bool hasTimer(const ui::Props& props) {
  const ui::PropValue* timer = props.find("timer");
  return timer && timer->isNested() && timer->nested().is_object();
}

void writeProps(ValueWriter& w, const ui::Props& props) {
  w.raw('{');
  bool first = true;
  for (const auto& p : props) {
    if (!first) w.raw(',');
    first = false;
    w.text(p.key);
    w.raw(':');
    w.prop(p.value);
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
  ValueWriter w{out};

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
        w.value(m.args.json());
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
  ValueWriter w(props);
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
  ValueWriter w(props);
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    sink(pieces_[i]);
    // Set as the host sets a drawn tree's timers: through the same function, on a node that
    // holds only these properties.
    Json node = {{"props", timers_[i].toJson()}};
    refreshTimers(node, now);
    props.clear();
    w.value(node["props"]);
    sink(props);
  }
  sink(pieces_.back());
}

}  // namespace platform::widgets
