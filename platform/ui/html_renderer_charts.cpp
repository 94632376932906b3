// Charts drawn at the size their frame gives them: a grid of the plot area, its padding and the
// axes on the sides the chart asks for; the marks an SVG over the plot area in fractions of its
// size, the axis labels and ticks boxes placed at the same fractions.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/chart.h"
#include "platform/ui/html_writer.h"

namespace platform::ui::html {

namespace {

// What one axis draws, with the platform's defaults where the chart recorded nothing.
struct AxisDrawing {
  bool shown = true;
  // After axisDrawing this holds a resolved side, never "automatic"; chart compares it with
  // "leading" or "top" and writes it into class names and data attributes.
  std::string position;
  bool gridLine = true;
  bool tick = true;
  bool valueLabel = true;
  // CSS declarations rather than a font name, appended as they stand to the end of each label's
  // style.
  std::string font;
};

// Merges what the chart recorded with the defaults. Only a visibility of "hidden" turns the axis
// off; a missing marks object reads as an empty one, so each lookup falls back to its own default.
AxisDrawing axisDrawing(const Props& props, const char* visibility, const char* marksKey,
                        const char* automaticPosition) {
  AxisDrawing a;
  a.shown = props.value(visibility, "automatic") != "hidden";
  const Json marks = props.contains(marksKey) ? props.json(marksKey) : Json::object();
  a.position = marks.value("position", "automatic");
  if (a.position == "automatic") a.position = automaticPosition;
  a.gridLine = marks.value("gridLine", true);
  a.tick = marks.value("tick", true);
  a.valueLabel = marks.value("valueLabel", true);
  a.font = fontCss(marks.contains("font") ? marks["font"] : Json{{"style", "caption2"}});
  return a;
}

// The chart's grid, lines counted from 1: label, tick, padding, plot, padding, tick, label
// along each axis.
constexpr int kPlotLine = 4;

// Places an item in a single cell, row first. Marks, ticks and labels that share the plot's row or
// column can then use percentages of the plot's own height or width.
std::string area(int row, int column) {
  return "grid-area:" + std::to_string(row) + "/" + std::to_string(column) + ";";
}

}  // namespace

// Builds two strings side by side: `out` takes the grid's boxes (ticks and labels) and `plot` the
// SVG content. They are joined only at the end, so an axis can add to both in one pass. The axes
// are computed from all marks first, because each position below depends on their range or
// categories.
std::string Writer::chart(const Node& n) {
  std::vector<Props> marks;
  for (const auto& c : n.children) marks.push_back(c.props);
  const ChartAxes axes = computeAxes(n.props, marks);
  const AxisDrawing xAxis = axisDrawing(n.props, "xAxis", "xAxisMarks", "bottom");
  const AxisDrawing yAxis = axisDrawing(n.props, "yAxis", "yAxisMarks", "trailing");
  const EdgeInsets padding = n.props.contains("plotAreaPadding")
                                 ? n.props.json("plotAreaPadding").get<EdgeInsets>()
                                 : EdgeInsets{};

  // Fractions of the plot area: x from its leading edge, y from its top.
  const double categories = std::max<double>(1, axes.x.categories.size());
  // A category sits at the middle of its equal share of the width: with 4 categories the first is
  // at (0 + 0.5) / 4 = 0.125. Numbers and dates are placed linearly between the axis's ends.
  auto xFraction = [&](const Json& v) {
    if (axes.x.kind == "category") {
      const std::string label = v.is_string() ? v.get<std::string>() : std::string();
      auto it = std::find(axes.x.categories.begin(), axes.x.categories.end(), label);
      return (double(it - axes.x.categories.begin()) + 0.5) / categories;
    }
    const double x = v.is_object() ? v["date"].get<double>() : v.get<double>();
    return (x - axes.x.lo) / (axes.x.hi - axes.x.lo);
  };
  // Measured from the top because SVG and CSS count downwards: on an axis from 0 to 100, the value
  // 25 gives (100 - 25) / 100 = 0.75. A value that is neither a date object nor a number counts as
  // 0.
  auto yFraction = [&](const Json& v) {
    const double y = v.is_object() ? v["date"].get<double>() : v.is_number() ? v.get<double>() : 0;
    return (axes.y.hi - y) / (axes.y.hi - axes.y.lo);
  };
  // One category's share of the width. Zero also marks a numeric or date axis, which the labels
  // and bars below test for.
  const double band = axes.x.kind == "category" ? 1 / categories : 0;

  const int yLabelLine = yAxis.position == "leading" ? 1 : 7;
  const int yTickLine = yAxis.position == "leading" ? 2 : 6;
  const int xLabelLine = xAxis.position == "top" ? 1 : 7;
  const int xTickLine = xAxis.position == "top" ? 2 : 6;

  std::string out =
      "<div class=\"chart" + fillClasses(kFillBoth) +
      "\" style=\"grid-template-columns:auto auto " + px(padding.leading) + " minmax(0,1fr) " +
      px(padding.trailing) + " auto auto;grid-template-rows:auto " + "auto " + px(padding.top) +
      " minmax(0,1fr) " + px(padding.bottom) + " auto auto;\" data-node=\"" + escapeHtml(n.id) +
      "\" data-y-axis=\"" + yAxis.position + "\" data-x-axis=\"" + xAxis.position + "\">";
  std::string plot = "<svg class=\"chart-plot\" style=\"" + area(kPlotLine, kPlotLine) + "\">";

  // Recorded labels are matched to ticks with a small tolerance, as both are floating-point
  // values. A matching label that is empty leaves its tick without text, while a tick with no
  // match shows its number.
  auto yLabel = [&](double t) {
    if (n.props.contains("yAxisLabels"))
      for (const auto& l : n.props.nested("yAxisLabels"))
        if (std::fabs(l.value("value", 0.0) - t) < 1e-9) return l.value("label", std::string());
    return num(t);
  };
  // Grid lines go into the SVG before any mark, and SVG paints in document order, so the marks
  // cover them.
  if (yAxis.shown)
    for (double t : axes.y.ticks) {
      const std::string at = pct(yFraction(t));
      if (yAxis.gridLine)
        plot += "<line class=\"grid\" x1=\"0\" x2=\"100%\" y1=\"" + at + "\" y2=\"" + at + "\"/>";
      if (yAxis.tick)
        out += "<i class=\"chart-tick y\" style=\"" + area(kPlotLine, yTickLine) + "top:" + at +
               ";\"></i>";
      const std::string label = yLabel(t);
      if (yAxis.valueLabel && !label.empty())
        out += "<span class=\"chart-label y " + yAxis.position + "\" style=\"" +
               area(kPlotLine, yLabelLine) + "top:" + at + ";" + yAxis.font + "\">" +
               escapeHtml(label) + "</span>";
    }
  if (xAxis.shown) {
    // A category's label keeps to its band, breaking between its words where it is wider, so
    // that neighbouring labels never run into each other.
    const std::string bandWidth = band > 0 ? "width:" + pct(band) + ";" : "";
    auto xMark = [&](double fraction, const std::string& label) {
      const std::string at = pct(fraction);
      if (xAxis.gridLine)
        plot += "<line class=\"grid\" y1=\"0\" y2=\"100%\" x1=\"" + at + "\" x2=\"" + at + "\"/>";
      if (xAxis.tick)
        out += "<i class=\"chart-tick x\" style=\"" + area(xTickLine, kPlotLine) + "left:" + at +
               ";\"></i>";
      if (xAxis.valueLabel && !label.empty())
        out += "<span class=\"chart-label x " + xAxis.position + (band > 0 ? " band" : "") +
               "\" style=\"" + area(xLabelLine, kPlotLine) + "left:" + at + ";" + bandWidth +
               xAxis.font + "\">" + escapeHtml(label) + "</span>";
    };
    if (axes.x.kind == "category")
      for (const auto& c : axes.x.categories) xMark(xFraction(c), c);
    else
      for (double t : axes.x.ticks) xMark(xFraction(t), num(t));
  }

  // Line marks are joined in child order, whatever other marks lie between them. The first only
  // records its position, so three line marks give two segments. Separate line elements are used
  // since their coordinates accept percentages, which a polyline's points do not.
  std::string line;
  bool lineStarted = false;
  std::string lastX, lastY;
  for (const auto& m : n.children) {
    const Props& p = m.props;
    std::string color = "var(--c-accentColor)";
    if (auto f = m.modifier("foregroundStyle")) color = cssPaint(f->args.as<args::Style>().style());
    const double opacity =
        m.modifier("opacity") ? m.modifier("opacity")->args.as<args::Number>().value : 1.0;
    const std::string mark = p.value("mark", "");
    const std::string common = " fill=\"" + color + "\" opacity=\"" + num(opacity) + "\"";
    if (mark == "bar" && p.contains("x")) {
      // Without a yStart the bar grows from the value 0, not from the bottom of the axis.
      const double y0 =
          p.contains("yStart") ? yFraction(p.nested("yStart")["value"]) : yFraction(0.0);
      const double y1 = p.contains("yEnd") ? yFraction(p.nested("yEnd")["value"])
                                           : yFraction(p.nested("y")["value"]);
      const double r = m.modifier("cornerRadius")
                           ? m.modifier("cornerRadius")->args.as<args::Number>().value
                           : 0;
      // The bar fills the middle 60% of its band: with 4 categories the first is centred at 0.125,
      // starts at 0.125 - 0.25 * 0.3 = 0.05 and is 0.15 wide. On a numeric axis the shift of half
      // its 8 units needs a transform, because x is already a percentage.
      const double x = xFraction(p.nested("x")["value"]);
      // A bar on a numeric axis keeps a width of its own, centred on its value.
      const std::string across =
          band > 0 ? "x=\"" + pct(x - band * 0.3) + "\" width=\"" + pct(band * 0.6) + "\""
                   : "x=\"" + pct(x) + "\" width=\"8\" " + "transform=\"translate(-4 0)\"";
      // The smaller fraction is the top edge, which keeps the height from being negative for
      // values below the baseline. On an axis from -10 to 10, a bar to -5 runs from 0.5 to 0.75.
      plot += "<rect class=\"bar\" " + across + " y=\"" + pct(std::min(y0, y1)) + "\" height=\"" +
              pct(std::fabs(y0 - y1)) + "\" rx=\"" + num(r) + "\"" + common + "/>";
    } else if (mark == "line") {
      const std::string x = pct(xFraction(p.nested("x")["value"]));
      const std::string y = pct(yFraction(p.nested("y")["value"]));
      if (lineStarted)
        line +=
            "<line x1=\"" + lastX + "\" y1=\"" + lastY + "\" x2=\"" + x + "\" y2=\"" + y + "\"/>";
      lineStarted = true;
      lastX = x;
      lastY = y;
    } else if (mark == "point") {
      plot += "<circle cx=\"" + pct(xFraction(p.nested("x")["value"])) + "\" cy=\"" +
              pct(yFraction(p.nested("y")["value"])) + "\" r=\"3\"" + common + "/>";
    } else if (mark == "rule") {
      // A rule with a y is horizontal across the whole plot, even if it has an x too; only one
      // without a y is drawn vertically.
      if (p.contains("y")) {
        const std::string y = pct(yFraction(p.nested("y")["value"]));
        plot += "<line x1=\"0\" x2=\"100%\" y1=\"" + y + "\" y2=\"" + y + "\" stroke=\"" + color +
                "\"/>";
      } else if (p.contains("x")) {
        const std::string x = pct(xFraction(p.nested("x")["value"]));
        plot += "<line y1=\"0\" y2=\"100%\" x1=\"" + x + "\" x2=\"" + x + "\" stroke=\"" + color +
                "\"/>";
      }
    } else if (mark == "rectangle") {
      // The corners may come in either order, since the minimum and the absolute difference sort
      // them out. On a category axis the x fractions are band centres, so the rectangle runs from
      // centre to centre.
      const double x0 = xFraction(p.nested("xStart")["value"]);
      const double x1 = xFraction(p.nested("xEnd")["value"]);
      const double y0 = yFraction(p.nested("yStart")["value"]);
      const double y1 = yFraction(p.nested("yEnd")["value"]);
      plot += "<rect x=\"" + pct(std::min(x0, x1)) + "\" y=\"" + pct(std::min(y0, y1)) +
              "\" width=\"" + pct(std::fabs(x1 - x0)) + "\" height=\"" + pct(std::fabs(y1 - y0)) +
              "\"" + common + "/>";
    }
  }
  // Added after the loop, so the line lies above the bars, points and rectangles whatever the
  // child order. A single line mark leaves no segment and no group.
  if (!line.empty())
    plot +=
        "<g class=\"line\" stroke=\"var(--c-accentColor)\" stroke-width=\"2\" "
        "stroke-linecap=\"round\">" +
        line + "</g>";
  // The touch areas come last so that they lie over every mark and receive the tap. Each is a full
  // band wide and as tall as the plot, so they meet without gaps: with 4 categories they start at
  // 0, 0.25, 0.5 and 0.75. The value is sent as JSON, a quoted string, and is therefore escaped
  // for the attribute.
  if (n.hasAction("select") && axes.x.kind == "category")
    for (const auto& c : axes.x.categories)
      plot += "<rect class=\"hit\" x=\"" + pct(xFraction(c) - band / 2) + "\" y=\"0\" width=\"" +
              pct(band) + "\" height=\"100%\" data-node=\"" + escapeHtml(n.id) +
              "\" data-action=\"select\" data-value=\"" + escapeHtml(Json(c).dump()) + "\"/>";
  return out + plot + "</svg></div>";
}

}  // namespace platform::ui::html
