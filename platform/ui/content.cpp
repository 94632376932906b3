/*
 * Builds the nodes for text, images, shapes, progress, canvases and timelines. Timer texts and
 * timer progress read evaluationNow() as they are built, and carry the timer's dates beside the
 * value worked out for that moment. Canvas and TimelineView attach a builder instead, which takes
 * its size or date from the Context it is given. Drawing code appends commands to a
 * GraphicsContext, and that list, in call order, becomes the canvas's properties.
 */
#include "platform/ui/content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/ui/evaluation_clock.h"

namespace platform::ui {

namespace {
// JSON filled key by key: a braced list of pairs builds each pair as a JSON array first.
Json object() { return Json::object(); }

// A timer's recorded form, shared by the views that show the same timer: a row shows its timer
// as a text and as a ring, frame after frame. The last few made are kept on each thread.
PropValue timerValue(Date start, Date end, bool countsDown) {
  // The three inputs form the key; value is the JSON made from them. A new input to the timer's
  // JSON has to join the comparison below as well.
  struct Recent {
    Date start;
    Date end;
    bool countsDown = false;
    PropValue value;
  };
  // Each thread has its own slots and cursor, so no lock is needed.
  static thread_local std::array<Recent, 8> recent;
  static thread_local std::size_t next = 0;
  // A slot not yet filled holds a null value and is skipped, so its default dates can't pass for a
  // match.
  for (const Recent& r : recent)
    if (!r.value.isNull() && r.start == start && r.end == end && r.countsDown == countsDown)
      return r.value;
  Json timer = object();
  timer["start"] = start;
  timer["end"] = end;
  timer["countsDown"] = countsDown;
  PropValue value(std::move(timer));
  recent[next] = {start, end, countsDown, value};
  // Wraps after the eighth slot, so a ninth distinct timer replaces the first. A hit returns
  // earlier and leaves the cursor alone: the oldest made goes first, however often it was used.
  next = (next + 1) % recent.size();
  return value;
}
}  // namespace

View Text(const std::string& text) { return View("Text", Props{{"text", text}}); }

// Records the runs and also their joined plain text, so "text" is present whichever overload made
// the view. Optional styling is written only when set: a run without a font has no "font" key.
View Text(const std::vector<TextRun>& runs) {
  std::string all;
  Json list = Json::array();
  bool hasLinks = false;
  for (const auto& r : runs) {
    all += r.text;
    Json j = object();
    j["text"] = r.text;
    if (r.font) j["font"] = *r.font;
    if (r.color) j["color"] = *r.color;
    if (r.weight) j["weight"] = toString(*r.weight);
    if (r.italic) j["italic"] = true;
    if (r.underline) j["underline"] = true;
    if (r.link) {
      j["link"] = *r.link;
      hasLinks = true;
    }
    list.push_back(std::move(j));
  }
  return View("Text",
              Props{{"text", std::move(all)}, {"runs", std::move(list)}, {"hasLinks", hasLinks}});
}

std::string formatTimer(double seconds) {
  // Rounds down, so 59.9 shows as 0:59 and a countdown reads 0:00 during its last second. Negative
  // durations become zero.
  long total = std::max(0L, static_cast<long>(std::floor(seconds)));
  // 3725 seconds gives 1, 2 and 5, shown as "1:02:05"; 65 seconds shows as "1:05".
  long h = total / 3600, m = (total % 3600) / 60, s = total % 60;
  char buf[32];
  if (h > 0)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", h, m, s);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", m, s);
  return buf;
}

View TimerText(Date start, Date end, bool countsDown) {
  // The upper bound is the later of the two dates because clamp requires its bounds in order. With
  // `end` before `start`, now becomes `start`, and either direction then shows 0:00.
  Date now = std::clamp(evaluationNow(), start, std::max(start, end));
  // Four minutes into a ten-minute range, counting down shows 6:00 and counting up 4:00.
  double shown = countsDown ? end.timeIntervalSince(now) : now.timeIntervalSince(start);
  return View("Text", Props{{"text", formatTimer(shown)},
                            {"timer", timerValue(start, end, countsDown)},
                            {"refreshInterval", 1.0}});
}

