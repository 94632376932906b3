// Charts as SVG: marks, axes and legends.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

#include "platform/ui/chart.h"
#include "platform/ui/html_writer.h"
#include "platform/ui/symbol_map.h"

namespace platform::ui::html {

std::string Writer::chart(const Node& n) {
  std::vector<Props> marks;
  for (const auto& c : n.children) marks.push_back(c.props);
  ChartAxes axes = computeAxes(n.props, marks);
  const double W = 300, H = 180, left = 34, right = 292, top = 8, bottom = 160;
  auto xPos = [&](const Json& v) {
    if (axes.x.kind == "category") {
      auto it = std::find(axes.x.categories.begin(), axes.x.categories.end(), v.get<std::string>());
      double i = double(it - axes.x.categories.begin());
      return left + (i + 0.5) * (right - left) / std::max<double>(1, axes.x.categories.size());
    }
    double x = v.is_object() ? v["date"].get<double>() : v.get<double>();
    return left + (x - axes.x.lo) / (axes.x.hi - axes.x.lo) * (right - left);
  };
  auto yPos = [&](const Json& v) {
    double y = v.is_object() ? v["date"].get<double>() : v.is_number() ? v.get<double>() : 0;
    return bottom - (y - axes.y.lo) / (axes.y.hi - axes.y.lo) * (bottom - top);
  };
  double band = axes.x.kind == "category"
                    ? (right - left) / std::max<double>(1, axes.x.categories.size())
                    : 8;
  std::string out = "<svg class=\"chart" + fillClasses(kFillWidth) + "\" viewBox=\"0 0 " + num(W) +
                    " " + num(H) + "\" data-node=\"" + escapeHtml(n.id) + "\">";
  auto yLabel = [&](double t) {
    if (n.props.contains("yAxisLabels"))
      for (const auto& l : n.props.nested("yAxisLabels"))
        if (std::fabs(l.value("value", 0.0) - t) < 1e-9) return l.value("label", std::string());
    return num(t);
  };
  if (n.props.value("yAxis", "automatic") != "hidden")
    for (double t : axes.y.ticks)
      out += "<line class=\"grid\" x1=\"" + num(left) + "\" x2=\"" + num(right) + "\" y1=\"" +
             num(yPos(t)) + "\" y2=\"" + num(yPos(t)) + "\"/><text class=\"tick\" x=\"" +
             num(left - 4) + "\" y=\"" + num(yPos(t) + 3) + "\" text-anchor=\"end\">" +
             escapeHtml(yLabel(t)) + "</text>";
  if (n.props.value("xAxis", "automatic") != "hidden") {
    if (axes.x.kind == "category")
      for (const auto& c : axes.x.categories)
        out += "<text class=\"tick\" x=\"" + num(xPos(c)) + "\" y=\"" + num(bottom + 14) +
               "\" text-anchor=\"middle\">" + escapeHtml(c) + "</text>";
    else
      for (double t : axes.x.ticks)
        out += "<text class=\"tick\" x=\"" + num(xPos(t)) + "\" y=\"" + num(bottom + 14) +
               "\" text-anchor=\"middle\">" + num(t) + "</text>";
  }
  std::string line;
  for (const auto& m : n.children) {
    const Props& p = m.props;
    std::string color = "var(--c-accentColor)";
    if (auto f = m.modifier("foregroundStyle")) color = cssPaint(f->args.as<args::Style>().style());
    double opacity =
        m.modifier("opacity") ? m.modifier("opacity")->args.as<args::Number>().value : 1.0;
    std::string mark = p.value("mark", "");
    std::string common = " fill=\"" + color + "\" opacity=\"" + num(opacity) + "\"";
    if (mark == "bar" && p.contains("x")) {
      double y0 = p.contains("yStart") ? yPos(p.nested("yStart")["value"]) : yPos(0.0);
      double y1 =
          p.contains("yEnd") ? yPos(p.nested("yEnd")["value"]) : yPos(p.nested("y")["value"]);
      double r = m.modifier("cornerRadius")
                     ? m.modifier("cornerRadius")->args.as<args::Number>().value
                     : 0;
      out += "<rect x=\"" + num(xPos(p.nested("x")["value"]) - band * 0.3) + "\" width=\"" +
             num(band * 0.6) + "\" y=\"" + num(std::min(y0, y1)) + "\" height=\"" +
             num(std::fabs(y0 - y1)) + "\" rx=\"" + num(r) + "\"" + common + "/>";
    } else if (mark == "line") {
      line += (line.empty() ? "M " : " L ") + num(xPos(p.nested("x")["value"])) + " " +
              num(yPos(p.nested("y")["value"]));
      out += "<path d=\"\" data-line-color=\"" + color + "\"/>";
    } else if (mark == "point") {
      out += "<circle cx=\"" + num(xPos(p.nested("x")["value"])) + "\" cy=\"" +
             num(yPos(p.nested("y")["value"])) + "\" r=\"3\"" + common + "/>";
    } else if (mark == "rule") {
      if (p.contains("y"))
        out += "<line x1=\"" + num(left) + "\" x2=\"" + num(right) + "\" y1=\"" +
               num(yPos(p.nested("y")["value"])) + "\" y2=\"" + num(yPos(p.nested("y")["value"])) +
               "\" stroke=\"" + color + "\"/>";
      else if (p.contains("x"))
        out += "<line y1=\"" + num(top) + "\" y2=\"" + num(bottom) + "\" x1=\"" +
               num(xPos(p.nested("x")["value"])) + "\" x2=\"" + num(xPos(p.nested("x")["value"])) +
               "\" stroke=\"" + color + "\"/>";
    } else if (mark == "rectangle") {
      double x0 = xPos(p.nested("xStart")["value"]), x1 = xPos(p.nested("xEnd")["value"]);
      double y0 = yPos(p.nested("yStart")["value"]), y1 = yPos(p.nested("yEnd")["value"]);
      out += "<rect x=\"" + num(std::min(x0, x1)) + "\" y=\"" + num(std::min(y0, y1)) +
             "\" width=\"" + num(std::fabs(x1 - x0)) + "\" height=\"" + num(std::fabs(y1 - y0)) +
             "\"" + common + "/>";
    }
  }
  if (!line.empty())
    out += "<path d=\"" + line +
           "\" fill=\"none\" stroke=\"var(--c-accentColor)\" stroke-width=\"2\"/>";
  if (n.hasAction("select") && axes.x.kind == "category")
    for (const auto& c : axes.x.categories)
      out += "<rect class=\"hit\" x=\"" + num(xPos(c) - band / 2) + "\" y=\"" + num(top) +
             "\" width=\"" + num(band) + "\" height=\"" + num(bottom - top) + "\" data-node=\"" +
             escapeHtml(n.id) + "\" data-action=\"select\" data-value=\"" +
             escapeHtml(Json(c).dump()) + "\"/>";
  return out + "</svg>";
}

}  // namespace platform::ui::html
