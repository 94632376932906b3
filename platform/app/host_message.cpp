#include "platform/app/host_message.h"

namespace platform::app {

using foundation::Json;

std::string HostMessage::toLine() const {
  Json j = body.is_object() ? body : Json::object();
  j["type"] = type;
  try {
    // Replacing invalid UTF-8 keeps one bad string from making the whole message unsendable.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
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
