#include "platform/app/host_message.h"

namespace platform::app {

using foundation::Json;

std::string HostMessage::toLine() const {
  // The members are written where they stand instead of into a copy of the body with "type"
  // added: a frame's body holds every node it sends, and copying it cost as much as writing
  // it. The line is the one such a copy would write: members by key, "type" among them.
  constexpr auto replace = Json::error_handler_t::replace;
  try {
    std::string line = "{";
    auto member = [&line](const std::string& key, const Json& value) {
      if (line.size() > 1) line += ',';
      // Replacing invalid UTF-8 keeps one bad string from making the whole message unsendable.
      line += Json(key).dump(-1, ' ', false, replace);
      line += ':';
      line += value.dump(-1, ' ', false, replace);
    };
    const Json typeValue = type;
    bool typeWritten = false;
    if (body.is_object()) {
      for (const auto& [key, value] : body.items()) {
        if (!typeWritten && key >= "type") {
          member("type", typeValue);
          typeWritten = true;
        }
        if (key != "type") member(key, value);
      }
    }
    if (!typeWritten) member("type", typeValue);
    line += '}';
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