View RelativeTimerText(Date reference) {
  // The absolute value lets one text serve both sides: 90 seconds before or after the reference
  // shows 1:30.
  double shown = std::fabs(evaluationNow().timeIntervalSince(reference));
  return View("Text", Props{{"text", formatTimer(shown)},
                            {"timer", Json{{"reference", reference}}},
                            {"refreshInterval", 1.0}});
}

View SystemImage(const std::string& systemName) {
  return View("Image", Props{{"systemName", systemName}});
}

View AssetImage(const std::string& name) { return View("Image", Props{{"asset", name}}); }

View BitmapImage(const Bitmap& bitmap) {
  return View("Image",
              Json{{"bitmap",
                    {{"width", bitmap.width}, {"height", bitmap.height}, {"gray", bitmap.gray}}}});
}

View Label(const std::string& title, const std::string& systemImage) {
  // The names are kept as properties and also built into child views, icon first.
  return View("Label", Props{{"title", title}, {"systemImage", systemImage}},
              {SystemImage(systemImage), Text(title)});
}

// The parameters come title first, but the children go icon first, matching the overload above.
View Label(View title, View icon) { return View("Label", {}, {std::move(icon), std::move(title)}); }

View Rectangle() { return View("Shape", Props{{"shape", "rectangle"}}); }

View RoundedRectangle(double cornerRadius, bool continuous) {
  // A chart draws the same few, bar after bar.
  static thread_local RecentProps<std::pair<std::uint64_t, bool>> recent;
  // The key has to hold every input the lambda uses; with the style left out, a continuous and a
  // circular corner of the same radius could share properties.
  return View("Shape", recent.get({numberKey(cornerRadius), continuous}, [&] {
    return Props{{"shape", "roundedRectangle"},
                 {"cornerRadius", cornerRadius},
                 {"style", continuous ? "continuous" : "circular"}};
  }));
}

View Capsule(bool continuous) {
  return View("Shape",
              Props{{"shape", "capsule"}, {"style", continuous ? "continuous" : "circular"}});
}

View Circle() { return View("Shape", Props{{"shape", "circle"}}); }
View Ellipse() { return View("Shape", Props{{"shape", "ellipse"}}); }

// The outline is recorded twice, as its elements and as SVG path data.
View PathShape(const Path& path) {
  return View("Shape",
              Props{{"shape", "path"}, {"path", Json(path.elements())}, {"d", path.svgData()}});
}

// Drawing calls only append to the command list. Filters, opacity and transforms are entries in
// that same list, so their place relative to fills and strokes matters and calls must not be
// reordered.
void GraphicsContext::fill(const Path& path, const ShapeStyle& style) {
  commands_.push_back(Json{{"op", "fill"}, {"d", path.svgData()}, {"style", style}});
}
void GraphicsContext::stroke(const Path& path, const ShapeStyle& style, double lineWidth) {
  // Cap, join and mitre limit keep the StrokeStyle defaults.
  stroke(path, style, StrokeStyle{.lineWidth = lineWidth});
}
void GraphicsContext::stroke(const Path& path, const ShapeStyle& style,
                             const StrokeStyle& strokeStyle) {
  commands_.push_back(Json{{"op", "stroke"},
                           {"d", path.svgData()},
                           {"style", style},
                           {"lineWidth", strokeStyle.lineWidth},
                           {"lineCap", strokeStyle.lineCap},
                           {"lineJoin", strokeStyle.lineJoin},
                           {"miterLimit", strokeStyle.miterLimit}});
}
void GraphicsContext::addFilter(const std::string& filter, double amount) {
  commands_.push_back(Json{{"op", "filter"}, {"filter", filter}, {"amount", amount}});
}
void GraphicsContext::setOpacity(double opacity) {
  commands_.push_back(Json{{"op", "opacity"}, {"value", opacity}});
}
void GraphicsContext::setBlendMode(BlendMode mode) {
  // The mode is recorded as the enum's number, so reordering BlendMode changes what is written.
  commands_.push_back(Json{{"op", "blendMode"}, {"mode", static_cast<int>(mode)}});
}
void GraphicsContext::translateBy(double x, double y) {
  commands_.push_back(Json{{"op", "translate"}, {"x", x}, {"y", y}});
}
void GraphicsContext::scaleBy(double x, double y) {
  commands_.push_back(Json{{"op", "scale"}, {"x", x}, {"y", y}});
}
void GraphicsContext::rotate(double degrees) {
  commands_.push_back(Json{{"op", "rotate"}, {"degrees", degrees}});
}
void GraphicsContext::drawText(const std::string& text, Point at, const Font& font,
                               const Color& color) {
  commands_.push_back(
      Json{{"op", "text"}, {"text", text}, {"at", at}, {"font", font}, {"color", color}});
}
void GraphicsContext::drawLayer(const std::function<void(GraphicsContext&)>& draw) {
  // The layer has the same size but its own empty list. Whatever `draw` records there ends up
  // nested in one "layer" command, and the outer list gains a single entry. `draw` must use the
  // context it is passed: commands sent to the outer one would land before the layer.
  GraphicsContext layer(size_);
  draw(layer);
  commands_.push_back(Json{{"op", "layer"}, {"commands", layer.commands_}});
}

