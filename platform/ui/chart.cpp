/*
 * Turns marks and options into view nodes and works out the axes they need. Each mark function
 * stores its plotted values as props, Chart() gathers the marks as children under the chart's own
 * props, and computeAxes reads both back to find kinds, ranges and ticks. The prop names are
 * therefore an agreement between the functions that write them and computeAxes. niceTicks supplies
 * the tick values for numeric and date axes.
 */
#include "platform/ui/chart.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
Json plot(const PlotValue& p) { return Json{{"label", p.label}, {"value", p.value}}; }
View mark(const char* type, Json props) {
  // computeAxes looks for this name to learn whether the chart has bars.
  props["mark"] = type;
  return View("ChartMark", std::move(props));
}
bool isCategory(const Json& v) { return v.is_string(); }
bool isDate(const Json& v) { return v.is_object() && v.contains("date"); }
double numeric(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (isDate(v)) return v["date"].get<double>();
  return 0;
}
}  // namespace

View BarMark(PlotValue x, PlotValue y) { return mark("bar", Json{{"x", plot(x)}, {"y", plot(y)}}); }
View BarMark(PlotValue x, PlotValue yStart, PlotValue yEnd) {
  return mark("bar", Json{{"x", plot(x)}, {"yStart", plot(yStart)}, {"yEnd", plot(yEnd)}});
}
View LineMark(PlotValue x, PlotValue y) {
  return mark("line", Json{{"x", plot(x)}, {"y", plot(y)}});
}
View PointMark(PlotValue x, PlotValue y) {
  return mark("point", Json{{"x", plot(x)}, {"y", plot(y)}});
}
View RuleMark(std::optional<PlotValue> x, std::optional<PlotValue> y) {
  Json props = Json::object();
  if (x) props["x"] = plot(*x);
  if (y) props["y"] = plot(*y);
  return mark("rule", props);
}
View RectangleMark(PlotValue xStart, PlotValue xEnd, PlotValue yStart, PlotValue yEnd) {
  return mark("rectangle", Json{{"xStart", plot(xStart)},
                                {"xEnd", plot(xEnd)},
                                {"yStart", plot(yStart)},
                                {"yEnd", plot(yEnd)}});
}

std::string toString(AxisMarkPosition p) {
  switch (p) {
    case AxisMarkPosition::leading:
      return "leading";
    case AxisMarkPosition::trailing:
      return "trailing";
    case AxisMarkPosition::top:
      return "top";
    case AxisMarkPosition::bottom:
      return "bottom";
    case AxisMarkPosition::automatic:
      break;
  }
  return "automatic";
}

namespace {
Json axisMarksJson(const AxisMarks& m) {
  Json j{{"position", toString(m.position)},
         {"gridLine", m.gridLine},
         {"tick", m.tick},
         {"valueLabel", m.valueLabel}};
  if (m.font) j["font"] = *m.font;
  return j;
}
}  // namespace

View Chart(std::vector<View> marks, ChartOptions o) {
  Json props{{"xAxis", toString(o.xAxis)},
             {"yAxis", toString(o.yAxis)},
             {"legend", toString(o.legend)},
             {"desiredTickCount", o.desiredTickCount},
             {"xAxisMarks", axisMarksJson(o.xAxisMarks)},
             {"yAxisMarks", axisMarksJson(o.yAxisMarks)},
             {"plotAreaPadding", o.plotAreaPadding}};
  if (o.xDomain) props["xDomain"] = {o.xDomain->first, o.xDomain->second};
  if (o.yDomain) props["yDomain"] = {o.yDomain->first, o.yDomain->second};
  if (o.xCategories) props["xCategories"] = *o.xCategories;
  if (o.yAxisLabel) {
    // The labels are written now, for the ticks the marks give, as the renderer draws them.
    std::vector<Props> markProps;
    for (const auto& m : marks) markProps.push_back(m.props());
    Json labels = Json::array();
    // The domain and tick count are read from props, so they must be set before this point, and
    // the marks must not have been moved yet.
    for (double tick : computeAxes(Props(props), markProps).y.ticks)
      labels.push_back(Json{{"value", tick}, {"label", o.yAxisLabel(tick)}});
    props["yAxisLabels"] = std::move(labels);
  }
  View chart("Chart", props, std::move(marks));
  if (o.xSelection) {
    auto selection = *o.xSelection;
    chart = chart.prop("xSelection", selection.get()).action("select", [selection](const Json& v) {
      selection.set(v);
    });
  }
  return chart;
}

