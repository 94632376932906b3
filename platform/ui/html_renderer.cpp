#include "platform/ui/html_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "platform/ui/chart.h"
#include "platform/ui/symbol_map.h"

namespace platform::ui {

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

std::string num(double v) {
  std::ostringstream s;
  s << (std::fabs(v) < 1e-9 ? 0.0 : v);
  return s.str();
}
std::string px(double v) { return num(v) + "px"; }

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) out += char(c);
  else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
  else { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
  return out;
}

// CSS for a recorded colour: named colours go through the palette's variables.
std::string cssColor(const Json& c) {
  double opacity = c.value("opacity", 1.0);
  std::string base;
  if (c.contains("name")) {
    std::string name = c["name"];
    if (name == "clear") return "transparent";
    base = "var(--c-" + name + ")";
  } else if (c.contains("rgb")) {
    const Json& v = c["rgb"];
    base = "rgba(" + num(std::round(v[0].get<double>() * 255)) + "," + num(std::round(v[1].get<double>() * 255)) +
           "," + num(std::round(v[2].get<double>() * 255)) + "," + num(v[3].get<double>()) + ")";
  } else {
    return "currentColor";
  }
  if (opacity >= 1) return base;
  return "color-mix(in srgb, " + base + " " + num(opacity * 100) + "%, transparent)";
}

std::string stopsCss(const Json& stops) {
  std::string out;
  for (const auto& s : stops) out += ", " + cssColor(s["color"]) + " " + num(s["location"].get<double>() * 100) + "%";
  return out;
}

// CSS background for a recorded shape style (colour, gradient or material).
std::string cssPaint(const Json& style) {
  if (style.contains("color")) return cssColor(style["color"]);
  if (style.contains("linearGradient")) {
    const Json& g = style["linearGradient"];
    double dx = g["end"]["x"].get<double>() - g["start"]["x"].get<double>();
    double dy = g["end"]["y"].get<double>() - g["start"]["y"].get<double>();
    double degrees = std::atan2(dx, -dy) * 180 / 3.14159265358979;
    return "linear-gradient(" + num(degrees) + "deg" + stopsCss(g["stops"]) + ")";
  }
  if (style.contains("radialGradient")) {
    const Json& g = style["radialGradient"];
    return "radial-gradient(circle " + px(g["endRadius"]) + " at " + num(g["center"]["x"].get<double>() * 100) +
           "% " + num(g["center"]["y"].get<double>() * 100) + "%" + stopsCss(g["stops"]) + ")";
  }
  if (style.contains("material")) return "var(--material)";
  return "currentColor";
}

bool isMaterial(const Json& style) { return style.is_object() && style.contains("material"); }

std::string materialCss(const Json& style) {
  std::string name = style.value("material", "regular");
  double blur = name == "ultraThin" ? 8 : name == "thin" ? 12 : name == "thick" ? 24 : 18;
  return "background:var(--material);backdrop-filter:blur(" + px(blur) + ");-webkit-backdrop-filter:blur(" +
         px(blur) + ");";
}

std::string radiusCss(const Json& shape) {
  std::string kind = shape.value("shape", "rectangle");
  if (kind == "roundedRectangle") return "border-radius:" + px(shape.value("cornerRadius", 0.0)) + ";";
  if (kind == "capsule") return "border-radius:9999px;";
  if (kind == "circle" || kind == "ellipse") return "border-radius:50%;";
  return "";
}

std::string fontCss(const Json& f) {
  static const std::map<std::string, std::pair<double, int>> styles = {
      {"largeTitle", {34, 400}}, {"title", {28, 400}},    {"title2", {22, 400}},
      {"title3", {20, 400}},     {"headline", {17, 600}}, {"subheadline", {15, 400}},
      {"body", {17, 400}},       {"callout", {16, 400}},  {"footnote", {13, 400}},
      {"caption", {12, 400}},    {"caption2", {11, 400}}};
  std::string css;
  int weight = 400;
  if (f.contains("style")) {
    auto it = styles.find(f["style"]);
    if (it != styles.end()) {
      css += "font-size:" + px(it->second.first) + ";";
      weight = it->second.second;
    }
  } else if (f.contains("size")) {
    css += "font-size:" + px(f["size"]) + ";";
  }
  static const std::map<std::string, int> weights = {
      {"ultraLight", 100}, {"thin", 200}, {"light", 300}, {"regular", 400}, {"medium", 500},
      {"semibold", 600},   {"bold", 700}, {"heavy", 800}, {"black", 900}};
  if (f.contains("weight")) weight = weights.at(f["weight"].get<std::string>());
  css += "font-weight:" + std::to_string(weight) + ";";
  std::string design = f.value("design", "default");
  if (design == "rounded") css += "font-family:ui-rounded,'SF Pro Rounded',system-ui,sans-serif;";
  if (design == "monospaced") css += "font-family:ui-monospace,monospace;";
  if (design == "serif") css += "font-family:ui-serif,Georgia,serif;";
  if (f.value("monospacedDigit", false)) css += "font-variant-numeric:tabular-nums;";
  if (f.value("italic", false)) css += "font-style:italic;";
  return css;
}

std::string flexAlign(const std::string& a) {
  if (a == "leading" || a == "top") return "flex-start";
  if (a == "trailing" || a == "bottom") return "flex-end";
  if (a == "firstTextBaseline" || a == "lastTextBaseline") return "baseline";
  return "center";
}

// Alignment in two dimensions (frames, stacks) as justify/align for a column box.
std::string boxAlign(const std::string& a) {
  std::string h = "center", v = "center";
  if (a.find("eading") != std::string::npos) h = "flex-start";
  if (a.find("railing") != std::string::npos) h = "flex-end";
  if (a.rfind("top", 0) == 0) v = "flex-start";
  if (a.rfind("bottom", 0) == 0) v = "flex-end";
  return "align-items:" + h + ";justify-content:" + v + ";";
}

struct Inherited {
  std::string buttonStyle = "automatic";
  std::string pickerStyle = "menu";
  std::string progressStyle = "automatic";
  std::string toggleStyle = "switch";
  bool labelsHidden = false;
};

class Writer {
 public:
  explicit Writer(const HtmlOptions& o) : options_(o) {}

  std::string node(const Node& n, Inherited in) {
    for (const auto& m : n.modifiers) {
      if (m.name == "buttonStyle") in.buttonStyle = m.args.value("style", "automatic");
      if (m.name == "pickerStyle") in.pickerStyle = m.args.value("style", "menu");
      if (m.name == "progressViewStyle") in.progressStyle = m.args.value("style", "automatic");
      if (m.name == "toggleStyle") in.toggleStyle = m.args.value("style", "switch");
      if (m.name == "labelsHidden") in.labelsHidden = true;
    }
    std::string html = content(n, in);
    return wrap(n, std::move(html), in);
  }

