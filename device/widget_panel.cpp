#include "device/widget_panel.h"

#include <algorithm>
#include <cctype>

#include "device/extension_runner.h"
#include "device/folder_fingerprint.h"
#include "platform/app/frame_tree.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/content.h"
#include "platform/ui/html_renderer.h"
#include "platform/widget_reload/widget_reload_log.h"
#include "platform/widgets/activity_family.h"
#include "platform/widgets/live_activity.h"
#include "platform/widgets/widget_family.h"
#include "platform/widgets/widget_snapshot.h"

namespace murvi::device {

namespace widgets = platform::widgets;
namespace fs = std::filesystem;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Json;

namespace {

constexpr const char* kWidgetKind = "ProfileControlWidget";
const char* const kFamilies[] = {"systemSmall", "systemMedium", "accessoryCircular",
                                 "accessoryRectangular", "accessoryInline"};

bool isDark(const Json& request) { return request.value("scheme", "light") == "dark"; }

// The lock screen draws its widgets light on the wallpaper whatever the appearance.
bool isAccessory(const std::string& family) { return family.rfind("accessory", 0) == 0; }

// Only what the page may choose reaches the extension's command line: identifiers and fixed
// words, never free text.
std::optional<std::string> profileParameter(const Json& request) {
  if (!request.contains("profile") || !request["profile"].is_string()) return std::nullopt;
  auto text = request["profile"].get<std::string>();
  if (text.empty()) return std::nullopt;
  auto id = platform::foundation::UUID::fromString(text);
  return id ? std::optional(id->uuidString()) : std::nullopt;
}

// The cache's slot for `key`. A new key past the bound makes room: answers of an earlier
// reload go first (they would be asked for again anyway), then any; the page asks for the
// same few settings again and again.
template <class Map>
typename Map::mapped_type& cacheSlot(Map& cache, const std::string& key) {
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  while (cache.size() >= WidgetPanel::kMaxCachedAnswers) {
    auto oldest = cache.begin();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->second.first < oldest->second.first) oldest = it;
    }
    cache.erase(oldest);
  }
  return cache[key];
}

// When the clock alone changes what a drawn tree shows: each moment while one of its timers
// runs, or at the moment a timer that has not begun starts to run.
struct ClockDependence {
  bool ticking = false;
  std::optional<Date> next;

  void at(Date when, Date now) {
    if (when > now && (!next || when < *next)) next = when;
  }
  Json nextChange() const { return next ? Json(next->timeIntervalSince1970()) : Json(); }
};

std::optional<Date> dateMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return Date(it->get<double>());
}

void findTimers(const Json& node, Date now, ClockDependence& out) {
  if (!node.is_object()) return;
  if (auto props = node.find("props"); props != node.end() && props->is_object()) {
    if (auto timer = props->find("timer"); timer != props->end() && timer->is_object()) {
      auto start = dateMember(*timer, "start");
      auto end = dateMember(*timer, "end");
      if (start && end) {
        // Drawn clamped to its interval: it stands still before it starts and once it ends.
        if (now < *start) out.at(*start, now);
        if (now >= *start && now < std::max(*start, *end)) out.ticking = true;
      } else if (dateMember(*timer, "reference")) {
        out.ticking = true;
      }
    }
  }
  for (const char* key : {"children", "attachments", "presentations"}) {
    auto list = node.find(key);
    if (list == node.end() || !list->is_array()) continue;
    for (const auto& child : *list) findTimers(child, now, out);
  }
}

}  // namespace

WidgetPanel::WidgetPanel(fs::path binDir) : binDir_(std::move(binDir)) {}

std::size_t WidgetPanel::cachedAnswers() {
  std::lock_guard lock(mutex_);
  return timelines_.size() + controls_.size();
}

bool WidgetPanel::installed() const {
  std::error_code ec;
  return fs::is_regular_file(binDir_ / kProgram, ec);
}

