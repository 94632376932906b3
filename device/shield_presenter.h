#pragma once
// What the system does when the user opens an app or a web domain: look it up, ask the
// managed settings whether it is shielded, and when it is, ask the shield-configuration
// extension for the blocking screen; the blocking screen's buttons go to the shield-action
// extension. Tokens travel to the extensions as their JSON text ({"data":"<Base64>"}).

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/json_coding.h"

namespace murvi::device {

struct ShieldOutcome {
  enum class Kind {
    opened,             // not shielded
    shielded,           // shielded; `configuration` is the extension's answer
    notFound,           // no such app installed
    shieldUnavailable,  // shielded, but the blocking screen's extension is not built
    extensionFailed,    // the extension ran and did not answer
  };
  Kind kind = Kind::opened;
  std::string subject;     // the app's name or the domain
  std::string kindOfItem;  // "application" or "webDomain"
  std::string token;       // the token's JSON text
  // The category token's JSON text when the category, not the app itself, is what shields the
  // app: the system then shows the app as a member of the category, and the blocking screen's
  // buttons act on the category.
  std::optional<std::string> category;
  platform::foundation::Json configuration;  // shielded: the blocking screen
  std::string message;                       // for people: why it is not opened or not shown

  // "item" and "token" are what the blocking screen's buttons act on (performAction).
  platform::foundation::Json toJson() const;
};

class ShieldPresenter {
 public:
  explicit ShieldPresenter(std::filesystem::path binDir) : binDir_(std::move(binDir)) {}

  // NAME is an app's display name or bundle identifier (letter case ignored).
  ShieldOutcome openApp(const std::string& name) const;
  ShieldOutcome openDomain(const std::string& domain) const;
  // A button of the blocking screen: "primary" or "secondary", over an "application",
  // "category" or "webDomain" token. The extension's answer, or an error text when it is
  // missing or failed.
  platform::foundation::Json performAction(const std::string& button, const std::string& kindOfItem,
                                           const std::string& token) const;

  static constexpr const char* kConfigProgram = "MurviShieldConfig";
  static constexpr const char* kActionProgram = "MurviShieldAction";

 private:
  std::optional<std::filesystem::path> program(const char* name) const;
  ShieldOutcome present(ShieldOutcome outcome) const;

  std::filesystem::path binDir_;
};

}  // namespace murvi::device
