#pragma once
// The phone's widget host: places the home-screen widget in each family, keeps the timelines
// the widget extension answered and draws the entry due at the device clock's now, with its
// timers computed at that moment. A timeline is asked for again when its reload date passes,
// when a program asks to reload its kind, or when the placed widget's settings change. It also
// shows Control Center's controls (asked again after a control reload) and the Live Activity
// in every presentation (asked again whenever an activity changes).

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/date.h"
#include "platform/foundation/json_coding.h"
#include "platform/ui/color.h"

namespace murvi::device {

class WidgetPanel {
 public:
  static constexpr const char* kProgram = "MurviWidgetExtension";

  // Answers kept per panel: a page asks for a few settings at a time, and a client asking for
  // ever new ones (profiles, icons) must not grow the phone without end.
  static constexpr std::size_t kMaxCachedAnswers = 32;

  explicit WidgetPanel(std::filesystem::path binDir);

  bool installed() const;

  // What the panels' answers depend on besides the clock, each a count that grows when it
  // changes: the timeline and control reloads programs asked for, and the app group's store
  // (the profiles a widget or control may be set to).
  struct Versions {
    std::uint64_t timelines = 0;
    std::uint64_t controls = 0;
    std::uint64_t store = 0;
  };
  Versions versions();
  // The answers kept for the widget and control panels, for tests of their bound.
  std::size_t cachedAnswers();

  // {"scheme":"light|dark","profile":ID,"period":"week|month","quickLaunch":bool,
  //  "tint":"#RRGGBB"} (a tint draws the home screen's families accented in it)
  // → {"widgets":[{family, html, launchURL, status, reloadAt}], "profiles":[...], "ticking",
  //    "nextChange"} or {"error"}. `ticking`: a timer shown moves with the clock;
  // `nextChange`: when the clock alone next changes what is shown (a later entry, a reload).
  platform::foundation::Json widgets(const platform::foundation::Json& request);
  // {"profile":ID,"icon":raw} → {"controls":[...], "icons":[{raw, title, systemImage,
  // symbolHtml}]} as the extension answered, or {"error"}.
  platform::foundation::Json controls(const platform::foundation::Json& request);
  // {"scheme"} → {"activities":[{id, families:{family: html}, presentations:{name: html}}],
  //  "ticking", "nextChange"} as for the widgets.
  platform::foundation::Json liveActivities(const platform::foundation::Json& request);

 private:
  struct Cached {
    platform::foundation::Json result;
    std::optional<platform::foundation::Date> reloadAt;
  };
  platform::foundation::Json run(const std::vector<std::string>& arguments) const;
  void readReloadsLocked();
  platform::foundation::Json controlIcons() const;
  static std::string html(platform::foundation::Json tree, bool dark, double width, double height,
                          const std::optional<platform::ui::Color>& accent = std::nullopt);

  std::filesystem::path binDir_;
  std::mutex mutex_;  // the answers kept; held while the extension runs
  std::mutex versionMutex_;
  std::int64_t lastReloadId_ = 0;
  Versions versions_;
  std::string storeFiles_;               // the app group's files as last seen
  platform::foundation::Json entities_;  // the profiles, as of versions_.store
  std::uint64_t entitiesStore_ = 0;
  std::map<std::string, std::pair<std::uint64_t, Cached>> timelines_;  // by request key
  std::map<std::string, std::pair<std::uint64_t, platform::foundation::Json>> controls_;
  std::map<std::string, platform::foundation::Json> activities_;  // by fingerprint
  // The profile control's icon choices as the extension lists them, each with its symbol drawn.
  platform::foundation::Json icons_;
};

}  // namespace murvi::device