View Canvas(std::function<void(GraphicsContext&, Size)> draw) {
  // The builder keeps its own copy of `draw` and starts a fresh context on each run, so commands
  // don't pile up from one evaluation to the next. Anything `draw` captures by reference must
  // still exist when the builder runs.
  return View("Canvas").withBuilder([draw](Context& ctx) {
    GraphicsContext g(ctx.proposedSize());
    draw(g, ctx.proposedSize());
    return View("CanvasDrawing", Json{{"commands", g.commands()},
                                      {"width", ctx.proposedSize().width},
                                      {"height", ctx.proposedSize().height}});
  });
}

View TimelineView(TimelineSchedule schedule, std::function<View(Date)> content) {
  Json props{
      {"schedule", schedule.kind}, {"interval", schedule.interval}, {"paused", schedule.paused}};
  // An animation is described in the frame and played by the page between the program's own
  // redraws: redrawing the program at its frame rate would keep a core busy for a background.
  if (!schedule.paused && schedule.kind != "animation")
    props["refreshInterval"] = schedule.interval;
  // A periodic schedule of 5 seconds carries a refreshInterval of 5; a paused or "animation" one
  // carries none. The content receives the evaluation's own date, so it agrees with other readers
  // of the same Context.
  return View("TimelineView", props).withBuilder([content](Context& ctx) {
    return content(ctx.now());
  });
}

View ProgressView(const std::string& label) {
  return View("ProgressView", Json{{"indeterminate", true}, {"label", label}});
}

View ProgressView(double value, double total, const std::string& label) {
  // 3 of 4 gives 0.75 and 5 of 4 gives 1. A total of zero or less gives 0 instead of dividing.
  // Only the fraction is limited; value and total are recorded as passed.
  double fraction = total > 0 ? std::clamp(value / total, 0.0, 1.0) : 0.0;
  return View("ProgressView", Json{{"indeterminate", false},
                                   {"value", value},
                                   {"total", total},
                                   {"fraction", fraction},
                                   {"label", label}});
}

View TimerProgressView(Date start, Date end, bool countsDown) {
  double length = end.timeIntervalSince(start);
  // Before the start this is 0, after the end the full length. The inner max keeps the bounds in
  // order when `end` precedes `start`.
  double elapsed = std::clamp(evaluationNow().timeIntervalSince(start), 0.0, std::max(0.0, length));
  // An empty or reversed range counts as finished: 1 counting up, 0 counting down.
  double fraction = length > 0 ? elapsed / length : 1.0;
  // 15 seconds into a minute is 0.25 elapsed, so a countdown shows 0.75 left.
  if (countsDown) fraction = 1.0 - fraction;
  return View("ProgressView", Props{{"indeterminate", false},
                                    {"fraction", fraction},
                                    {"timer", timerValue(start, end, countsDown)},
                                    {"refreshInterval", 1.0}});
}

}  // namespace platform::ui
