/*
 * Turns a shield configuration into JSON text by streaming it straight through a writer, without
 * building a JSON tree. A label is split on the way: its text goes into the top object, its colour
 * under "style". Nothing sorts the keys, so the order of the calls is the order in the text and
 * has to stay alphabetical.
 */
#include "platform/screentime/shield_configuration.h"

#include <string_view>

#include "platform/foundation/json_text_writer.h"

namespace platform::screentime {

using foundation::JsonTextWriter;

namespace {

// An object's members, written in the order they are named; the caller names them in the order
// of their names, as a JSON object of the library writes them, so the text is the same.
class Members {
 public:
  // The brace opens here but closes only in end(), as there is no destructor to do it; a nested
  // object must be ended before its parent names another member.
  explicit Members(JsonTextWriter& writer) : writer_(writer) { writer_.raw('{'); }
  // Writes the key at once, so exactly one value must follow each call.
  JsonTextWriter& operator[](std::string_view name) {
    if (!first_) writer_.raw(',');
    first_ = false;
    writer_.plainKey(name);
    return writer_;
  }
  void end() { writer_.raw('}'); }

 private:
  JsonTextWriter& writer_;
  bool first_ = true;
};

void writeColor(JsonTextWriter& w, const ShieldColor& c) {
  Members color(w);
  color["alpha"].number(c.alpha);
  color["blue"].number(c.blue);
  color["green"].number(c.green);
  color["red"].number(c.red);
  color.end();
}

void writeLabelText(Members& members, std::string_view key, const std::optional<ShieldLabel>& l) {
  if (l) members[key].text(l->text);
}

// The label is tested before the key is written, since a key without a value would break the JSON.
void writeLabelStyle(Members& members, std::string_view key, const std::optional<ShieldLabel>& l) {
  if (!l) return;
  auto& w = members[key];
  Members style(w);
  writeColor(style["color"], l->color);
  style.end();
}

}  // namespace

std::string jsonText(const ShieldConfiguration& c) {
  std::string out;
  {
    // The writer flushes at its end, so this block closes before `out` is returned.
    JsonTextWriter w(out, JsonTextWriter::Flush::atEnd);
    Members top(w);
    writeLabelText(top, "primaryButtonLabel", c.primaryButtonLabel);
    writeLabelText(top, "secondaryButtonLabel", c.secondaryButtonLabel);
    // "style" sorts between "secondaryButtonLabel" and "subtitle", and is written even when empty:
    // a default configuration gives {"style":{}}.
    Members style(top["style"]);
    if (c.backgroundBlurStyle)
      style["backgroundBlurStyle"].integer(static_cast<int>(*c.backgroundBlurStyle));
    if (c.backgroundColor) writeColor(style["backgroundColor"], *c.backgroundColor);
    if (c.icon) {
      Members icon(style["icon"]);
      icon["emoji"].text(c.icon->emoji);
      icon["side"].number(c.icon->side);
      icon.end();
    }
    if (c.primaryButtonBackgroundColor) {
      writeColor(style["primaryButtonBackgroundColor"], *c.primaryButtonBackgroundColor);
    }
    writeLabelStyle(style, "primaryButtonLabel", c.primaryButtonLabel);
    writeLabelStyle(style, "secondaryButtonLabel", c.secondaryButtonLabel);
    writeLabelStyle(style, "subtitle", c.subtitle);
    writeLabelStyle(style, "title", c.title);
    style.end();
    writeLabelText(top, "subtitle", c.subtitle);
    writeLabelText(top, "title", c.title);
    top.end();
  }
  return out;
}

}  // namespace platform::screentime