  void collectPresentations(const Node& n, std::vector<const Node*>& out) {
    for (const auto& p : n.presentations) out.push_back(&p);
    for (const auto& c : n.children) collectPresentations(c, out);
    for (const auto& a : n.attachments) collectPresentations(a, out);
    for (const auto& p : n.presentations) collectPresentations(p, out);
  }

  std::string presentation(const Node& p) {
    std::string kind = p.kind;
    std::string attrs = " data-node=\"" + escapeHtml(p.id) + "\"";
    const Node* content = p.children.empty() ? nullptr : &p.children[0];
    if (kind == "Alert" || kind == "ConfirmationDialog") {
      std::string out = "<div class=\"scrim\"></div><div class=\"dialog " + std::string(kind == "Alert" ? "alert" : "confirm") +
                        "\"" + attrs + " role=\"alertdialog\">";
      if (content) {
        out += "<div class=\"dialog-title\">" + escapeHtml(content->props.value("title", "")) + "</div>";
        if (content->props.contains("message"))
          out += "<div class=\"dialog-message\">" + escapeHtml(content->props.value("message", "")) + "</div>";
        std::string fields, buttons;
        for (const auto& c : content->children)
          (c.kind == "Button" ? buttons : fields) += node(c, Inherited{"dialog"});
        out += fields + "<div class=\"dialog-buttons\">" + buttons + "</div>";
      }
      if (kind == "ConfirmationDialog")
        out += "<button class=\"dialog-cancel\" data-node=\"" + escapeHtml(p.id) + "\" data-action=\"dismiss\">Cancel</button>";
      return out + "</div>";
    }
    if (kind == "FileExporter" && content) {
      return "<div class=\"scrim\"></div><div class=\"dialog exporter\"" + attrs + "><div class=\"dialog-title\">Save \"" +
             escapeHtml(content->props.value("defaultFilename", "")) + "\"</div><div class=\"dialog-buttons\">" +
             "<button data-node=\"" + escapeHtml(content->id) + "\" data-action=\"export\" data-value=\"" +
             escapeHtml(Json(content->props.value("defaultFilename", "")).dump()) + "\">Save</button>" +
             "<button data-node=\"" + escapeHtml(content->id) + "\" data-action=\"export\">Cancel</button></div></div>";
    }
    std::string style;
    if (kind == "Sheet") {
      Json detent = p.props.contains("selectedDetent") ? p.props["selectedDetent"]
                    : p.props.contains("detents") && !p.props["detents"].empty() ? p.props["detents"][0]
                                                                                  : Json{{"kind", "large"}};
      std::string dk = detent.value("kind", "large");
      if (dk == "medium") style = "height:50%;";
      else if (dk == "height") style = "height:" + px(detent.value("value", 300.0)) + ";";
      else if (dk == "fraction") style = "height:" + num(detent.value("value", 0.5) * 100) + "%;";
      else style = "height:calc(100% - 44px);";
    }
    std::string out = "<div class=\"scrim\"></div><div class=\"" + std::string(kind == "Sheet" ? "sheet" : "cover") +
                      "\"" + attrs + " style=\"" + style + "\" data-detents=\"" +
                      escapeHtml(p.props.value("detents", Json::array()).dump()) + "\">";
    if (kind == "Sheet" && p.props.value("dragIndicator", "") == "visible")
      out += "<div class=\"grabber\" data-node=\"" + escapeHtml(p.id) + "\" data-action=\"dismiss\"></div>";
    if (content) out += node(*content, Inherited{});
    return out + "</div>";
  }

 private:
  static std::string inputAttrs(const Node& n, const std::string& action) {
    std::string a = " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"" + action + "\"";
    if (n.disabled) a += " disabled";
    return a;
  }

  std::string children(const Node& n, const Inherited& in) {
    std::string out;
    for (const auto& c : n.children) out += node(c, in);
    return out;
  }

  // Rows of a list or section: ForEach and Group contribute their children.
  std::string rows(const Node& n, const Inherited& in, bool editing) {
    std::string out;
    for (const auto& c : n.children) {
      if (c.kind == "Section") {
        out += node(c, in);
      } else if (c.kind == "ForEach" || c.kind == "Group") {
        for (std::size_t i = 0; i < c.children.size(); ++i) {
          std::string row = node(c.children[i], in);
          if (editing && c.hasAction("delete"))
            row = "<button class=\"row-delete\" data-node=\"" + escapeHtml(c.id) +
                  "\" data-action=\"delete\" data-value=\"[" + std::to_string(i) + "]\">&#x2212;</button>" + row;
          out += "<div class=\"row\">" + row + "</div>";
        }
      } else {
        out += "<div class=\"row\">" + node(c, in) + "</div>";
      }
    }
    return out;
  }

  std::string text(const Node& n) {
    if (!n.props.contains("runs")) return "<span class=\"t\">" + escapeHtml(n.props.value("text", "")) + "</span>";
    std::string out = "<span class=\"t\">";
    for (const auto& r : n.props["runs"]) {
      std::string style;
      if (r.contains("font")) style += fontCss(r["font"]);
      if (r.contains("color")) style += "color:" + cssColor(r["color"]) + ";";
      if (r.value("italic", false)) style += "font-style:italic;";
      if (r.value("underline", false)) style += "text-decoration:underline;";
      std::string body = escapeHtml(r.value("text", ""));
      if (r.contains("link"))
        out += "<a class=\"inline-link\" style=\"" + style + "\" data-node=\"" + escapeHtml(n.id) +
               "\" data-action=\"openLink\" data-value=\"" + escapeHtml(Json(r["link"]).dump()) + "\" href=\"" +
               escapeHtml(r["link"]) + "\">" + body + "</a>";
      else
        out += style.empty() ? body : "<span style=\"" + style + "\">" + body + "</span>";
    }
    return out + "</span>";
  }

