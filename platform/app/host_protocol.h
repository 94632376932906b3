#pragma once
// The typed messages of the host protocol, shared by the device host and the main program.
// Each has `type`, its name on the wire, and JSON coding beside it; HostMessage::from and
// HostMessage::as put them into and take them out of their envelope.
//
// Values that belong to other platform areas travel as their own JSON form (`ui` inputs and
// `frame` trees as platform::ui writes them), so this file depends on none of those areas.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_coding.h"

namespace platform::app::protocol {

using foundation::Json;

// ---- host → app ----

// The app was started (or started again after it ended or crashed).
struct Launch {
  static constexpr const char* type = "launch";
  bool operator==(const Launch&) const = default;
};

// "active", "inactive" or "background".
struct ScenePhase {
  static constexpr const char* type = "scenePhase";
  std::string phase = "active";
  bool operator==(const ScenePhase&) const = default;
};

struct OpenURL {
  static constexpr const char* type = "openURL";
  std::string url;
  bool operator==(const OpenURL&) const = default;
};

struct UserActivity {
  static constexpr const char* type = "userActivity";
  std::string activityType;
  Json userInfo = Json::object();
  bool operator==(const UserActivity&) const = default;
};

// A home-screen quick action the user chose: the shortcut item's type identifier and the
// user info the app registered it with. The app answers with a QuickActionResult carrying the
// same id (empty when the host sent none).
struct QuickAction {
  static constexpr const char* type = "quickAction";
  std::string actionType;
  Json userInfo = Json::object();
  std::string id{};
  bool operator==(const QuickAction&) const = default;
};

// An input on a node of the last frame, in platform::ui's input form.
struct UIInput {
  static constexpr const char* type = "ui";
  Json input = Json::object();
  bool operator==(const UIInput&) const = default;
};

// A tag entered the NFC field while the app had a reader session.
struct NfcTag {
  static constexpr const char* type = "nfc";
  std::string identifier;  // the tag's identifier as hex text
  foundation::Data ndef;   // the tag's NDEF message bytes (empty: no message)
  bool operator==(const NfcTag&) const = default;
};

// The scanner read a code.
struct Scan {
  static constexpr const char* type = "scan";
  std::string text;
  bool operator==(const Scan&) const = default;
};

// Perform an App Intent; the app answers with an IntentResult carrying the same id.
struct Intent {
  static constexpr const char* type = "intent";
  std::string id;
  std::string name;
  std::map<std::string, std::string> parameters;
  bool operator==(const Intent&) const = default;
};

// Ask for the app's App Shortcuts; the app answers with Shortcuts.
struct ShortcutsQuery {
  static constexpr const char* type = "shortcutsQuery";
  bool operator==(const ShortcutsQuery&) const = default;
};

struct BackgroundTask {
  static constexpr const char* type = "backgroundTask";
  std::string identifier;
  bool operator==(const BackgroundTask&) const = default;
};

struct NotificationResponse {
  static constexpr const char* type = "notificationResponse";
  std::string identifier;
  std::string actionIdentifier;
  bool operator==(const NotificationResponse&) const = default;
};

struct Storefront {
  static constexpr const char* type = "storefront";
  std::string countryCode;
  bool operator==(const Storefront&) const = default;
};

// The phone's appearance: "light" or "dark". Sent after a launch and on every change.
struct Appearance {
  static constexpr const char* type = "appearance";
  std::string colorScheme = "light";
  bool operator==(const Appearance&) const = default;
};

// The phone's Reduce Motion setting. Sent after a launch and on every change.
struct AccessibilitySettings {
  static constexpr const char* type = "accessibility";
  bool reduceMotion = false;
  bool operator==(const AccessibilitySettings&) const = default;
};

// The device clock moved or a second passed: timers may be due, screens may change.
struct Tick {
  static constexpr const char* type = "tick";
  foundation::Date now;
  bool operator==(const Tick&) const = default;
};

// Asks whether the app has handled every message sent before this one. Its connection
// answers with Pong of the same id once those have had their turn on its main run loop; a
// program that ends first never answers.
struct Ping {
  static constexpr const char* type = "ping";
  std::string id;
  bool operator==(const Ping&) const = default;
};

// ---- app → host ----

struct Pong {
  static constexpr const char* type = "pong";
  std::string id;
  bool operator==(const Pong&) const = default;
};

// The window, sheets and alerts included: whole as platform::ui writes a view tree (`tree`), or
// as nodes by short id (FrameEncoder): `root` names the root, `nodes` holds the nodes that
// changed since the last frame (all of them when `whole`), `removed` those that left.
struct Frame {
  static constexpr const char* type = "frame";
  Json tree = Json::object();
  std::string root;  // empty: the frame is `tree`
  Json nodes = Json::object();
  std::vector<std::string> removed;
  bool whole = false;
  bool operator==(const Frame&) const = default;
};

struct IntentResult {
  static constexpr const char* type = "intentResult";
  std::string id;
  std::optional<std::string> dialog;
  Json result;                       // null when the intent returns no value
  std::optional<std::string> error;  // the thrown error's text
  bool operator==(const IntentResult&) const = default;
};

// What the app's scene delegate handed the system's completion handler for a quick action:
// whether the app took the item.
struct QuickActionResult {
  static constexpr const char* type = "quickActionResult";
  std::string id;
  bool handled = false;
  bool operator==(const QuickActionResult&) const = default;
};

struct Shortcuts {
  static constexpr const char* type = "shortcuts";
  Json shortcuts = Json::array();  // [{"intent": NAME, "phrases": [...], "title": ...}]
  // The app's other actions that Shortcuts offers, without phrases: [{"intent", "title",
  // "action": {"summary", ...}}]. Absent from older replies.
  Json actions = Json::array();
  bool operator==(const Shortcuts&) const = default;
};

// A request for a system service. `service` names it; `arguments` are the service's own:
//   "nfcSession" {"action":"begin"|"end", "alertMessage"?, "write"?}
//   "presentScanner" {}              "openExternalURL" {"url"}
//   "haptic" {"style"}               "copyToClipboard" {"text"}
//   "share" {"path"}                 "setAlternateIcon" {"name"?}
//   "requestReview" {}               "requestAuthorization" {"kind"}
//   "reloadTimelines" {"kind"?}      "reloadControls" {"kind"?}
//   "liveActivity" {"action":"request"|"update"|"end", "id", ...}
//   "shortcutItems" {"items":[ShortcutItem...]}   the home-screen quick actions, replaced whole
struct ServiceRequest {
  static constexpr const char* type = "service";
  std::string service;
  Json arguments = Json::object();
  bool operator==(const ServiceRequest&) const = default;
};

void to_json(Json& j, const Launch& m);
void from_json(const Json& j, Launch& m);
void to_json(Json& j, const ScenePhase& m);
void from_json(const Json& j, ScenePhase& m);
void to_json(Json& j, const OpenURL& m);
void from_json(const Json& j, OpenURL& m);
void to_json(Json& j, const UserActivity& m);
void from_json(const Json& j, UserActivity& m);
void to_json(Json& j, const QuickAction& m);
void from_json(const Json& j, QuickAction& m);
void to_json(Json& j, const UIInput& m);
void from_json(const Json& j, UIInput& m);
void to_json(Json& j, const NfcTag& m);
void from_json(const Json& j, NfcTag& m);
void to_json(Json& j, const Scan& m);
void from_json(const Json& j, Scan& m);
void to_json(Json& j, const Intent& m);
void from_json(const Json& j, Intent& m);
void to_json(Json& j, const ShortcutsQuery& m);
void from_json(const Json& j, ShortcutsQuery& m);
void to_json(Json& j, const BackgroundTask& m);
void from_json(const Json& j, BackgroundTask& m);
void to_json(Json& j, const NotificationResponse& m);
void from_json(const Json& j, NotificationResponse& m);
void to_json(Json& j, const Storefront& m);
void from_json(const Json& j, Storefront& m);
void to_json(Json& j, const Appearance& m);
void from_json(const Json& j, Appearance& m);
void to_json(Json& j, const AccessibilitySettings& m);
void from_json(const Json& j, AccessibilitySettings& m);
void to_json(Json& j, const Tick& m);
void from_json(const Json& j, Tick& m);
void to_json(Json& j, const Ping& m);
void from_json(const Json& j, Ping& m);
void to_json(Json& j, const Pong& m);
void from_json(const Json& j, Pong& m);
void to_json(Json& j, const Frame& m);
// A frame's nodes are most of a message; one that is done with gives them up.
void to_json(Json& j, Frame&& m);
void from_json(const Json& j, Frame& m);
void to_json(Json& j, const IntentResult& m);
void from_json(const Json& j, IntentResult& m);
void to_json(Json& j, const QuickActionResult& m);
void from_json(const Json& j, QuickActionResult& m);
void to_json(Json& j, const Shortcuts& m);
void from_json(const Json& j, Shortcuts& m);
void to_json(Json& j, const ServiceRequest& m);
void from_json(const Json& j, ServiceRequest& m);

}  // namespace platform::app::protocol