// For 0 to 7 with a desired count of 5, the raw step is 1.4 and the magnitude 1, so the step
// becomes 2 and the ticks are 0, 2, 4, 6 and 8. The count is a goal, not a limit.
std::vector<double> niceTicks(double lo, double hi, int desiredCount) {
  // An empty or reversed range would have no usable logarithm below, so it becomes one unit wide.
  if (!(hi > lo)) hi = lo + 1;
  desiredCount = std::max(desiredCount, 2);
  double raw = (hi - lo) / desiredCount;
  double magnitude = std::pow(10, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    step = f * magnitude;
    if (step >= raw) break;
  }
  // Multiples of the step, rounded to its decimals so 3 x 0.2 reads 0.6.
  double scale = std::pow(10, std::max(0.0, -std::floor(std::log10(step))));
  // Adding 0.0 turns a negative zero into a plain one.
  auto tick = [&](double k) { return std::round(k * step * scale) / scale + 0.0; };
  std::vector<double> ticks;
  // Starts at or below lo. The small tolerance keeps a last tick that rounding puts just above hi.
  for (double k = std::floor(lo / step); tick(k) <= hi + step * 1e-9; ++k) ticks.push_back(tick(k));
  if (ticks.empty() || ticks.back() < hi - step * 1e-9) ticks.push_back(tick(std::ceil(hi / step)));
  return ticks;
}

ChartAxes computeAxes(const Props& chartProps, const std::vector<Props>& marks) {
  ChartAxes axes;
  auto collect = [&](ChartAxis& axis, std::initializer_list<const char*> keys,
                     const char* domainKey, bool startAtZero) {
    std::vector<double> values;
    for (const auto& m : marks)
      for (const char* k : keys) {
        if (!m.contains(k)) continue;
        const Json& v = m.nested(k)["value"];
        // One text value makes the whole axis a category axis; the names keep their first-seen
        // order without repeats, and numbers on the same axis are then ignored.
        if (isCategory(v)) {
          axis.kind = "category";
          if (std::find(axis.categories.begin(), axis.categories.end(), v.get<std::string>()) ==
              axis.categories.end())
            axis.categories.push_back(v.get<std::string>());
        } else {
          if (isDate(v)) axis.kind = "date";
          values.push_back(numeric(v));
        }
      }
    if (axis.kind == "category") {
      // The given list replaces the names found in the marks, so a name missing from it drops off
      // the axis.
      if (chartProps.contains("xCategories") && &axis == &axes.x)
        axis.categories = chartProps.nested("xCategories").get<std::vector<std::string>>();
      // One unit for each category: three give an axis from 0 to 3, without ticks.
      axis.lo = 0;
      axis.hi = static_cast<double>(axis.categories.size());
      return;
    }
    if (chartProps.contains(domainKey)) {
      axis.lo = chartProps.nested(domainKey)[0];
      axis.hi = chartProps.nested(domainKey)[1];
      axis.ticks = niceTicks(axis.lo, axis.hi, chartProps.value("desiredTickCount", 5));
      // The domain is kept exactly, so ticks that round past it go: for 0 to 7 the 8 is removed.
      axis.ticks.erase(
          std::remove_if(axis.ticks.begin(), axis.ticks.end(),
                         [&](double t) { return t < axis.lo - 1e-9 || t > axis.hi + 1e-9; }),
          axis.ticks.end());
      return;
    }
    double lo = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    double hi = values.empty() ? 1 : *std::max_element(values.begin(), values.end());
    // With bars the range must reach zero: values from 3 to 7 give 0 to 7, and -7 to -3 give -7 to
    // 0.
    if (startAtZero) lo = std::min(lo, 0.0), hi = std::max(hi, 0.0);
    axis.ticks = niceTicks(lo, hi, chartProps.value("desiredTickCount", 5));
    // A numeric axis widens to its outer ticks, so 0 to 7 ends at 8; a date axis keeps the range
    // of its data and loses the ticks outside it.
    axis.lo = axis.kind == "date" ? lo : axis.ticks.front();
    axis.hi = axis.kind == "date" ? hi : axis.ticks.back();
    if (axis.kind == "date") {
      axis.ticks.erase(std::remove_if(axis.ticks.begin(), axis.ticks.end(),
                                      [&](double t) { return t < lo || t > hi; }),
                       axis.ticks.end());
      // A single date would otherwise leave an axis of no width.
      if (axis.hi <= axis.lo) axis.hi = axis.lo + 1;
    }
  };
  collect(axes.x, {"x", "xStart", "xEnd"}, "xDomain", false);
  bool bars = std::any_of(marks.begin(), marks.end(),
                          [](const Props& m) { return m.value("mark", "") == "bar"; });
  // Just the y axis is made to include zero, and one bar mark is enough for it.
  collect(axes.y, {"y", "yStart", "yEnd"}, "yDomain", bars);
  return axes;
}

}  // namespace platform::ui