  std::string image(const Node& n) {
    if (n.props.contains("systemName")) {
      std::string name = n.props["systemName"];
      auto glyph = symbolGlyph(name);
      if (glyph) return "<i class=\"sym\" data-symbol=\"" + escapeHtml(name) + "\" aria-hidden=\"true\">" + utf8(*glyph) + "</i>";
      return "<span class=\"sym-missing\" data-symbol=\"" + escapeHtml(name) + "\">" + escapeHtml(name) + "</span>";
    }
    if (n.props.contains("asset")) {
      std::string name = n.props["asset"];
      return "<span class=\"asset\" data-asset=\"" + escapeHtml(name) + "\" title=\"" + escapeHtml(name) + "\"></span>";
    }
    const Json& b = n.props["bitmap"];
    int w = b.value("width", 0), h = b.value("height", 0);
    std::string out = "<svg class=\"bitmap\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
                      "\" shape-rendering=\"crispEdges\">";
    const Json& gray = b["gray"];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int g = gray[static_cast<std::size_t>(y * w + x)];
        if (g < 255)
          out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"1\" height=\"1\" fill=\"rgb(" +
                 std::to_string(g) + "," + std::to_string(g) + "," + std::to_string(g) + ")\"/>";
      }
    return out + "</svg>";
  }

  std::string shape(const Node& n) {
    const Modifier* fill = n.modifier("fill");
    const Modifier* stroke = n.modifier("stroke");
    const Modifier* border = n.modifier("strokeBorder");
    const Modifier* trim = n.modifier("trim");
    std::string kind = n.props.value("shape", "rectangle");
    if (kind == "path" || trim) {
      std::string d = kind == "path" ? n.props.value("d", "")
                                     : "M 50 5 A 45 45 0 1 1 50 95 A 45 45 0 1 1 50 5";
      std::string fillCss = fill ? cssPaint(fill->args["style"]) : (stroke || trim ? "none" : "currentColor");
      std::string strokeCss = stroke ? cssPaint(stroke->args["style"]) : border ? cssPaint(border->args["style"]) : "none";
      double lw = stroke ? stroke->args.value("lineWidth", 1.0) : border ? border->args.value("lineWidth", 1.0) : 1;
      std::string extra;
      if (trim) {
        double from = trim->args["from"], to = trim->args["to"];
        extra = " pathLength=\"1\" stroke-dasharray=\"" + num(to - from) + " 1\" stroke-dashoffset=\"" + num(-from) + "\"";
        if (!stroke && !border) strokeCss = fill ? fillCss : "currentColor", fillCss = "none";
      }
      std::string cap = stroke ? stroke->args.value("lineCap", "butt") : "butt";
      std::string view = kind == "path" ? "" : " viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"";
      return "<svg class=\"shape\"" + view + " overflow=\"visible\"><path d=\"" + escapeHtml(d) + "\" fill=\"" + fillCss +
             "\" stroke=\"" + strokeCss + "\" stroke-width=\"" + num(lw) + "\" stroke-linecap=\"" + cap + "\"" + extra +
             " vector-effect=\"non-scaling-stroke\"/></svg>";
    }
    std::string style = radiusCss(n.props);
    if (kind == "circle") style += "aspect-ratio:1;";
    if (fill) style += isMaterial(fill->args["style"]) ? materialCss(fill->args["style"])
                                                      : "background:" + cssPaint(fill->args["style"]) + ";";
    else if (!stroke && !border) style += "background:currentColor;";
    if (border) style += "border:" + px(border->args.value("lineWidth", 1.0)) + " solid " + cssPaint(border->args["style"]) + ";";
    if (stroke) style += "outline:" + px(stroke->args.value("lineWidth", 1.0)) + " solid " + cssPaint(stroke->args["style"]) +
                         ";outline-offset:" + px(-stroke->args.value("lineWidth", 1.0) / 2) + ";";
    return "<div class=\"shape\" data-shape=\"" + kind + "\" style=\"" + style + "\"></div>";
  }

  std::string canvas(const Json& commands) {
    std::string out;
    std::string style;
    for (const auto& c : commands) {
      std::string op = c["op"];
      if (op == "fill") out += "<path d=\"" + escapeHtml(c["d"]) + "\" fill=\"" + cssPaint(c["style"]) + "\"" + style + "/>";
      else if (op == "stroke")
        out += "<path d=\"" + escapeHtml(c["d"]) + "\" fill=\"none\" stroke=\"" + cssPaint(c["style"]) + "\" stroke-width=\"" +
               num(c["lineWidth"]) + "\"" + style + "/>";
      else if (op == "opacity") style = " opacity=\"" + num(c["value"]) + "\"";
      else if (op == "layer") out += "<g>" + canvas(c["commands"]) + "</g>";
      else if (op == "filter" && c["filter"] == "blur") out = "<g style=\"filter:blur(" + px(c["amount"]) + ")\">" + out + "</g>";
      else if (op == "text")
        out += "<text x=\"" + num(c["at"]["x"]) + "\" y=\"" + num(c["at"]["y"]) + "\" fill=\"" + cssColor(c["color"]) + "\">" +
               escapeHtml(c["text"]) + "</text>";
    }
    return out;
  }

  std::string chart(const Node& n) {
    std::vector<Json> marks;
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
    double band = axes.x.kind == "category" ? (right - left) / std::max<double>(1, axes.x.categories.size()) : 8;
    std::string out = "<svg class=\"chart\" viewBox=\"0 0 " + num(W) + " " + num(H) + "\" data-node=\"" + escapeHtml(n.id) + "\">";
    if (n.props.value("yAxis", "automatic") != "hidden")
      for (double t : axes.y.ticks)
        out += "<line class=\"grid\" x1=\"" + num(left) + "\" x2=\"" + num(right) + "\" y1=\"" + num(yPos(t)) + "\" y2=\"" +
               num(yPos(t)) + "\"/><text class=\"tick\" x=\"" + num(left - 4) + "\" y=\"" + num(yPos(t) + 3) +
               "\" text-anchor=\"end\">" + num(t) + "</text>";
    if (n.props.value("xAxis", "automatic") != "hidden") {
      if (axes.x.kind == "category")
        for (const auto& c : axes.x.categories)
          out += "<text class=\"tick\" x=\"" + num(xPos(c)) + "\" y=\"" + num(bottom + 14) + "\" text-anchor=\"middle\">" +
                 escapeHtml(c) + "</text>";
      else
        for (double t : axes.x.ticks)
          out += "<text class=\"tick\" x=\"" + num(xPos(t)) + "\" y=\"" + num(bottom + 14) + "\" text-anchor=\"middle\">" + num(t) + "</text>";
    }
    std::string line;
    for (const auto& m : n.children) {
      const Json& p = m.props;
      std::string color = "var(--c-accentColor)";
      if (auto f = m.modifier("foregroundStyle")) color = cssPaint(f->args["style"]);
      double opacity = m.modifier("opacity") ? m.modifier("opacity")->args.value("value", 1.0) : 1.0;
      std::string mark = p.value("mark", "");
      std::string common = " fill=\"" + color + "\" opacity=\"" + num(opacity) + "\"";
      if (mark == "bar" && p.contains("x")) {
        double y0 = p.contains("yStart") ? yPos(p["yStart"]["value"]) : yPos(0.0);
        double y1 = p.contains("yEnd") ? yPos(p["yEnd"]["value"]) : yPos(p["y"]["value"]);
        double r = m.modifier("cornerRadius") ? m.modifier("cornerRadius")->args.value("radius", 0.0) : 0;
        out += "<rect x=\"" + num(xPos(p["x"]["value"]) - band * 0.3) + "\" width=\"" + num(band * 0.6) + "\" y=\"" +
               num(std::min(y0, y1)) + "\" height=\"" + num(std::fabs(y0 - y1)) + "\" rx=\"" + num(r) + "\"" + common + "/>";
      } else if (mark == "line") {
        line += (line.empty() ? "M " : " L ") + num(xPos(p["x"]["value"])) + " " + num(yPos(p["y"]["value"]));
        out += "<path d=\"\" data-line-color=\"" + color + "\"/>";
      } else if (mark == "point") {
        out += "<circle cx=\"" + num(xPos(p["x"]["value"])) + "\" cy=\"" + num(yPos(p["y"]["value"])) + "\" r=\"3\"" + common + "/>";
      } else if (mark == "rule") {
        if (p.contains("y"))
          out += "<line x1=\"" + num(left) + "\" x2=\"" + num(right) + "\" y1=\"" + num(yPos(p["y"]["value"])) + "\" y2=\"" +
                 num(yPos(p["y"]["value"])) + "\" stroke=\"" + color + "\"/>";
        else if (p.contains("x"))
          out += "<line y1=\"" + num(top) + "\" y2=\"" + num(bottom) + "\" x1=\"" + num(xPos(p["x"]["value"])) + "\" x2=\"" +
                 num(xPos(p["x"]["value"])) + "\" stroke=\"" + color + "\"/>";
      } else if (mark == "rectangle") {
        double x0 = xPos(p["xStart"]["value"]), x1 = xPos(p["xEnd"]["value"]);
        double y0 = yPos(p["yStart"]["value"]), y1 = yPos(p["yEnd"]["value"]);
        out += "<rect x=\"" + num(std::min(x0, x1)) + "\" y=\"" + num(std::min(y0, y1)) + "\" width=\"" + num(std::fabs(x1 - x0)) +
               "\" height=\"" + num(std::fabs(y1 - y0)) + "\"" + common + "/>";
      }
    }
    if (!line.empty()) out += "<path d=\"" + line + "\" fill=\"none\" stroke=\"var(--c-accentColor)\" stroke-width=\"2\"/>";
    if (n.hasAction("select") && axes.x.kind == "category")
      for (const auto& c : axes.x.categories)
        out += "<rect class=\"hit\" x=\"" + num(xPos(c) - band / 2) + "\" y=\"" + num(top) + "\" width=\"" + num(band) +
               "\" height=\"" + num(bottom - top) + "\" data-node=\"" + escapeHtml(n.id) +
               "\" data-action=\"select\" data-value=\"" + escapeHtml(Json(c).dump()) + "\"/>";
    return out + "</svg>";
  }

  std::string navigation(const Node& n, const Inherited& in) {
    if (n.children.empty()) return "";
    const Node& top = n.children.back();
    std::string title;
    bool hidden = false;
    std::string toolbar;
    std::function<void(const Node&)> scan = [&](const Node& x) {
      if (x.kind == "NavigationStack") return;
      if (auto t = x.modifier("navigationTitle"); t && title.empty()) title = t->args.value("title", "");
      if (auto h = x.modifier("navigationBarHidden"); h && h->args.value("on", true)) hidden = true;
      for (const auto& a : x.attachments)
        if (a.slot == "toolbar") toolbar += node(a, in);
      for (const auto& c : x.children) scan(c);
    };
    scan(top);
    std::string bar;
    if (!hidden) {
      bar = "<div class=\"navbar\">";
      if (n.children.size() > 1)
        bar += "<button class=\"back\" data-node=\"" + escapeHtml(top.id) + "\" data-action=\"dismiss\">&#x2039; Back</button>";
      bar += "<div class=\"navtitle\">" + escapeHtml(title) + "</div><div class=\"toolbar\">" + toolbar + "</div></div>";
    }
    return "<div class=\"nav\">" + bar + "<div class=\"navcontent\">" + node(top, in) + "</div></div>";
  }

  std::string content(const Node& n, const Inherited& in) {
    const std::string& k = n.kind;
    const Json& p = n.props;
    auto spacing = [&] { return p.contains("spacing") && p["spacing"].is_number() ? p["spacing"].get<double>() : 8.0; };
    bool spaced = std::any_of(n.children.begin(), n.children.end(), [](const Node& c) { return c.kind == "Spacer"; });
    if (k == "VStack" || k == "LazyVStack")
      return "<div class=\"v\" style=\"" + std::string(spaced ? "flex:1;" : "") + "align-items:" + flexAlign(p.value("alignment", "center")) + ";gap:" + px(spacing()) + "\">" +
             children(n, in) + "</div>";
    // A stack with a spacer takes all the room along its axis, as on the phone.
    if (k == "HStack" || k == "LazyHStack" || k == "Label")
      return "<div class=\"h\" style=\"" + std::string(spaced ? "align-self:stretch;" : "") + "align-items:" + flexAlign(p.value("alignment", "center")) + ";gap:" +
             px(k == "Label" ? 6 : spacing()) + "\">" + children(n, in) + "</div>";
    if (k == "ZStack") return "<div class=\"z\" style=\"" + boxAlign(p.value("alignment", "center")) + "\">" + children(n, in) + "</div>";
    if (k == "Spacer") return "<div class=\"spacer\" style=\"min-width:" + px(p.value("minLength", Json(0)).is_number() ? p["minLength"].get<double>() : 0) + "\"></div>";
    if (k == "Divider") return "<div class=\"divider\"></div>";
    if (k == "EmptyView") return "";
    if (k == "Text") return text(n);
    if (k == "Image") return image(n);
    if (k == "Shape") return shape(n);
    if (k == "Color") return "<div class=\"fill\" style=\"background:" + cssColor(p["color"]) + "\"></div>";
    if (k == "ScrollView")
      return "<div class=\"scroll " + std::string(p.value("axis", "vertical") == "horizontal" ? "h" : "v") + "\">" + children(n, in) + "</div>";
    if (k == "LazyVGrid" || k == "LazyHGrid") {
      std::string cols;
      for (const auto& c : p[k == "LazyVGrid" ? "columns" : "rows"]) {
        std::string kind = c["kind"];
        double mn = c["minimum"];
        cols += kind == "fixed" ? px(mn) + " " : kind == "adaptive" ? "repeat(auto-fill,minmax(" + px(mn) + ",1fr)) " : "minmax(" + px(mn) + ",1fr) ";
      }
      return "<div class=\"grid\" style=\"grid-template-" + std::string(k == "LazyVGrid" ? "columns" : "rows") + ":" + cols + ";gap:" +
             px(spacing()) + "\">" + children(n, in) + "</div>";
    }
    if (k == "Button") {
      std::string cls = "btn style-" + in.buttonStyle + " role-" + p.value("role", "none");
      if (p.value("customStyle", false)) cls = "btn style-custom";
      return "<button class=\"" + cls + "\"" + inputAttrs(n, "tap") + ">" + children(n, in) + "</button>";
    }
    if (k == "Toggle")
      return "<label class=\"toggle\">" + (in.labelsHidden ? "" : "<span class=\"toggle-label\">" + children(n, in) + "</span>") +
             "<input type=\"checkbox\" role=\"switch\"" + std::string(p.value("isOn", false) ? " checked" : "") +
             inputAttrs(n, "toggle") + "></label>";
    if (k == "Slider") {
      std::string step = p.contains("step") ? num(p["step"]) : "any";
      return "<input type=\"range\" class=\"slider\" min=\"" + num(p["minimum"]) + "\" max=\"" + num(p["maximum"]) + "\" step=\"" + step +
             "\" value=\"" + num(p["value"]) + "\"" + inputAttrs(n, "slide") + ">";
    }
    if (k == "Stepper")
      return "<div class=\"stepper h\"><span class=\"stepper-label\">" + children(n, in) + "</span><div class=\"spacer\"></div>" +
             "<button" + inputAttrs(n, "decrement") + ">&#x2212;</button><button" + inputAttrs(n, "increment") + ">+</button></div>";
    if (k == "TextField" || k == "SecureField")
      return "<input class=\"field\" type=\"" + std::string(k == "SecureField" ? "password" : "text") + "\" placeholder=\"" +
             escapeHtml(p.value("placeholder", "")) + "\" value=\"" + escapeHtml(p.value("text", "")) + "\"" + inputAttrs(n, "text") + ">";
    if (k == "TextEditor")
      return "<textarea class=\"field\"" + inputAttrs(n, "text") + ">" + escapeHtml(p.value("text", "")) + "</textarea>";
    if (k == "Picker") {
      int selected = p.value("selectedIndex", -1);
      if (in.pickerStyle == "segmented") {
        std::string out = "<div class=\"segmented\" role=\"radiogroup\">";
        for (const auto& o : p["options"])
          out += "<button class=\"segment" + std::string(o["index"] == selected ? " selected" : "") + "\" data-value=\"" +
                 o["index"].dump() + "\"" + inputAttrs(n, "select") + ">" + escapeHtml(o["label"]) + "</button>";
        return out + "</div>";
      }
      std::string out = "<label class=\"picker h\">" + (in.labelsHidden ? "" : "<span>" + escapeHtml(p.value("title", "")) + "</span><div class=\"spacer\"></div>") +
                        "<select class=\"picker-" + in.pickerStyle + "\"" + (in.pickerStyle == "wheel" ? " size=\"5\"" : "") + inputAttrs(n, "select") + ">";
      for (const auto& o : p["options"])
        out += "<option value=\"" + o["index"].dump() + "\"" + (o["index"] == selected ? " selected" : "") + ">" + escapeHtml(o["label"]) + "</option>";
      return out + "</select></label>";
    }
    if (k == "Menu") {
      std::string items;
      for (std::size_t i = 1; i < n.children.size(); ++i) items += node(n.children[i], Inherited{"menu"});
      return "<details class=\"menu\"><summary>" + (n.children.empty() ? "" : node(n.children[0], in)) + "</summary><div class=\"menu-items\">" +
             items + "</div></details>";
    }
    if (k == "Link" || k == "ShareLink" || k == "NavigationLink")
      return "<a class=\"link " + k + "\"" + inputAttrs(n, "tap") + ">" + children(n, in) +
             (k == "NavigationLink" ? "<span class=\"chevron\">&#x203A;</span>" : "") + "</a>";
    if (k == "NavigationStack") return navigation(n, in);
    if (k == "List" || k == "Form")
      return "<div class=\"list\" data-edit-mode=\"" + p.value("editMode", "inactive") + "\">" + rows(n, in, p.value("editMode", "") == "active") + "</div>";
    if (k == "Section") {
      std::string header, footer;
      if (p.contains("header")) header = escapeHtml(p["header"]);
      if (p.contains("footer")) footer = escapeHtml(p["footer"]);
      for (const auto& a : n.attachments) (a.slot == "sectionHeader" ? header : footer) += node(a, in);
      return "<section class=\"section\">" + (header.empty() ? "" : "<div class=\"section-header\">" + header + "</div>") +
             "<div class=\"section-body\">" + rows(n, in, false) + "</div>" +
             (footer.empty() ? "" : "<div class=\"section-footer\">" + footer + "</div>") + "</section>";
    }
    if (k == "DisclosureGroup")
      return "<details class=\"disclosure\"" + std::string(p.value("isExpanded", false) ? " open" : "") + "><summary" + inputAttrs(n, "toggle") +
             ">" + escapeHtml(p.value("title", "")) + "</summary>" + children(n, in) + "</details>";
    if (k == "ProgressView") {
      if (p.value("indeterminate", true)) return "<div class=\"spinner\" role=\"progressbar\"></div>";
      double f = p.value("fraction", 0.0);
      if (in.progressStyle == "circular" || p.contains("timer"))
        return "<svg class=\"ring\" viewBox=\"0 0 40 40\" role=\"progressbar\" aria-valuenow=\"" + num(f) + "\"><circle cx=\"20\" cy=\"20\" r=\"17\" class=\"ring-track\"/>"
               "<circle cx=\"20\" cy=\"20\" r=\"17\" class=\"ring-fill\" pathLength=\"1\" stroke-dasharray=\"" + num(f) + " 1\"/></svg>";
      return "<progress value=\"" + num(f) + "\" max=\"1\"></progress>";
    }
    if (k == "CanvasDrawing")
      return "<svg class=\"canvas\" viewBox=\"0 0 " + num(p.value("width", 100.0)) + " " + num(p.value("height", 100.0)) + "\">" +
             canvas(p["commands"]) + "</svg>";
    if (k == "Chart") return chart(n);
    if (k == "Component" || k == "Group" || k == "ForEach" || k == "GeometryReader" || k == "TimelineView" ||
        k == "Canvas" || k == "ViewThatFits" || k == "NavigationDestination" || k == "ToolbarItem")
      return "<div class=\"c\" data-kind=\"" + escapeHtml(k == "Component" ? n.componentType() : k) + "\">" + children(n, in) + "</div>";
    return "<div class=\"c\" data-kind=\"" + escapeHtml(k) + "\">" + children(n, in) + "</div>";
  }

  std::string attachment(const Node& n, int index, const Inherited& in) {
    std::string out;
    for (const auto& a : n.attachments)
      if (a.modifierIndex == index) out += node(a, in);
    return out;
  }

  static std::string box(const std::string& cls, const std::string& style, const std::string& inner,
                         const std::string& attrs = "") {
    return "<div class=\"" + cls + "\"" + (style.empty() ? "" : " style=\"" + style + "\"") + attrs + ">" + inner + "</div>";
  }

  std::string wrap(const Node& n, std::string html, const Inherited& in) {
    for (std::size_t i = 0; i < n.modifiers.size(); ++i) {
      const Modifier& m = n.modifiers[i];
      const Json& a = m.args;
      const std::string& name = m.name;
      if (name == "padding") {
        std::string css;
        for (const auto& e : a["edges"]) css += "padding-" + std::string(e == "leading" ? "left" : e == "trailing" ? "right" : e.get<std::string>()) + ":" + px(a["length"]) + ";";
        html = box("m", css, html);
      } else if (name == "frame") {
        std::string css = boxAlign(a.value("alignment", "center"));
        auto len = [&](const char* key, const char* prop) {
          if (!a.contains(key)) return;
          double v = lengthFromJson(a[key]);
          if (std::isinf(v)) css += std::string(prop).find("width") != std::string::npos ? "width:100%;align-self:stretch;" : "height:100%;flex-grow:1;";
          else css += std::string(prop) + ":" + px(v) + ";";
        };
        len("width", "width"); len("height", "height"); len("minWidth", "min-width"); len("minHeight", "min-height");
        len("maxWidth", "max-width"); len("maxHeight", "max-height");
        if (a.contains("width")) css += "flex-shrink:0;";
        html = box("m frame", css, html);
      } else if (name == "font") html = box("s", fontCss(a), html);
      else if (name == "fontWeight") html = box("s", "font-weight:" + std::string(fontCss(Json{{"weight", a["weight"]}}).substr(12)), html);
      else if (name == "fontDesign") html = box("s", fontCss(Json{{"design", a["design"]}}).substr(16), html);
      else if (name == "bold") html = box("s", a.value("on", true) ? "font-weight:700;" : "", html);
      else if (name == "italic") html = box("s", a.value("on", true) ? "font-style:italic;" : "", html);
      else if (name == "monospacedDigit") html = box("s", "font-variant-numeric:tabular-nums;", html);
      else if (name == "underline" && a.value("on", true)) html = box("s", "text-decoration:underline;", html);
      else if (name == "strikethrough" && a.value("on", true)) html = box("s", "text-decoration:line-through;", html);
      else if (name == "kerning") html = box("s", "letter-spacing:" + px(a["kerning"]) + ";", html);
      else if (name == "textCase" && a["case"].is_string()) html = box("s", a["case"] == "uppercase" ? "text-transform:uppercase;" : "text-transform:lowercase;", html);
      else if (name == "foregroundStyle") {
        const Json& st = a["style"];
        html = st.contains("color") ? box("s", "color:" + cssColor(st["color"]) + ";", html)
                                    : box("s gradient-text", "background:" + cssPaint(st) + ";-webkit-background-clip:text;color:transparent;", html);
      } else if (name == "tint") html = box("s", "--tint:" + cssColor(a["color"]) + ";accent-color:" + cssColor(a["color"]) + ";", html);
      else if (name == "lineLimit" && a["lines"].is_number())
        html = box("m clamp", "-webkit-line-clamp:" + a["lines"].dump() + ";", html);
      else if (name == "multilineTextAlignment")
        html = box("s", "text-align:" + std::string(a["alignment"] == "leading" ? "left" : a["alignment"] == "trailing" ? "right" : "center") + ";", html);
      else if (name == "minimumScaleFactor") html = box("s", "", html, " data-minimum-scale=\"" + num(a["factor"]) + "\"");
      else if (name == "fixedSize") html = box("m", "flex-shrink:0;" + std::string(a.value("horizontal", true) ? "white-space:nowrap;" : ""), html);
      else if (name == "layoutPriority") html = box("m", "flex-shrink:" + std::string(a.value("priority", 0.0) > 0 ? "0" : "1") + ";", html);
      else if (name == "background") {
        if (!m.content.empty())
          html = box("z", "", box("layer", "", attachment(n, int(i), in)) + box("layer", "", html));
        else {
          std::string css = a.contains("shape") ? radiusCss(a["shape"]) : "";
          css += isMaterial(a["style"]) ? materialCss(a["style"]) : "background:" + cssPaint(a["style"]) + ";";
          html = box("m", css, html, isMaterial(a["style"]) ? " data-material=\"" + a["style"].value("material", "") + "\"" : "");
        }
      } else if (name == "overlay") html = box("z", "", box("layer", "", html) + box("layer", boxAlign(a.value("alignment", "center")), attachment(n, int(i), in)));
      else if (name == "safeAreaInset") {
        std::string inset = box("safe-inset", "", attachment(n, int(i), in));
        html = box("m safe-area", "", a.value("edge", "bottom") == "top" ? inset + html : html + inset);
      } else if (name == "clipShape") html = box("m", "overflow:hidden;" + radiusCss(a["shape"]), html);
      else if (name == "cornerRadius") html = box("m", "overflow:hidden;border-radius:" + px(a["radius"]) + ";", html);
      else if (name == "glassEffect") {
        std::string tint = a.contains("tint") ? "background:color-mix(in srgb, " + cssColor(a["tint"]) + " 35%, var(--glass));" : "background:var(--glass);";
        html = box("m glass", radiusCss(a["shape"]) + tint, html, " data-material=\"glass\"");
      } else if (name == "shadow")
        html = box("m", "filter:drop-shadow(" + px(a["x"]) + " " + px(a["y"]) + " " + px(a["radius"]) + " " + cssColor(a["color"]) + ");", html);
      else if (name == "opacity") html = box("m", "opacity:" + num(a["value"]) + ";", html);
      else if (name == "scaleEffect")
        html = box("m", "transform:scale(" + num(a["x"]) + "," + num(a["y"]) + ");transform-origin:" + num(a["anchor"]["x"].get<double>() * 100) + "% " +
                        num(a["anchor"]["y"].get<double>() * 100) + "%;", html);
      else if (name == "rotationEffect") html = box("m", "transform:rotate(" + num(a["degrees"]) + "deg);", html);
      else if (name == "offset") html = box("m", "transform:translate(" + px(a["x"]) + "," + px(a["y"]) + ");", html);
      else if (name == "blur") html = box("m", "filter:blur(" + px(a["radius"]) + ");", html);
      else if (name == "brightness") html = box("m", "filter:brightness(" + num(1 + a["amount"].get<double>()) + ");", html);
      else if (name == "saturation") html = box("m", "filter:saturate(" + num(a["amount"]) + ");", html);
      else if (name == "grayscale") html = box("m", "filter:grayscale(" + num(a["amount"]) + ");", html);
      else if (name == "blendMode") html = box("m", "mix-blend-mode:" + std::string(a["mode"] == "plusLighter" ? "plus-lighter" : a["mode"] == "softLight" ? "soft-light" : a["mode"].get<std::string>()) + ";", html);
      else if (name == "zIndex") html = box("m", "position:relative;z-index:" + num(a["z"]) + ";", html);
      else if (name == "mask") html = box("m", "", html, " data-mask=\"true\"");
      else if (name == "hidden" && a.value("on", true)) html = box("m", "visibility:hidden;", html);
      else if (name == "accessibilityLabel") html = box("s", "", html, " aria-label=\"" + escapeHtml(a["label"]) + "\"");
      else if (name == "accessibilityHidden" && a.value("on", true)) html = box("s", "", html, " aria-hidden=\"true\"");
      else if (name == "accessibilityIdentifier") html = box("s", "", html, " data-identifier=\"" + escapeHtml(a["identifier"]) + "\"");
      else if (name == "sensoryFeedback") html = box("s", "", html, " data-haptic=\"" + escapeHtml(a["feedback"]) + "\"");
      else if (name == "animation" && a["animation"].is_object())
        html = box("s", "", html, " data-animation=\"" + escapeHtml(a["animation"].value("curve", "")) + "\"");
      else if (name == "transition") html = box("s", "", html, " data-transition=\"" + escapeHtml(a["transition"].value("kind", "")) + "\"");
      else if (name == "contentTransition") html = box("s", "", html, " data-content-transition=\"" + escapeHtml(a["transition"].value("kind", "")) + "\"");
      else if (name == "disabled" && a.value("on", true)) html = box("s disabled", "", html);
      else if (name == "swipeActions" || name == "contextMenu")
        html = box("m with-actions", "", html + box(name == "swipeActions" ? "swipe-actions" : "context-menu", "", attachment(n, int(i), in)));
      else if (name == "listRowBackground") html = box("z", "", box("layer", "", attachment(n, int(i), in)) + box("layer", "", html));
    }
    if (n.hasAction("tap") && n.kind != "Button" && n.kind != "Link" && n.kind != "ShareLink" && n.kind != "NavigationLink")
      html = box("tappable", "", html, " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"tap\"");
    if (n.hasAction("refresh")) html = box("m", "", html, " data-node=\"" + escapeHtml(n.id) + "\" data-refreshable=\"true\"");
    return html;
  }

  const HtmlOptions& options_;
};

}  // namespace

