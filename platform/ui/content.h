#pragma once
// Content views: text (plain, styled runs, inline links, timer texts), images, labels,
// shapes, canvas drawing, timelines and progress.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/json_coding.h"
#include "platform/ui/context.h"
#include "platform/ui/path.h"
#include "platform/ui/view.h"

namespace platform::ui {

using platform::foundation::Date;

View Text(const std::string& text);

// One run of a styled text; a run with `link` opens it through the environment's openURL.
struct TextRun {
  std::string text;
  std::optional<Font> font{};
  std::optional<Color> color{};
  std::optional<Weight> weight{};
  bool italic = false;
  bool underline = false;
  std::optional<std::string> link{};
  static TextRun plain(std::string t) {
    TextRun r;
    r.text = std::move(t);
    return r;
  }
  static TextRun linked(std::string t, std::string url, std::optional<Color> color = std::nullopt) {
    TextRun r = plain(std::move(t));
    r.link = std::move(url);
    r.color = color;
    return r;
  }
};
View Text(const std::vector<TextRun>& runs);

// "m:ss", or "h:mm:ss" from an hour on, as the platform's timer texts show durations.
std::string formatTimer(double seconds);
// The timer text of a date range, computed at evaluation time from the device clock:
// counting down shows the time left until `end`, else the time since `start`; both are
// clamped to the range. The runtime refreshes it every second while on screen.
View TimerText(Date start, Date end, bool countsDown = true);
// Time since (or until) `reference`, like a stopwatch text.
View RelativeTimerText(Date reference);

View SystemImage(const std::string& systemName);
View AssetImage(const std::string& name);
// A generated bitmap (for instance a QR code): grey levels 0...255, row by row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> gray;
};
View BitmapImage(const Bitmap& bitmap);
View Label(const std::string& title, const std::string& systemImage);
View Label(View title, View icon);

// Shapes. Style with .fill(), .stroke(), .strokeBorder(), .trim().
View Rectangle();
View RoundedRectangle(double cornerRadius, bool continuous = false);
View Capsule(bool continuous = false);
View Circle();
View Ellipse();
View PathShape(const Path& path);

// Drawing commands recorded by a canvas.
// How a stroke ends and turns. The defaults are the platform's: butt caps, mitre joins and a
// mitre limit of 10.
struct StrokeStyle {
  double lineWidth = 1;
  std::string lineCap = "butt";    // "butt", "round", "square"
  std::string lineJoin = "miter";  // "miter", "round", "bevel"
  double miterLimit = 10;
};

class GraphicsContext {
 public:
  explicit GraphicsContext(Size size) : size_(size) {}
  void fill(const Path& path, const ShapeStyle& style);
  void stroke(const Path& path, const ShapeStyle& style, double lineWidth = 1);
  void stroke(const Path& path, const ShapeStyle& style, const StrokeStyle& strokeStyle);
  void addFilter(const std::string& filter, double amount);  // "blur", "brightness", ...
  void setOpacity(double opacity);
  void setBlendMode(BlendMode mode);
  void translateBy(double x, double y);
  void scaleBy(double x, double y);
  void rotate(double degrees);
  void drawText(const std::string& text, Point at, const Font& font, const Color& color);
  // Draws into a layer composited as one (filters apply to the layer).
  void drawLayer(const std::function<void(GraphicsContext&)>& draw);
  Size size() const { return size_; }
  const Json& commands() const { return commands_; }

 private:
  Size size_;
  Json commands_ = Json::array();
};
View Canvas(std::function<void(GraphicsContext&, Size)> draw);

// Rebuilds its content from the device clock's date on the schedule: "periodic" every
// `interval` seconds or "everyMinute". An "animation" schedule is drawn at each evaluation's
// date and played by the page in between (its node carries the schedule), not redrawn per
// frame by the program.
struct TimelineSchedule {
  std::string kind = "animation";
  double interval = 1.0 / 30;
  bool paused = false;
  static TimelineSchedule periodic(double seconds) { return {"periodic", seconds}; }
  static TimelineSchedule everyMinute() { return {"everyMinute", 60}; }
  static TimelineSchedule animation(double minimumInterval = 1.0 / 30, bool paused = false) {
    return {"animation", minimumInterval, paused};
  }
};
View TimelineView(TimelineSchedule schedule, std::function<View(Date)> content);

// Indeterminate spinner.
View ProgressView(const std::string& label = "");
// Determinate progress; `value` clamped to 0...total.
View ProgressView(double value, double total = 1.0, const std::string& label = "");
// Progress over a date range at evaluation time (a ring or bar that fills or empties).
View TimerProgressView(Date start, Date end, bool countsDown = true);

}  // namespace platform::ui