Json WidgetPanel::run(const std::vector<std::string>& arguments) const {
  std::vector<std::string> args{"--device",
                                platform::foundation::DeviceDirectory::current().string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  auto r = runExtension(binDir_ / kProgram, args);
  if (r.timedOut) return {{"error", std::string(kProgram) + " took too long and was ended."}};
  if (!r.result || !r.result->is_object()) {
    return {{"error", std::string(kProgram) + " gave no answer (status " +
                          std::to_string(r.exitStatus) + ")."}};
  }
  return *r.result;
}

void WidgetPanel::readReloadsLocked() {
  for (const auto& r : widgets::WidgetReloadLog::requests(lastReloadId_)) {
    lastReloadId_ = std::max(lastReloadId_, r.id);
    bool ours =
        !r.kind || *r.kind == kWidgetKind || r.target == widgets::ReloadRequest::Target::control;
    if (!ours) continue;
    if (r.target == widgets::ReloadRequest::Target::timeline) {
      ++versions_.timelines;
    } else {
      ++versions_.controls;
    }
  }
}

WidgetPanel::Versions WidgetPanel::versions() {
  std::lock_guard lock(versionMutex_);
  readReloadsLocked();
  auto files = folderFingerprint({platform::foundation::DeviceDirectory::groupContainer()});
  if (files != storeFiles_) {
    storeFiles_ = std::move(files);
    ++versions_.store;
  }
  return versions_;
}

namespace {

// The home screen's tint, when the page draws the widgets accented: only "#RRGGBB" reaches the
// renderer.
std::optional<platform::ui::Color> tintParameter(const Json& request) {
  if (!request.contains("tint") || !request["tint"].is_string()) return std::nullopt;
  const auto text = request["tint"].get<std::string>();
  if (text.size() != 7 || text[0] != '#' ||
      !std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
    return std::nullopt;
  return platform::ui::Color::fromHex(text);
}

}  // namespace

std::string WidgetPanel::html(Json tree, bool dark, double width, double height,
                              const std::optional<platform::ui::Color>& accent) {
  widgets::refreshTimers(tree, Clock::now());
  platform::ui::HtmlOptions options;
  options.widgetAccent = accent;
  options.scheme = dark ? platform::ui::ColorScheme::dark : platform::ui::ColorScheme::light;
  options.window = {width, height};
  return platform::ui::HtmlRenderer(options).render(platform::app::nodeFromFrameTree(tree));
}

Json WidgetPanel::widgets(const Json& request) {
  if (!installed()) return {{"error", std::string(kProgram) + " is not built yet."}};
  const auto version = versions();
  std::lock_guard lock(mutex_);
  bool dark = isDark(request);
  const auto tint = tintParameter(request);
  std::vector<std::string> settings;
  if (auto profile = profileParameter(request))
    settings.insert(settings.end(), {"--param", "profile=" + *profile});
  settings.insert(
      settings.end(),
      {"--param",
       std::string("activityPeriod=") +
           (request.value("period", "week") == "month" ? "month" : "week"),
       "--param",
       std::string("useProfileURL=") + (request.value("quickLaunch", false) ? "true" : "false")});
  Date now = Clock::now();
  Json out = Json::array();
  ClockDependence clock;
  for (const char* family : kFamilies) {
    std::vector<std::string> args{"timeline", kWidgetKind, "--family",
                                  family,     "--scheme",  dark ? "dark" : "light"};
    args.insert(args.end(), settings.begin(), settings.end());
    std::string key;
    for (const auto& a : args) key += a + " ";
    auto& slot = cacheSlot(timelines_, key);
    bool stale = slot.second.result.is_null() || slot.first != version.timelines ||
                 (slot.second.reloadAt && now >= *slot.second.reloadAt);
    if (stale) {
      Json result = run(args);
      std::optional<Date> reloadAt;
      if (auto p = result.find("policy"); p != result.end() && p->contains("date")) {
        reloadAt = Date((*p)["date"].get<double>());
      }
      slot = {version.timelines, Cached{result, reloadAt}};
    }
    const Json& result = slot.second.result;
    if (result.contains("error")) {
      out.push_back({{"family", family}, {"error", result["error"]}});
      continue;
    }
    // The entry on screen is the last one whose date has come; the next one's date changes it.
    const Json* shown = nullptr;
    for (const auto& e : result["entries"]) {
      if (!shown || e.value("date", 0.0) <= now.timeIntervalSinceReferenceDate) shown = &e;
      clock.at(Date(e.value("date", 0.0)), now);
    }
    if (slot.second.reloadAt) clock.at(*slot.second.reloadAt, now);
    if (!shown) continue;
    findTimers((*shown)["tree"], now, clock);
    auto size = widgets::displaySize(*widgets::widgetFamilyFromRawValue(family));
    Json item = {{"family", family},
                 // The lock screen's families are drawn in its own vibrant look, never accented.
                 {"html", html((*shown)["tree"], dark || isAccessory(family), size.width,
                               size.height, isAccessory(family) ? std::nullopt : tint)},
                 {"launchURL", (*shown)["launchURL"]},
                 {"status", (*shown)["status"]},
                 {"entries", result["entries"].size()}};
    if (slot.second.reloadAt) item["reloadAt"] = slot.second.reloadAt->timeIntervalSince1970();
    out.push_back(std::move(item));
  }
  // The profiles to choose from change only with the store; a failed answer is asked again.
  if (entities_.is_null() || entitiesStore_ != version.store) {
    Json answer = run({"entities"});
    entities_ = answer.contains("profiles") ? std::move(answer) : Json();
    entitiesStore_ = version.store;
  }
  Json profiles = entities_.is_null() ? Json::array() : entities_["profiles"];
  return {{"widgets", out},
          {"profiles", std::move(profiles)},
          {"ticking", clock.ticking},
          {"nextChange", clock.nextChange()}};
}

Json WidgetPanel::controls(const Json& request) {
  if (!installed()) return {{"error", std::string(kProgram) + " is not built yet."}};
  const auto version = versions();
  std::lock_guard lock(mutex_);
  std::vector<std::string> args{"control"};
  if (auto profile = profileParameter(request))
    args.insert(args.end(), {"--param", "profile=" + *profile});
  std::string icon = request.value("icon", "hourglass");
  // The icon reaches the extension only as one of its own raw values.
  for (char c : icon) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return {{"error", "Unknown icon."}};
  }
  args.insert(args.end(), {"--param", "icon=" + icon});
  std::string key;
  for (const auto& a : args) key += a + " ";
  auto& slot = cacheSlot(controls_, key);
  if (slot.second.is_null() || slot.first != version.controls) {
    Json result = run(args);
    // The value label's symbol, drawn as the screens draw theirs.
    if (result.contains("controls")) {
      for (auto& c : result["controls"]) {
        if (!c.contains("valueLabel")) continue;
        widgets::WidgetRenderRequest symbol;
        symbol.size = {28, 28};
        symbol.date = Clock::now();
        // An on control draws its symbol in its tint.
        auto tint = c.value("isOn", false) && c.contains("tint") && c["tint"].contains("name")
                        ? platform::ui::Color::named(c["tint"]["name"].get<std::string>())
                        : platform::ui::Color::white();
        auto tree = widgets::renderWidgetTree(
            platform::ui::SystemImage(c["valueLabel"].value("systemImage", ""))
                .foreground(tint)
                .font(platform::ui::Font::title2()),
            symbol);
        c["symbolHtml"] = html(tree, false, 28, 28);
      }
    }
    slot = {version.controls, result};
  }
  if (icons_.is_null()) icons_ = controlIcons();
  Json answer = slot.second;
  if (answer.contains("controls") && !icons_.is_null()) answer["icons"] = icons_;
  return answer;
}

Json WidgetPanel::controlIcons() const {
  // Each choice shows its title with its symbol image, as the extension declares them.
  Json icons = Json::array();
  Json bundle = run({"widgets"});
  if (bundle.contains("error")) return Json();  // asked again with the next answer
  for (const auto& widget : bundle.value("widgets", Json::array())) {
    if (!widget.contains("configuration") || !widget["configuration"].contains("icons")) continue;
    for (auto icon : widget["configuration"]["icons"]) {
      widgets::WidgetRenderRequest symbol;
      symbol.size = {18, 18};
      symbol.date = Clock::now();
      auto tree = widgets::renderWidgetTree(platform::ui::SystemImage(icon.value("systemImage", ""))
                                                .foreground(platform::ui::Color::primary())
                                                .font(platform::ui::Font::body()),
                                            symbol);
      icon["symbolHtml"] = html(tree, false, 18, 18);
      icons.push_back(std::move(icon));
    }
  }
  return icons;
}

Json WidgetPanel::liveActivities(const Json& request) {
  if (!installed()) return {{"error", std::string(kProgram) + " is not built yet."}};
  bool dark = isDark(request);
  Date now = Clock::now();
  // A new push, or a pause or break reaching its end (the ring gives way to the logo), needs
  // the extension to draw again.
  Json fingerprint = {{"scheme", dark}};
  ClockDependence clock;
  for (const auto& a : widgets::LiveActivityCenter::activities()) {
    bool ended = false;
    if (auto end = a.content.state.find("expectedEndTime");
        end != a.content.state.end() && end->is_number()) {
      ended = now >= Date(end->get<double>());
      clock.at(Date(end->get<double>()), now);
    }
    // The pushed state itself, as an update under a frozen clock keeps its time.
    fingerprint["a"].push_back(
        {a.id, a.content.state, a.attributes, platform::widgets::rawValue(a.state), ended});
  }
  std::lock_guard lock(mutex_);
  auto key = fingerprint.dump();
  auto it = activities_.find(key);
  if (it == activities_.end()) {
    activities_.clear();
    it = activities_.emplace(key, run({"liveActivity", "--scheme", dark ? "dark" : "light"})).first;
  }
  const Json& result = it->second;
  if (result.contains("error")) return result;
  static const std::map<std::string, std::pair<double, double>> kSizes{
      {"standBy", {360, 200}}, {"compactLeading", {40, 36}},   {"compactTrailing", {64, 36}},
      {"minimal", {36, 36}},   {"expandedLeading", {200, 60}}, {"expandedTrailing", {100, 60}}};
  Json out = Json::array();
  for (const auto& a : result.value("activities", Json::array())) {
    Json item = {{"id", a.value("id", "")},
                 {"activityState", a.value("activityState", "")},
                 {"islandURL", a.value("islandURL", "")}};
    // The island's outline, in the colour the activity gives it.
    if (a.contains("keylineTint") && a["keylineTint"].is_object())
      item["keylineTint"] = platform::ui::cssColorText(a["keylineTint"]);
    if (a.contains("error")) {
      item["error"] = a["error"];
    } else {
      for (const auto& [name, size] : kSizes) {
        // StandBy and the island are always drawn light on black.
        item["presentations"][name] = html(a["presentations"][name], true, size.first, size.second);
        findTimers(a["presentations"][name], now, clock);
      }
      // The families the activity supports, each at its size; the phone shows the medium one
      // on the lock screen.
      const Json families = a.value("families", Json::object());
      for (const auto& [name, tree] : families.items()) {
        auto family = widgets::activityFamilyFromRawValue(name);
        if (!family) continue;
        auto size = widgets::displaySize(*family);
        item["families"][name] = html(tree, dark, size.width, size.height);
        findTimers(tree, now, clock);
      }
    }
    out.push_back(std::move(item));
  }
  return {{"activities", out}, {"ticking", clock.ticking}, {"nextChange", clock.nextChange()}};
}

}  // namespace murvi::device
