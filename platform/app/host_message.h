#pragma once
// One message of the host protocol: a JSON object on one line, {"type":"<name>", ...members}.
// The envelope only knows the type; the typed messages of both sides are in host_protocol.h.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/foundation/json_coding.h"

namespace platform::app {

struct HostMessage {
  std::string type;
  foundation::Json body = foundation::Json::object();  // every member except "type"

  // A typed message (host_protocol.h) in its envelope; one handed over as a temporary may give
  // its members up rather than have them copied. Throws EncodingError.
  template <class M>
  static HostMessage from(M&& message) {
    HostMessage m;
    m.type = std::remove_cvref_t<M>::type;
    foundation::Json j = foundation::Json::object();
    to_json(j, std::forward<M>(message));
    m.body = std::move(j);
    return m;
  }
  // The typed message when the type matches and the members decode; nullopt otherwise.
  template <class M>
  std::optional<M> as() const {
    if (type != M::type) return std::nullopt;
    try {
      M message{};
      from_json(body, message);
      return message;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  // The line to send, without its newline. Throws EncodingError for values JSON cannot hold.
  std::string toLine() const;
  // nullopt for anything that is not one JSON object with a non-empty string "type".
  static std::optional<HostMessage> parse(std::string_view line);

  bool operator==(const HostMessage&) const = default;
};

}  // namespace platform::app
