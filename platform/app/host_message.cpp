#include "platform/app/host_message.h"

#include "platform/foundation/json_text_writer.h"

namespace platform::app {

using foundation::Json;

std::string HostMessage::toLine() const {
  // The members are written where they stand instead of into a copy of the body with "type"
  // added: a frame's body holds every node it sends, and copying it cost as much as writing
  // it. The line is the one such a copy would write: members by key, "type" among them, and
  // bytes that are not UTF-8 replaced, so that one bad string does not make the whole message
  // unsendable.
  try {
    std::string line;
    foundation::JsonTextWriter out(line);
    out.raw('{');
    auto member = [&out, first = true](std::string_view key, auto&& write) mutable {
      if (!first) out.raw(',');
      first = false;
      out.key(key);
      write();
    };
    auto writeType = [&] { member("type", [&] { out.text(type); }); };
    bool typeWritten = false;
    if (body.is_object()) {
      for (const auto& [key, value] : body.get_ref<const Json::object_t&>()) {
        if (!typeWritten && key >= "type") {
          writeType();
          typeWritten = true;
        }
        if (key != "type") member(key, [&] { out.value(value); });
      }
    }
    if (!typeWritten) writeType();
    out.raw('}');
    return line;
  } catch (const nlohmann::json::exception& e) {
    throw foundation::EncodingError(e.what());
  }
}

std::optional<HostMessage> HostMessage::parse(std::string_view line) {
  Json j = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find("type");
  if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  HostMessage m;
  m.type = it->get<std::string>();
  j.erase("type");
  m.body = std::move(j);
  return m;
}

}  // namespace platform::app
