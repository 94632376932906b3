/*
 * Turns the host protocol's message structs into JSON members and back. HostMessage::from and
 * HostMessage::as find these functions by argument-dependent lookup, so they must stay in the
 * namespace of the structs. The "type" member is neither written nor read here; the envelope
 * handles it. A decoder rejects input by throwing, perhaps after filling some members;
 * HostMessage::as then drops the half-filled message and returns nullopt. Encoder and decoder must
 * agree on member names and on what a left-out member means.
 */
#include "platform/app/host_protocol.h"

#include <stdexcept>
#include <utility>

namespace platform::app::protocol {

using foundation::DecodingError;
namespace coding = foundation::coding;

namespace {
// Absent and null both give {}, while another kind of value throws: {"userInfo":null} decodes as
// {}, {"userInfo":[1]} does not. The result is a copy, so it does not depend on j staying alive.
Json objectMember(const Json& j, const char* key) {
  auto v = j.find(key);
  if (v == j.end() || v->is_null()) return Json::object();
  if (!v->is_object()) throw DecodingError(std::string("Expected an object for \"") + key + "\"");
  return *v;
}
}  // namespace

// The JSON library makes an object from a braced list when each element is a pair starting with a
// string, so id "7" gives {"id":"7"}.
void to_json(Json& j, const Ping& m) { j = {{"id", m.id}}; }
void from_json(const Json& j, Ping& m) { m.id = coding::required<std::string>(j, "id"); }
void to_json(Json& j, const Pong& m) { j = {{"id", m.id}}; }
void from_json(const Json& j, Pong& m) { m.id = coding::required<std::string>(j, "id"); }

void to_json(Json& j, const Launch&) { j = Json::object(); }
// Reads nothing, so extra members in the body do not stop a launch from decoding.
void from_json(const Json&, Launch&) {}

void to_json(Json& j, const ScenePhase& m) { j = {{"phase", m.phase}}; }
void from_json(const Json& j, ScenePhase& m) {
  m.phase = coding::required<std::string>(j, "phase");
  // A new phase must be added here as well as in the sender, or the whole message is refused.
  if (m.phase != "active" && m.phase != "inactive" && m.phase != "background") {
    throw DecodingError("Unknown scene phase \"" + m.phase + "\"");
  }
}

void to_json(Json& j, const OpenURL& m) { j = {{"url", m.url}}; }
void from_json(const Json& j, OpenURL& m) { m.url = coding::required<std::string>(j, "url"); }

void to_json(Json& j, const UserActivity& m) {
  j = {{"activityType", m.activityType}, {"userInfo", m.userInfo}};
}
void from_json(const Json& j, UserActivity& m) {
  m.activityType = coding::required<std::string>(j, "activityType");
  m.userInfo = objectMember(j, "userInfo");
}

void to_json(Json& j, const QuickAction& m) {
  j = {{"actionType", m.actionType}, {"userInfo", m.userInfo}};
  // An empty id is left out, and the decoder reads a missing id as empty, so both spellings mean
  // the same.
  if (!m.id.empty()) j["id"] = m.id;
}
void from_json(const Json& j, QuickAction& m) {
  m.actionType = coding::required<std::string>(j, "actionType");
  m.userInfo = objectMember(j, "userInfo");
  m.id = coding::optional<std::string>(j, "id").value_or("");
}

void to_json(Json& j, const UIInput& m) { j = {{"input", m.input}}; }
void from_json(const Json& j, UIInput& m) {
  m.input = objectMember(j, "input");
  // A missing input, a null one and {} all arrive here as an empty object. The encoder does not
  // check, so a default UIInput encodes but cannot be decoded.
  if (m.input.empty()) throw DecodingError("A ui message needs an input");
}

void to_json(Json& j, const NfcTag& m) {
  j = Json::object();
  coding::put(j, "identifier", m.identifier);
  coding::put(j, "ndef", m.ndef);
}
void from_json(const Json& j, NfcTag& m) {
  m.identifier = coding::required<std::string>(j, "identifier");
  // A missing ndef falls back to empty bytes, the value that stands for a tag without a message.
  m.ndef = coding::value<foundation::Data>(j, "ndef", {});
}

void to_json(Json& j, const Scan& m) { j = {{"text", m.text}}; }
void from_json(const Json& j, Scan& m) { m.text = coding::required<std::string>(j, "text"); }

void to_json(Json& j, const Intent& m) {
  j = {{"id", m.id}, {"name", m.name}, {"parameters", m.parameters}};
}
void from_json(const Json& j, Intent& m) {
  m.id = coding::required<std::string>(j, "id");
  m.name = coding::required<std::string>(j, "name");
  m.parameters = coding::value<std::map<std::string, std::string>>(j, "parameters", {});
}

void to_json(Json& j, const ShortcutsQuery&) { j = Json::object(); }
void from_json(const Json&, ShortcutsQuery&) {}

void to_json(Json& j, const BackgroundTask& m) { j = {{"identifier", m.identifier}}; }
void from_json(const Json& j, BackgroundTask& m) {
  m.identifier = coding::required<std::string>(j, "identifier");
}

void to_json(Json& j, const NotificationResponse& m) {
  j = {{"identifier", m.identifier}, {"actionIdentifier", m.actionIdentifier}};
}
void from_json(const Json& j, NotificationResponse& m) {
  m.identifier = coding::required<std::string>(j, "identifier");
  m.actionIdentifier = coding::required<std::string>(j, "actionIdentifier");
}

void to_json(Json& j, const Appearance& m) { j = {{"colorScheme", m.colorScheme}}; }
void from_json(const Json& j, Appearance& m) {
  m.colorScheme = coding::required<std::string>(j, "colorScheme");
  if (m.colorScheme != "light" && m.colorScheme != "dark") {
    // This is not a DecodingError like the scene phase's, but HostMessage::as catches
    // std::exception and so still answers nullopt.
    throw std::invalid_argument("an appearance is light or dark");
  }
}
void to_json(Json& j, const AccessibilitySettings& m) { j = {{"reduceMotion", m.reduceMotion}}; }
void from_json(const Json& j, AccessibilitySettings& m) {
  // Required: a message without the member is refused instead of taking the struct's default of
  // false.
  m.reduceMotion = coding::required<bool>(j, "reduceMotion");
}
void to_json(Json& j, const Storefront& m) { j = {{"countryCode", m.countryCode}}; }
void from_json(const Json& j, Storefront& m) {
  m.countryCode = coding::required<std::string>(j, "countryCode");
}

void to_json(Json& j, const Tick& m) { j = {{"now", m.now}}; }
void from_json(const Json& j, Tick& m) { m.now = coding::required<foundation::Date>(j, "now"); }

// An empty root selects the tree form, and nodes, removed and whole are then not sent even if set.
// Otherwise tree is not sent. An empty removed and a false whole are left out, so a small change
// is just {"root":"a","nodes":{...}}.
void to_json(Json& j, const Frame& m) {
  if (m.root.empty()) {
    j = {{"tree", m.tree}};
    return;
  }
  j = {{"root", m.root}, {"nodes", m.nodes}};
  if (!m.removed.empty()) j["removed"] = m.removed;
  if (m.whole) j["whole"] = true;
}
// Chosen when HostMessage::from is given a temporary. It must produce the same JSON as the
// overload above, so change both together. The tree, or the root and nodes, are moved out, and the
// frame must not be read afterwards.
void to_json(Json& j, Frame&& m) {
  if (m.root.empty()) {
    j = Json::object();
    j["tree"] = std::move(m.tree);
    return;
  }
  j = Json::object();
  j["root"] = std::move(m.root);
  j["nodes"] = std::move(m.nodes);
  if (!m.removed.empty()) j["removed"] = std::move(m.removed);
  if (m.whole) j["whole"] = true;
}
void from_json(const Json& j, Frame& m) {
  m.tree = objectMember(j, "tree");
  // A missing root becomes empty, which marks the frame as a tree for whoever reads it.
  m.root = coding::value<std::string>(j, "root", "");
  m.nodes = objectMember(j, "nodes");
  m.removed = coding::value<std::vector<std::string>>(j, "removed", {});
  m.whole = coding::value<bool>(j, "whole", false);
}

void to_json(Json& j, const IntentResult& m) {
  // The result is written even when null, whereas dialog and error appear only when set.
  j = {{"id", m.id}, {"result", m.result}};
  coding::putIfPresent(j, "dialog", m.dialog);
  coding::putIfPresent(j, "error", m.error);
}
void from_json(const Json& j, IntentResult& m) {
  m.id = coding::required<std::string>(j, "id");
  m.dialog = coding::optional<std::string>(j, "dialog");
  m.error = coding::optional<std::string>(j, "error");
  auto r = j.find("result");
  // A missing result and a null one both decode to null, meaning no value.
  m.result = r == j.end() ? Json() : *r;
}

void to_json(Json& j, const QuickActionResult& m) { j = {{"id", m.id}, {"handled", m.handled}}; }
void from_json(const Json& j, QuickActionResult& m) {
  // Tolerates a missing id, since a quick action may have come without one; handled has no such
  // fallback.
  m.id = coding::optional<std::string>(j, "id").value_or("");
  m.handled = coding::required<bool>(j, "handled");
}

void to_json(Json& j, const Shortcuts& m) {
  j = {{"shortcuts", m.shortcuts}, {"actions", m.actions}};
}
void from_json(const Json& j, Shortcuts& m) {
  auto s = j.find("shortcuts");
  if (s == j.end() || !s->is_array()) throw DecodingError("shortcuts must be an array");
  m.shortcuts = *s;
  auto a = j.find("actions");
  // Only absence is forgiven: {"shortcuts":[]} gives empty actions, but "actions":null throws,
  // unlike the null that objectMember accepts.
  if (a != j.end() && !a->is_array()) throw DecodingError("actions must be an array");
  m.actions = a == j.end() ? Json::array() : *a;
}

void to_json(Json& j, const ServiceRequest& m) {
  j = {{"service", m.service}, {"arguments", m.arguments}};
}
void from_json(const Json& j, ServiceRequest& m) {
  // The name is not checked against a list, so an unknown service still decodes and is left to the
  // receiver.
  m.service = coding::required<std::string>(j, "service");
  m.arguments = objectMember(j, "arguments");
}

}  // namespace platform::app::protocol
