/*
 * Evaluates a widget's view under the requested moment and environment, and keeps timers current
 * in the tree that results. Rendering copies the node tree to JSON while the runtime is still
 * alive. Later, refreshing walks that JSON and replaces one property per timer node, through the
 * same TimerDates reading that readTimer gives, so no view is evaluated again.
 */
#include "platform/widgets/widget_snapshot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/app/frame_tree.h"
#include "platform/foundation/program_errors.h"
#include "platform/ui/content.h"
#include "platform/ui/evaluation_clock.h"
#include "platform/ui/runtime.h"

namespace platform::widgets {

using foundation::Date;
using foundation::Json;

void evaluateWidget(const ui::View& view, const WidgetRenderRequest& request,
                    const std::function<void(const ui::Node&)>& use) {
  // Declared before the runtime, so the request's date stays in force while the tree is built,
  // used and, where that happens, taken apart.
  ui::ScopedEvaluationClock clock(request.date);
  auto runtime = std::make_unique<ui::Runtime>(view, request.size);
  runtime->environment().set(ui::env::colorScheme, request.colorScheme);
  if (request.family) runtime->environment().set(widgetFamily, *request.family);
  runtime->environment().set(isActivityFullscreen, request.isActivityFullscreen);
  if (request.activityFamily) runtime->environment().set(activityFamily, *request.activityFamily);
  // Comes after the last environment value is set, so the tree handed on reflects them all.
  runtime->invalidate();
  use(runtime->tree());
  // The extension ends right after its answer: taking the evaluated views and nodes apart
  // would cost a third as much as evaluating them, for memory the exit gives back anyway.
  // Ignored: the runtime is left, never run again.
  if (foundation::endsAtOnce()) (void)runtime.release();
}

Json renderWidgetTree(const ui::View& view, const WidgetRenderRequest& request) {
  Json tree;
  evaluateWidget(view, request, [&](const ui::Node& node) { tree = app::frameTree(node); });
  return tree;
}

namespace {

// A date written by the runtime; absent when the value is not one.
std::optional<Date> dateAt(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return Date(it->get<double>());
}

// Only a missing member yields `absent`; one written as null is returned as null.
Json memberOr(const Json& object, const char* key, Json absent) {
  auto it = object.find(key);
  return it == object.end() ? std::move(absent) : *it;
}

void refreshNode(Json& node, Date now) {
  if (!node.is_object()) return;
  auto props = node.find("props");
  if (props != node.end() && props->is_object()) {
    auto timer = props->find("timer");
    if (timer != props->end() && timer->is_object()) {
      // Whether the node already has a "fraction" decides which property is rewritten, so a ring
      // stays a ring and a text stays a text on each refresh.
      if (auto reading = readTimer(*timer, props->contains("fraction"), now))
        (*props)[reading->key] = std::move(reading->value);
    }
  }
  for (const char* key : {"children", "attachments", "presentations"}) {
    auto list = node.find(key);
    if (list == node.end() || !list->is_array()) continue;
    for (auto& child : *list) refreshNode(child, now);
  }
}

}  // namespace

void refreshTimers(Json& tree, Date now) { refreshNode(tree, now); }

std::optional<TimerReading> readTimer(const Json& timer, bool hasFraction, Date now) {
  if (!timer.is_object()) return std::nullopt;
  return TimerDates(timer).at(hasFraction, now);
}

TimerDates::TimerDates(const Json& timer)
    : countsDown(memberOr(timer, "countsDown", Json(Json::value_t::discarded))),
      start(dateAt(timer, "start")),
      end(dateAt(timer, "end")),
      reference(dateAt(timer, "reference")) {}

const char* TimerDates::key(bool hasFraction) const {
  // A full range wins over a reference date; a start or end alone counts for nothing.
  if (start && end) return hasFraction ? "fraction" : "text";
  return reference ? "text" : nullptr;
}

std::optional<TimerReading> TimerDates::at(bool hasFraction, Date now) const {
  // A timer that doesn't say counts down. A member that is present but not a boolean makes
  // get<bool> throw.
  const bool countsDown = this->countsDown.is_discarded() || this->countsDown.get<bool>();
  if (start && end) {
    // std::clamp needs its bounds in order, so an end before the start collapses the range to the
    // start: length 0, which reads as finished.
    Date upper = std::max(*start, *end);
    Date at = std::clamp(now, *start, upper);
    double length = upper.timeIntervalSince(*start);
    if (hasFraction) {
      double elapsed = at.timeIntervalSince(*start);
      // With start 100, end 160 and now 115, elapsed is 15 of 60: 0.25 counting up, 0.75 counting
      // down. The text would show 45 seconds left or 15 gone.
      double fraction = length > 0 ? elapsed / length : 1.0;
      return TimerReading{"fraction", countsDown ? 1.0 - fraction : fraction};
    }
    return TimerReading{"text", ui::formatTimer(countsDown ? upper.timeIntervalSince(at)
                                                           : at.timeIntervalSince(*start))};
  }
  // Not clamped: the reading shrinks to zero at the reference date and then grows, so 30 seconds
  // before and 30 after read alike.
  if (reference)
    return TimerReading{"text", ui::formatTimer(std::fabs(now.timeIntervalSince(*reference)))};
  return std::nullopt;
}

}  // namespace platform::widgets