std::string HtmlRenderer::render(const Node& root) const {
  Writer w(options_);
  std::string body = w.node(root, Inherited{});
  std::vector<const Node*> presented;
  w.collectPresentations(root, presented);
  std::string layers;
  for (const Node* p : presented) layers += w.presentation(*p);
  return "<div class=\"murvi-ui " + toString(options_.scheme) + "\" style=\"width:" + px(options_.window.width) + ";height:" +
         px(options_.window.height) + "\"><div class=\"window\">" + body + "</div>" + layers + "</div>";
}

std::string HtmlRenderer::document(const Node& root, const std::string& title) const {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) + "</title><style>" +
         stylesheet(options_) + "</style></head><body>" + render(root) + "</body></html>";
}

std::string HtmlRenderer::stylesheet(const HtmlOptions& options) {
  struct Pair { const char* name; const char* light; const char* dark; };
  static const Pair palette[] = {
      {"primary", "#000000", "#ffffff"}, {"secondary", "rgba(60,60,67,0.6)", "rgba(235,235,245,0.6)"},
      {"tertiary", "rgba(60,60,67,0.3)", "rgba(235,235,245,0.3)"}, {"accentColor", "#007aff", "#0a84ff"},
      {"black", "#000000", "#000000"}, {"white", "#ffffff", "#ffffff"}, {"gray", "#8e8e93", "#8e8e93"},
      {"red", "#ff3b30", "#ff453a"}, {"orange", "#ff9500", "#ff9f0a"}, {"yellow", "#ffcc00", "#ffd60a"},
      {"green", "#34c759", "#30d158"}, {"mint", "#00c7be", "#63e6e2"}, {"teal", "#30b0c7", "#40c8e0"},
      {"cyan", "#32ade6", "#64d2ff"}, {"blue", "#007aff", "#0a84ff"}, {"indigo", "#5856d6", "#5e5ce6"},
      {"purple", "#af52de", "#bf5af2"}, {"pink", "#ff2d55", "#ff375f"}, {"brown", "#a2845e", "#ac8e68"},
      {"systemBackground", "#ffffff", "#000000"}, {"secondarySystemBackground", "#f2f2f7", "#1c1c1e"},
      {"systemGroupedBackground", "#f2f2f7", "#000000"}, {"secondarySystemGroupedBackground", "#ffffff", "#1c1c1e"}};
  std::string light = ".murvi-ui.light{--material:rgba(255,255,255,0.55);--glass:rgba(255,255,255,0.3);";
  std::string dark = ".murvi-ui.dark{--material:rgba(40,40,44,0.55);--glass:rgba(255,255,255,0.08);";
  for (const auto& p : palette) {
    light += std::string("--c-") + p.name + ":" + p.light + ";";
    dark += std::string("--c-") + p.name + ":" + p.dark + ";";
  }
  light += "}";
  dark += "}";
  return "@font-face{font-family:'ForkAwesome';src:url('" + options.iconFontUrl + "') format('woff2');}" + light + dark +
         R"(.murvi-ui{position:relative;overflow:hidden;font:17px/1.25 system-ui,-apple-system,'Helvetica Neue',sans-serif;color:var(--c-primary);background:var(--c-systemBackground);--tint:var(--c-accentColor);accent-color:var(--tint);box-sizing:border-box}
.murvi-ui *{box-sizing:border-box}
.murvi-ui .window{position:absolute;inset:0;display:flex;flex-direction:column;overflow:auto}
.murvi-ui .v{display:flex;flex-direction:column}.murvi-ui .h{display:flex;flex-direction:row}
.murvi-ui .z{display:grid}.murvi-ui .z>*{grid-area:1/1}.murvi-ui .layer{display:flex;flex-direction:column}
.murvi-ui .m{display:flex;flex-direction:column}.murvi-ui .s,.murvi-ui .c{display:contents}
.murvi-ui .clamp{display:-webkit-box;-webkit-box-orient:vertical;overflow:hidden}
.murvi-ui .spacer{flex:1 1 0}.murvi-ui .divider{align-self:stretch;min-height:1px;min-width:1px;background:var(--c-tertiary)}
.murvi-ui .scroll{overflow:auto;display:flex;flex:1}.murvi-ui .scroll.v{flex-direction:column}
.murvi-ui .grid{display:grid}.murvi-ui .fill,.murvi-ui .shape{flex:1;align-self:stretch;min-width:0;min-height:0}
.murvi-ui svg.shape{width:100%;height:100%}
.murvi-ui .sym{font-family:'ForkAwesome';font-style:normal;display:inline-block;line-height:1}
.murvi-ui .sym-missing{font-size:0.6em;border:1px dashed currentColor;border-radius:4px;padding:0 2px}
.murvi-ui .asset{display:inline-block;width:18px;height:18px;border-radius:4px;background:var(--c-tertiary)}
.murvi-ui .bitmap{width:100%;height:100%}
.murvi-ui .btn{font:inherit;color:var(--tint);background:none;border:none;padding:0;cursor:pointer;display:flex;flex-direction:column}
.murvi-ui .btn.style-plain,.murvi-ui .btn.style-custom{color:inherit}
.murvi-ui .btn.style-bordered{background:color-mix(in srgb,var(--tint) 15%,transparent);padding:7px 12px;border-radius:8px}
.murvi-ui .btn.style-borderedProminent{background:var(--tint);color:#fff;padding:7px 12px;border-radius:8px}
.murvi-ui .btn.role-destructive{color:var(--c-red)}
.murvi-ui .btn:disabled,.murvi-ui .disabled .btn,.murvi-ui [disabled]{opacity:0.4;cursor:default}
.murvi-ui .toggle,.murvi-ui .segmented,.murvi-ui .picker,.murvi-ui .stepper,.murvi-ui .slider{align-self:stretch}
.murvi-ui .toggle{display:flex;align-items:center;gap:8px;justify-content:space-between}
.murvi-ui .toggle input{appearance:none;width:51px;height:31px;border-radius:16px;background:var(--c-tertiary);position:relative;transition:background .2s}
.murvi-ui .toggle input::after{content:'';position:absolute;top:2px;left:2px;width:27px;height:27px;border-radius:50%;background:#fff;transition:left .2s}
.murvi-ui .toggle input:checked{background:var(--tint,var(--c-green))}.murvi-ui .toggle input:checked::after{left:22px}
.murvi-ui .slider{width:100%}.murvi-ui .field{font:inherit;color:inherit;background:var(--c-secondarySystemBackground);border:none;border-radius:8px;padding:8px}
.murvi-ui .segmented{display:flex;background:var(--c-secondarySystemBackground);border-radius:8px;padding:2px}
.murvi-ui .segment{flex:1;font:inherit;font-size:13px;border:none;background:none;color:inherit;padding:4px;border-radius:6px}
.murvi-ui .segment.selected{background:var(--c-systemBackground);box-shadow:0 1px 3px rgba(0,0,0,.2)}
.murvi-ui .menu summary{list-style:none;cursor:pointer}.murvi-ui .menu-items{display:flex;flex-direction:column;gap:8px;padding:8px;border-radius:12px;background:var(--material);backdrop-filter:blur(18px)}
.murvi-ui .link{color:var(--tint);cursor:pointer;display:flex;align-items:center;gap:6px}.murvi-ui .link .chevron{margin-left:auto;color:var(--c-tertiary)}
.murvi-ui .inline-link{color:var(--tint);text-decoration:none}
.murvi-ui .nav{display:flex;flex-direction:column;flex:1;min-height:0}.murvi-ui .navbar{display:flex;align-items:center;gap:8px;padding:8px 16px;min-height:44px}
.murvi-ui .navtitle{font-weight:600;flex:1;text-align:center}.murvi-ui .back{font:inherit;color:var(--tint);background:none;border:none}
.murvi-ui .toolbar{display:flex;gap:12px}.murvi-ui .navcontent{flex:1;display:flex;flex-direction:column;overflow:auto}
.murvi-ui .list{display:flex;flex-direction:column;gap:20px;padding:16px;background:var(--c-systemGroupedBackground);flex:1}
.murvi-ui .list>.row,.murvi-ui .section-body{background:var(--c-secondarySystemGroupedBackground);border-radius:10px}
.murvi-ui .section{display:flex;flex-direction:column;gap:6px}.murvi-ui .section-header,.murvi-ui .section-footer{font-size:13px;color:var(--c-secondary);padding:0 16px}
.murvi-ui .section-header{text-transform:uppercase}
.murvi-ui .row{display:flex;align-items:center;gap:8px;padding:11px 16px;min-height:44px;position:relative}
.murvi-ui .section-body>.row+.row{border-top:0.5px solid var(--c-tertiary)}
.murvi-ui .row>*{flex:1}.murvi-ui .row-delete{flex:0;color:#fff;background:var(--c-red);border:none;border-radius:50%;width:22px;height:22px}
.murvi-ui .with-actions{position:relative}.murvi-ui .swipe-actions,.murvi-ui .context-menu{display:none}
.murvi-ui .with-actions:hover>.swipe-actions{display:flex;position:absolute;right:0;top:0;bottom:0;gap:4px}
.murvi-ui .spinner{width:20px;height:20px;border-radius:50%;border:2px solid var(--c-tertiary);border-top-color:var(--c-secondary);animation:murvi-spin 1s linear infinite}
@keyframes murvi-spin{to{transform:rotate(360deg)}}
.murvi-ui .ring{width:100%;height:100%;transform:rotate(-90deg)}.murvi-ui .ring-track{fill:none;stroke:var(--c-tertiary);stroke-width:4}
.murvi-ui .ring-fill{fill:none;stroke:var(--tint);stroke-width:4;stroke-linecap:round}
.murvi-ui progress{width:100%;accent-color:var(--tint)}
.murvi-ui .chart{width:100%;height:auto}.murvi-ui .chart .grid{stroke:var(--c-tertiary);stroke-width:0.5}
.murvi-ui .chart .tick{font-size:9px;fill:var(--c-secondary)}.murvi-ui .chart .hit{fill:transparent;cursor:pointer}
.murvi-ui .glass{backdrop-filter:blur(12px) saturate(1.6);-webkit-backdrop-filter:blur(12px) saturate(1.6);box-shadow:inset 0 1px 0 rgba(255,255,255,.35)}
.murvi-ui .tappable{display:flex;flex-direction:column;cursor:pointer}
.murvi-ui .scrim{position:absolute;inset:0;background:rgba(0,0,0,.25)}
.murvi-ui .sheet{position:absolute;left:0;right:0;bottom:0;background:var(--c-systemBackground);border-radius:12px 12px 0 0;display:flex;flex-direction:column;overflow:auto;box-shadow:0 -2px 12px rgba(0,0,0,.2)}
.murvi-ui .cover{position:absolute;inset:0;background:var(--c-systemBackground);display:flex;flex-direction:column;overflow:auto}
.murvi-ui .grabber{align-self:center;width:36px;height:5px;border-radius:3px;background:var(--c-tertiary);margin:5px;flex:none}
.murvi-ui .dialog{position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);width:270px;border-radius:14px;background:var(--material);backdrop-filter:blur(20px);display:flex;flex-direction:column;gap:8px;padding:16px;text-align:center}
.murvi-ui .dialog.confirm{top:auto;bottom:8px;transform:translateX(-50%);width:calc(100% - 16px)}
.murvi-ui .dialog-title{font-weight:600}.murvi-ui .dialog-message{font-size:13px}
.murvi-ui .dialog-buttons{display:flex;gap:8px;justify-content:center}.murvi-ui .dialog-buttons .btn{flex:1;align-items:center;padding:8px}
.murvi-ui .dialog-cancel{font:inherit;font-weight:600;border:none;border-radius:10px;padding:12px;background:var(--c-systemBackground);color:var(--tint)}
)";
}

}  // namespace platform::ui
