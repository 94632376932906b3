#pragma once
// Charts: marks (bar, line, point, rule, rectangle) over a numeric, date or category x axis,
// axes with automatic ticks, explicit scales and selection by tap.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/binding.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {

// A plotted value with its axis label: a number, a date (reference seconds) or a category.
struct PlotValue {
  std::string label;
  Json value;
  static PlotValue number(std::string label, double v) { return {std::move(label), v}; }
  static PlotValue category(std::string label, std::string v) {
    return {std::move(label), std::move(v)};
  }
  static PlotValue date(std::string label, double referenceSeconds) {
    return {std::move(label), Json{{"date", referenceSeconds}}};
  }
};

View BarMark(PlotValue x, PlotValue y);
View BarMark(PlotValue x, PlotValue yStart, PlotValue yEnd);  // a floating bar
View LineMark(PlotValue x, PlotValue y);
View PointMark(PlotValue x, PlotValue y);
View RuleMark(std::optional<PlotValue> x, std::optional<PlotValue> y);
View RectangleMark(PlotValue xStart, PlotValue xEnd, PlotValue yStart, PlotValue yEnd);

// Where an axis's marks sit: automatic is the platform's place (the trailing edge for the y
// axis, the bottom for the x axis).
enum class AxisMarkPosition { automatic, leading, trailing, top, bottom };
std::string toString(AxisMarkPosition p);

// What each mark of an axis draws: a grid line across the plot area, a tick at its edge, the
// value's label (in `font`, else the caption2 style). All three unless told otherwise.
struct AxisMarks {
  AxisMarkPosition position = AxisMarkPosition::automatic;
  bool gridLine = true;
  bool tick = true;
  bool valueLabel = true;
  std::optional<Font> font{};
  static AxisMarks valueLabelsOnly(AxisMarkPosition position = AxisMarkPosition::automatic,
                                   std::optional<Font> font = std::nullopt) {
    return {position, false, false, true, std::move(font)};
  }
};

struct ChartOptions {
  Visibility xAxis = Visibility::automatic;
  Visibility yAxis = Visibility::automatic;
  Visibility legend = Visibility::automatic;
  std::optional<std::pair<double, double>> xDomain{};
  std::optional<std::pair<double, double>> yDomain{};
  std::optional<std::vector<std::string>> xCategories{};  // order of the category axis
  // Tapping the chart selects the x value under the finger (null clears).
  std::optional<Binding<Json>> xSelection{};
  int desiredTickCount = 5;
  // The text of each y-axis value label (the value itself when absent). An empty text leaves
  // the mark without a label.
  std::function<std::string(double)> yAxisLabel{};
  AxisMarks xAxisMarks{};
  AxisMarks yAxisMarks{};
  // Space between the plot area and the axes around it.
  EdgeInsets plotAreaPadding{};
};
View Chart(std::vector<View> marks, ChartOptions options = {});

// Round tick values covering [lo, hi] (steps of 1, 2 or 5 times a power of ten).
std::vector<double> niceTicks(double lo, double hi, int desiredCount = 5);

struct ChartAxis {
  std::string kind = "numeric";  // "numeric", "date" or "category"
  double lo = 0, hi = 1;
  std::vector<double> ticks;
  std::vector<std::string> categories;
};
struct ChartAxes {
  ChartAxis x, y;
};
// The axes of a chart node's props and marks (as recorded by Chart()).
ChartAxes computeAxes(const Props& chartProps, const std::vector<Props>& markProps);

}  // namespace platform::ui
