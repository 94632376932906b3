/*
 * Decides what opening an app or a domain leads to, and relays the blocking screen's buttons.
 * openApp and openDomain fill in a ShieldOutcome and return it at once when nothing blocks the
 * item; otherwise they pass it to present, which runs the configuration program and sets the final
 * kind. toJson then names the item and token that a later performAction call takes back. The
 * presenter keeps only the program directory, so permission, stores and programs are looked up
 * again on each call.
 */
#include "device/shield_presenter.h"

#include <unistd.h>

#include <algorithm>

#include "device/extension_runner.h"
#include "platform/app/authorization_center.h"
#include "platform/screentime/installed_apps.h"
#include "platform/screentime/managed_settings_registry.h"
#include "platform/screentime/managed_settings_store.h"

namespace murvi::device {

using platform::foundation::Json;
namespace screentime = platform::screentime;

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
template <class T>
std::string tokenText(const T& token) {
  // The unqualified call lets the token's own type select its to_json, so one template serves app,
  // category and domain tokens.
  Json j;
  to_json(j, token);
  return j.dump();
}
// The system applies an app's restrictions only while the user lets it use Screen Time; without
// that permission its stores are there but hold nothing back.
bool restrictionsApply() {
  return platform::app::AuthorizationCenter::shared().authorizationStatus() ==
         platform::app::AuthorizationStatus::approved;
}
// Whether a store lists the app itself, rather than reaching it through a category policy.
bool listedOnItsOwn(const screentime::ApplicationToken& app) {
  // One store listing the app is enough; a store whose application list is unset is passed over.
  for (const auto& name : screentime::ManagedSettingsRegistry::storeNames()) {
    screentime::ManagedSettingsStore store({name});
    if (auto apps = store.shield.applications.get(); apps && apps->count(app)) return true;
  }
  return false;
}
}  // namespace

Json ShieldOutcome::toJson() const {
  // Indexed by the value of Kind, so the order here must follow the enum: notFound is 2 and gives
  // "notFound". A new kind needs its name at the same position.
  static const char* names[] = {"opened", "shielded", "notFound", "shieldUnavailable",
                                "extensionFailed"};
  // Item and token switch to the category together, since performAction receives them as a pair;
  // subject still names the app.
  bool byCategory = kindOfItem == "application" && category;
  Json j = {{"outcome", names[static_cast<int>(kind)]},
            {"subject", subject},
            {"item", byCategory ? "category" : kindOfItem},
            {"token", byCategory ? *category : token},
            {"message", message}};
  if (kind == Kind::shielded) j["configuration"] = configuration;
  return j;
}

// Gives the path only when this process may execute the file; callers turn an empty result into a
// message for the user.
std::optional<std::filesystem::path> ShieldPresenter::program(const char* name) const {
  auto p = binDir_ / name;
  if (::access(p.c_str(), X_OK) == 0) return p;
  return std::nullopt;
}

ShieldOutcome ShieldPresenter::openApp(const std::string& name) const {
  ShieldOutcome out;
  out.kindOfItem = "application";
  out.subject = name;
  auto apps = screentime::InstalledApps::load();
  // Points into the local apps list, so it is valid only until this function returns.
  const screentime::InstalledApp* app = nullptr;
  for (const auto& a : apps.apps) {
    // The loop does not stop at a match: if several apps match, the last one in the list is
    // opened.
    if (lower(a.name) == lower(name) || lower(a.bundleIdentifier) == lower(name)) app = &a;
  }
  if (!app) {
    out.kind = ShieldOutcome::Kind::notFound;
    out.message = "No app named \"" + name + "\" is installed.";
    return out;
  }
  // From here on the app's listed name replaces what the user typed, so typing a bundle identifier
  // still shows the display name.
  out.subject = app->name;
  out.token = tokenText(app->token());
  auto category = apps.categoryOf(app->token());
  // The permission is checked first; without it the app opens whatever the stores hold.
  if (!restrictionsApply() ||
      !screentime::ManagedSettingsRegistry::isApplicationShielded(app->token(), category)) {
    out.kind = ShieldOutcome::Kind::opened;
    return out;
  }
  // An app shielded only through its category (or an allow-mode policy over all apps) is shown
  // as a member of the category, so an open granted from its screen opens the category, and in
  // allow mode none is offered; a listed app is shown, and opened, on its own.
  if (category && !listedOnItsOwn(app->token())) out.category = tokenText(*category);
  return present(std::move(out));
}

ShieldOutcome ShieldPresenter::openDomain(const std::string& domain) const {
  ShieldOutcome out;
  out.kindOfItem = "webDomain";
  // Lowered before the token is made and the stores are asked, so "Example.COM" and "example.com"
  // give the same token and the same answer.
  out.subject = lower(domain);
  out.token = tokenText(screentime::WebDomainToken::forIdentifier(out.subject));
  // Either a shield or a web filter blocks the domain, and both lead to the same blocking screen.
  bool blocked = restrictionsApply() &&
                 (screentime::ManagedSettingsRegistry::isWebDomainShielded(out.subject) ||
                  screentime::ManagedSettingsRegistry::isWebDomainFiltered(out.subject));
  if (!blocked) {
    out.kind = ShieldOutcome::Kind::opened;
    return out;
  }
  return present(std::move(out));
}

ShieldOutcome ShieldPresenter::present(ShieldOutcome out) const {
  auto config = program(kConfigProgram);
  if (!config) {
    out.kind = ShieldOutcome::Kind::shieldUnavailable;
    out.message = out.subject + " is shielded, but the blocking screen is not available yet (" +
                  kConfigProgram + " is not built).";
    return out;
  }
  // Arguments go by position: kind, item token, then the category token if there is one. The kind
  // stays "application" even when the category is what shields the app.
  std::vector<std::string> args = {out.kindOfItem, out.token};
  if (out.category) args.push_back(*out.category);
  auto run = runExtension(*config, args);
  // A zero exit status without a result counts as a failure too, so the dereference of run.result
  // below always has a value.
  if (run.exitStatus != 0 || !run.result) {
    out.kind = ShieldOutcome::Kind::extensionFailed;
    out.message = std::string(kConfigProgram) + " gave no blocking screen (status " +
                  std::to_string(run.exitStatus) + ").";
    return out;
  }
  out.kind = ShieldOutcome::Kind::shielded;
  out.configuration = *run.result;
  return out;
}

Json ShieldPresenter::performAction(const std::string& button, const std::string& kindOfItem,
                                    const std::string& token) const {
  // Both words are checked before the program is looked up, so only these fixed values reach its
  // command line; the token is passed on unchecked.
  if (button != "primary" && button != "secondary") return {{"error", "Unknown button."}};
  // "category" is accepted here though kindOfItem never holds it, because toJson reports it as the
  // item.
  if (kindOfItem != "application" && kindOfItem != "category" && kindOfItem != "webDomain") {
    return {{"error", "Unknown item."}};
  }
  auto action = program(kActionProgram);
  if (!action) {
    return {{"error", std::string("The blocking screen's buttons are not available yet (") +
                          kActionProgram + " is not built)."}};
  }
  auto run = runExtension(*action, {button, kindOfItem, token});
  if (run.exitStatus != 0 || !run.result) {
    return {{"error", std::string(kActionProgram) + " failed (status " +
                          std::to_string(run.exitStatus) + ")."}};
  }
  return *run.result;
}

}  // namespace murvi::device
