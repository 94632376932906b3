/*
 * Writes the widget attributes and their content state as JSON objects, reads them back, and
 * hashes a content state. Writer and reader of a type share their key names, so a key changed in
 * one must change in the other. The hash works on the fields directly and does not pass through
 * JSON.
 */
#include "core/model/murvi_widget_attributes.h"

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
using foundation::Date;
using foundation::Json;

void to_json(Json& j, const MurviWidgetAttributes& a) {
  j = Json::object();
  coding::put(j, "name", a.name);
  coding::put(j, "message", a.message);
}

void from_json(const Json& j, MurviWidgetAttributes& a) {
  a.name = coding::required<std::string>(j, "name");
  a.message = coding::required<std::string>(j, "message");
}

void to_json(Json& j, const MurviWidgetAttributes::ContentState& s) {
  j = Json::object();
  coding::put(j, "startTime", s.startTime);
  // Optional fields get a key only when they hold a value, which is why the reader takes these
  // same keys as optional.
  coding::putIfPresent(j, "expectedEndTime", s.expectedEndTime);
  coding::put(j, "isBreakActive", s.isBreakActive);
  coding::putIfPresent(j, "breakStartTime", s.breakStartTime);
  coding::putIfPresent(j, "breakEndTime", s.breakEndTime);
  coding::put(j, "usedBreakDurationInSeconds", s.usedBreakDurationInSeconds);
  coding::put(j, "isPauseActive", s.isPauseActive);
  coding::putIfPresent(j, "pauseStartTime", s.pauseStartTime);
  coding::putIfPresent(j, "pauseEndTime", s.pauseEndTime);
  coding::putIfPresent(j, "themeColorName", s.themeColorName);
  coding::putIfPresent(j, "appIconName", s.appIconName);
}

void from_json(const Json& j, MurviWidgetAttributes::ContentState& s) {
  s.startTime = coding::required<Date>(j, "startTime");
  s.expectedEndTime = coding::optional<Date>(j, "expectedEndTime");
  s.isBreakActive = coding::required<bool>(j, "isBreakActive");
  s.breakStartTime = coding::optional<Date>(j, "breakStartTime");
  s.breakEndTime = coding::optional<Date>(j, "breakEndTime");
  s.usedBreakDurationInSeconds = coding::required<double>(j, "usedBreakDurationInSeconds");
  s.isPauseActive = coding::required<bool>(j, "isPauseActive");
  s.pauseStartTime = coding::optional<Date>(j, "pauseStartTime");
  s.pauseEndTime = coding::optional<Date>(j, "pauseEndTime");
  s.themeColorName = coding::optional<std::string>(j, "themeColorName");
  s.appIconName = coding::optional<std::string>(j, "appIconName");
}

}  // namespace murvi

namespace {

struct Hasher {
  std::size_t h = 1469598103934665603ull;
  // Each value is folded into the running state before the multiplication, so the order of the
  // calls counts. Unsigned arithmetic wraps on overflow.
  void mix(std::size_t v) { h = (h ^ v) * 1099511628211ull + 0x9e3779b97f4a7c15ull; }
  void add(double d) { mix(std::hash<double>{}(d)); }
  // A char pointer would land here and not in the string overload, because its built-in conversion
  // to bool is preferred; pass a std::string.
  void add(bool b) { mix(b ? 1 : 2); }
  void add(const std::string& s) { mix(std::hash<std::string>{}(s)); }
  void add(platform::foundation::Date d) { add(d.timeIntervalSinceReferenceDate); }
  // Presence is part of the hash, so an absent value and a present default differ.
  template <class T>
  void add(const std::optional<T>& v) {
    // An absent flag mixes 4 alone, while a present false mixes 3 and then 2.
    mix(v ? 3 : 4);
    if (v) add(*v);
  }
};

}  // namespace

// Feeds the fields in one fixed order into a fresh hasher. States that differ only in a field left
// out here would hash alike. The result rests on std::hash, which promises equal values only
// within one run of a program, so it is not fit to be stored.
std::size_t std::hash<murvi::MurviWidgetAttributes::ContentState>::operator()(
    const murvi::MurviWidgetAttributes::ContentState& s) const noexcept {
  Hasher h;
  h.add(s.startTime);
  h.add(s.expectedEndTime);
  h.add(s.isBreakActive);
  h.add(s.breakStartTime);
  h.add(s.breakEndTime);
  h.add(s.usedBreakDurationInSeconds);
  h.add(s.isPauseActive);
  h.add(s.pauseStartTime);
  h.add(s.pauseEndTime);
  h.add(s.themeColorName);
  h.add(s.appIconName);
  return h.h;
}
