#include "platform/ui/html_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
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
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool isAssetName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '+';
    if (!ok) return false;
  }
  return true;
}

namespace {

std::string num(double v) {
  std::ostringstream s;
  s << (std::fabs(v) < 1e-9 ? 0.0 : v);
  return s.str();
}
std::string px(double v) { return num(v) + "px"; }
std::string pct(double v) { return num(v * 100) + "%"; }

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80)
    out += char(c);
  else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// A recorded colour without its opacity: named colours go through the palette's variables.
std::string cssBaseColor(const Json& c) {
  if (c.contains("name")) {
    std::string name = c["name"];
    if (name == "clear") return "transparent";
    return "var(--c-" + name + ")";
  }
  if (c.contains("rgb")) {
    const Json& v = c["rgb"];
    return "rgba(" + num(std::round(v[0].get<double>() * 255)) + "," +
           num(std::round(v[1].get<double>() * 255)) + "," +
           num(std::round(v[2].get<double>() * 255)) + "," + num(v[3].get<double>()) + ")";
  }
  return "currentColor";
}

std::string cssColor(const Json& c) {
  std::string base = cssBaseColor(c);
  double opacity = c.value("opacity", 1.0);
  if (opacity >= 1 || base == "transparent") return base;
  return "color-mix(in srgb, " + base + " " + num(opacity * 100) + "%, transparent)";
}

// A linear gradient between two unit points, as CSS draws it: an angle, and the stops moved
// to where the points fall on the CSS gradient line (which always spans the whole box). Exact
// for square boxes, close for others.
std::string linearGradientCss(const Json& g) {
  const double sx = g["start"]["x"], sy = g["start"]["y"], ex = g["end"]["x"], ey = g["end"]["y"];
  const double dx = ex - sx, dy = ey - sy;
  const double length = std::hypot(dx, dy);
  double radians = length > 0 ? std::atan2(dx, -dy) : 3.14159265358979;
  const double ux = std::sin(radians), uy = -std::cos(radians);
  const double line = std::fabs(ux) + std::fabs(uy);  // CSS gradient line of a unit square
  auto along = [&](double px_, double py_) {
    return ((px_ - 0.5) * ux + (py_ - 0.5) * uy) / line + 0.5;
  };
  std::string out = "linear-gradient(" + num(radians * 180 / 3.14159265358979) + "deg";
  for (const auto& s : g["stops"]) {
    const double l = s["location"];
    out += ", " + cssColor(s["color"]) + " " + pct(along(sx + l * dx, sy + l * dy));
  }
  return out + ")";
}

std::string radialGradientCss(const Json& g) {
  const double start = g.value("startRadius", 0.0), end = g.value("endRadius", 100.0);
  std::string out = "radial-gradient(circle " + px(end) + " at " + pct(g["center"]["x"]) + " " +
                    pct(g["center"]["y"]);
  for (const auto& s : g["stops"]) {
    const double r = start + s["location"].get<double>() * (end - start);
    out += ", " + cssColor(s["color"]) + " " + (end > 0 ? pct(r / end) : "0%");
  }
  return out + ")";
}

// CSS background for a recorded shape style (colour, gradient or material).
std::string cssPaint(const Json& style) {
  if (style.contains("color")) return cssColor(style["color"]);
  if (style.contains("linearGradient")) return linearGradientCss(style["linearGradient"]);
  if (style.contains("radialGradient")) return radialGradientCss(style["radialGradient"]);
  if (style.contains("material")) return "var(--material)";
  return "currentColor";
}

bool isMaterial(const Json& style) { return style.is_object() && style.contains("material"); }

std::string materialCss(const Json& style) {
  std::string name = style.value("material", "regular");
  double blur = name == "ultraThin" ? 8 : name == "thin" ? 12 : name == "thick" ? 24 : 18;
  return "background:var(--material);backdrop-filter:blur(" + px(blur) +
         ");-webkit-backdrop-filter:blur(" + px(blur) + ");";
}

std::string radiusCss(const Json& shape) {
  std::string kind = shape.value("shape", "rectangle");
  if (kind == "roundedRectangle")
    return "border-radius:" + px(shape.value("cornerRadius", 0.0)) + ";";
  if (kind == "capsule") return "border-radius:9999px;";
  if (kind == "circle" || kind == "ellipse") return "border-radius:50%;";
  return "";
}

std::string weightCss(const std::string& name) {
  static const std::map<std::string, int> weights = {
      {"ultraLight", 100}, {"thin", 200}, {"light", 300}, {"regular", 400}, {"medium", 500},
      {"semibold", 600},   {"bold", 700}, {"heavy", 800}, {"black", 900}};
  auto it = weights.find(name);
  return std::to_string(it == weights.end() ? 400 : it->second);
}

std::string designCss(const std::string& design) {
  if (design == "rounded") return "font-family:ui-rounded,'SF Pro Rounded',system-ui,sans-serif;";
  if (design == "monospaced") return "font-family:ui-monospace,monospace;";
  if (design == "serif") return "font-family:ui-serif,Georgia,serif;";
  return "";
}

// A font. A weight set around it with fontWeight() (--fw) overrides the weight its text style
// implies, whichever of the two modifiers is inside, as on the phone.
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
  if (f.contains("weight") && f["weight"] != "regular")
    css += "font-weight:" + weightCss(f["weight"]) + ";";
  else
    css += "font-weight:var(--fw," + std::to_string(weight) + ");";
  css += designCss(f.value("design", "default"));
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

std::pair<std::string, std::string> alignParts(const std::string& a) {
  std::string h = "center", v = "center";
  if (a.find("eading") != std::string::npos) h = "flex-start";
  if (a.find("railing") != std::string::npos) h = "flex-end";
  if (a.rfind("top", 0) == 0) v = "flex-start";
  if (a.rfind("bottom", 0) == 0) v = "flex-end";
  return {h, v};
}

// Alignment in two dimensions inside a column box (frames, layers).
std::string boxAlign(const std::string& a) {
  auto [h, v] = alignParts(a);
  return "align-items:" + h + ";justify-content:" + v + ";";
}

// Alignment of the layers of a grid (ZStack): each layer sits in the one cell.
std::string layerAlign(const std::string& a) {
  auto [h, v] = alignParts(a);
  auto grid = [](const std::string& x) {
    return x == "flex-start" ? "start" : x == "flex-end" ? "end" : "center";
  };
  return std::string("justify-items:") + grid(h) + ";align-items:" + grid(v) + ";";
}

// A stable, page-unique name for SVG definitions drawn for a node.
std::string fnv(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  std::ostringstream s;
  s << std::hex << h;
  return s.str();
}

// Whether a view takes all the space its parent offers along each axis (shapes, colours,
// spacers, frames with an unbounded maximum) or keeps its own size (text, images). On the
// phone a stack is as flexible as its children; the renderer marks such boxes fx/fy so the
// flex boxes around them stretch them.
struct Fill {
  bool x = false;
  bool y = false;
  Fill operator|(Fill o) const { return {x || o.x, y || o.y}; }
};
constexpr Fill kFillNone{false, false};
constexpr Fill kFillBoth{true, true};
constexpr Fill kFillWidth{true, false};

std::string fillClasses(Fill f) { return std::string(f.x ? " fx" : "") + (f.y ? " fy" : ""); }

// The axis of the stack a node sits in, for spacers and dividers.
enum class StackAxis { none, horizontal, vertical };

struct Inherited {
  std::string buttonStyle = "automatic";
  std::string pickerStyle = "menu";
  std::string progressStyle = "automatic";
  std::string toggleStyle = "switch";
  std::string datePickerStyle = "compact";
  bool labelsHidden = false;
  StackAxis axis = StackAxis::none;
};

Inherited outsideStacks(Inherited in) {
  in.axis = StackAxis::none;
  return in;
}

// Kinds drawn as their children alone (display: contents).
bool isTransparent(const std::string& k) {
  return k == "Component" || k == "Group" || k == "ForEach" || k == "TimelineView" ||
         k == "Canvas" || k == "ViewThatFits" || k == "NavigationDestination" || k == "ToolbarItem";
}

class Writer {
 public:
  explicit Writer(const HtmlOptions& o) : options_(o) {}

  // A node's HTML; `fill` receives how it fills its parent's space.
  std::string node(const Node& n, Inherited in, Fill* fill = nullptr) {
    for (const auto& m : n.modifiers) {
      if (m.name == "buttonStyle") in.buttonStyle = m.args.value("style", "automatic");
      if (m.name == "pickerStyle") in.pickerStyle = m.args.value("style", "menu");
      if (m.name == "progressViewStyle") in.progressStyle = m.args.value("style", "automatic");
      if (m.name == "toggleStyle") in.toggleStyle = m.args.value("style", "switch");
      if (m.name == "datePickerStyle") {
        in.datePickerStyle = m.args.value("style", "compact");
        if (in.datePickerStyle == "automatic") in.datePickerStyle = "compact";
      }
      if (m.name == "labelsHidden") in.labelsHidden = true;
    }
    Fill f;
    std::string html = content(n, in, f);
    html = wrap(n, std::move(html), in, f);
    if (fill) *fill = f;
    return html;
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
      std::string out = "<div class=\"scrim\"></div><div class=\"dialog " +
                        std::string(kind == "Alert" ? "alert" : "confirm") + "\"" + attrs +
                        " role=\"alertdialog\">";
      if (content) {
        out += "<div class=\"dialog-title\">" + escapeHtml(content->props.value("title", "")) +
               "</div>";
        if (content->props.contains("message"))
          out += "<div class=\"dialog-message\">" +
                 escapeHtml(content->props.value("message", "")) + "</div>";
        std::string fields, buttons;
        for (const auto& c : content->children)
          (c.kind == "Button" ? buttons : fields) += node(c, Inherited{"dialog"});
        out += fields + "<div class=\"dialog-buttons\">" + buttons + "</div>";
      }
      if (kind == "ConfirmationDialog")
        out += "<button class=\"dialog-cancel\" data-node=\"" + escapeHtml(p.id) +
               "\" data-action=\"dismiss\">Cancel</button>";
      return out + "</div>";
    }
    if (kind == "FileExporter" && content) {
      return "<div class=\"scrim\"></div><div class=\"dialog exporter\"" + attrs +
             "><div class=\"dialog-title\">Save \"" +
             escapeHtml(content->props.value("defaultFilename", "")) +
             "\"</div><div class=\"dialog-buttons\">" + "<button data-node=\"" +
             escapeHtml(content->id) + "\" data-action=\"export\" data-value=\"" +
             escapeHtml(Json(content->props.value("defaultFilename", "")).dump()) +
             "\">Save</button>" + "<button data-node=\"" + escapeHtml(content->id) +
             "\" data-action=\"export\">Cancel</button></div></div>";
    }
    std::string style;
    if (kind == "Sheet") {
      Json detent = p.props.contains("selectedDetent") ? p.props["selectedDetent"]
                    : p.props.contains("detents") && !p.props["detents"].empty()
                        ? p.props["detents"][0]
                        : Json{{"kind", "large"}};
      std::string dk = detent.value("kind", "large");
      if (dk == "medium")
        style = "height:50%;";
      else if (dk == "height")
        style = "height:" + px(detent.value("value", 300.0)) + ";";
      else if (dk == "fraction")
        style = "height:" + num(detent.value("value", 0.5) * 100) + "%;";
      else
        style = "height:calc(100% - 44px);";
    }
    std::string out = "<div class=\"scrim\"></div><div class=\"" +
                      std::string(kind == "Sheet" ? "sheet" : "cover") + "\"" + attrs +
                      " style=\"" + style + "\" data-detents=\"" +
                      escapeHtml(p.props.value("detents", Json::array()).dump()) + "\">";
    if (kind == "Sheet" && p.props.value("dragIndicator", "") == "visible")
      out += "<div class=\"grabber\" data-node=\"" + escapeHtml(p.id) +
             "\" data-action=\"dismiss\"></div>";
    if (content) out += node(*content, Inherited{});
    return out + "</div>";
  }

 private:
  static std::string inputAttrs(const Node& n, const std::string& action) {
    std::string a = " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"" + action + "\"";
    if (n.disabled) a += " disabled";
    return a;
  }

  // The children of `n`, laid out by n's box; `fill` gathers how they fill it.
  std::string children(const Node& n, Inherited in, Fill* fill = nullptr) {
    const std::string& k = n.kind;
    if (k == "VStack" || k == "LazyVStack")
      in.axis = StackAxis::vertical;
    else if (k == "HStack" || k == "LazyHStack" || k == "Label")
      in.axis = StackAxis::horizontal;
    else if (!isTransparent(k))
      in.axis = StackAxis::none;
    std::string out;
    Fill all;
    for (const auto& c : n.children) {
      Fill f;
      out += node(c, in, &f);
      all = all | f;
    }
    if (fill) *fill = all;
    return out;
  }

  // Rows of a list or section: ForEach and Group contribute their children.
  // A row's content is offered the row's width and sits at its leading edge.
  std::string rows(const Node& n, const Inherited& outer, bool editing) {
    Inherited in = outsideStacks(outer);
    auto content = [&](const Node& c) {
      return "<div class=\"m row-content fx\" style=\"align-items:flex-start\">" + node(c, in) +
             "</div>";
    };
    std::string out;
    for (const auto& c : n.children) {
      if (c.kind == "Section") {
        out += node(c, in);
      } else if (c.kind == "ForEach" || c.kind == "Group") {
        for (std::size_t i = 0; i < c.children.size(); ++i) {
          std::string row = content(c.children[i]);
          if (editing && c.hasAction("delete"))
            row = "<button class=\"row-delete\" data-node=\"" + escapeHtml(c.id) +
                  "\" data-action=\"delete\" data-value=\"[" + std::to_string(i) +
                  "]\">&#x2212;</button>" + row;
          // The drag handle of a movable row, as two steps: before the previous row, after
          // the next one.
          if (editing && c.hasAction("move")) {
            const auto moveButton = [&](int to, const char* label, const char* arrow) {
              return "<button class=\"row-move\" aria-label=\"" + std::string(label) +
                     "\" data-node=\"" + escapeHtml(c.id) +
                     "\" data-action=\"move\" data-value=\"" +
                     escapeHtml(Json{{"from", {i}}, {"to", to}}.dump()) + "\">" + arrow +
                     "</button>";
            };
            std::string handles;
            if (i > 0) handles += moveButton(static_cast<int>(i) - 1, "Move up", "&#x25B2;");
            if (i + 1 < c.children.size())
              handles += moveButton(static_cast<int>(i) + 2, "Move down", "&#x25BC;");
            row += "<span class=\"row-move-handles\">" + handles + "</span>";
          }
          out += "<div class=\"row\">" + row + "</div>";
        }
      } else {
        out += "<div class=\"row\">" + content(c) + "</div>";
      }
    }
    return out;
  }

  std::string text(const Node& n) {
    if (!n.props.contains("runs"))
      return "<span class=\"t\">" + escapeHtml(n.props.value("text", "")) + "</span>";
    std::string out = "<span class=\"t\">";
    for (const auto& r : n.props["runs"]) {
      std::string style;
      if (r.contains("font")) style += fontCss(r["font"]);
      if (r.contains("weight")) style += "font-weight:" + weightCss(r["weight"]) + ";";
      if (r.contains("color")) style += "color:" + cssColor(r["color"]) + ";";
      if (r.value("italic", false)) style += "font-style:italic;";
      if (r.value("underline", false)) style += "text-decoration:underline;";
      std::string body = escapeHtml(r.value("text", ""));
      if (r.contains("link"))
        out += "<a class=\"inline-link\" style=\"" + style + "\" data-node=\"" + escapeHtml(n.id) +
               "\" data-action=\"openLink\" data-value=\"" + escapeHtml(Json(r["link"]).dump()) +
               "\" href=\"" + escapeHtml(r["link"]) + "\">" + body + "</a>";
      else
        out += style.empty() ? body : "<span style=\"" + style + "\">" + body + "</span>";
    }
    return out + "</span>";
  }

  // Images. A resizable one takes the space it is offered: a symbol then scales its glyph to
  // fit that box (container units), an asset or bitmap fills it.
  std::string image(const Node& n, Fill& fill) {
    const bool resizable = n.modifier("resizable") != nullptr;
    fill = resizable ? kFillBoth : kFillNone;
    const std::string cls = fillClasses(fill);
    if (n.props.contains("systemName")) {
      std::string name = n.props["systemName"];
      auto glyph = symbolGlyph(name);
      std::string drawn = glyph ? "<i class=\"sym\" data-symbol=\"" + escapeHtml(name) +
                                      "\" aria-hidden=\"true\">" + utf8(*glyph) + "</i>"
                                : "<span class=\"sym-missing\" data-symbol=\"" + escapeHtml(name) +
                                      "\">" + escapeHtml(name) + "</span>";
      if (!resizable) return drawn;
      return "<div class=\"sym-fit" + cls + "\" data-resizable=\"true\">" + drawn + "</div>";
    }
    if (n.props.contains("asset")) {
      std::string name = n.props["asset"];
      // Only a plain asset name becomes part of the image's address; any other is drawn as
      // the empty image box.
      std::string drawn;
      if (isAssetName(name)) {
        drawn = " style=\"background-image:url(&quot;" + escapeHtml(options_.assetUrl + name) +
                ".svg&quot;)\"";
      }
      return "<span class=\"asset" + std::string(resizable ? " fit" : "") + cls +
             "\" data-asset=\"" + escapeHtml(name) + "\" title=\"" + escapeHtml(name) + "\"" +
             drawn + "></span>";
    }
    const Json& b = n.props["bitmap"];
    int w = b.value("width", 0), h = b.value("height", 0);
    std::string size =
        resizable ? ""
                  : " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    std::string out = "<svg class=\"bitmap" + cls + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
                      std::to_string(h) + "\"" + size +
                      " preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\">";
    const Json& gray = b["gray"];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int g = gray[static_cast<std::size_t>(y * w + x)];
        if (g < 255)
          out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                 "\" width=\"1\" height=\"1\" fill=\"rgb(" + std::to_string(g) + "," +
                 std::to_string(g) + "," + std::to_string(g) + ")\"/>";
      }
    return out + "</svg>";
  }

  // SVG paint for a shape style: colours directly, gradients through a definition added to
  // `defs`, laid over the drawing's own box as the platform lays a gradient over the shape's
  // frame.
  std::string svgPaint(const Json& style, const Node& n, std::string& defs) {
    if (style.contains("color")) return cssColor(style["color"]);
    if (style.contains("material")) return "var(--material)";
    const bool linear = style.contains("linearGradient");
    if (!linear && !style.contains("radialGradient")) return "currentColor";
    const std::string id =
        "g" + fnv(toString(options_.scheme) + "/" + n.id) + "-" + std::to_string(defs.size());
    std::string stops;
    auto addStops = [&](const Json& g, double start, double end) {
      for (const auto& s : g["stops"]) {
        double offset = s["location"].get<double>();
        if (!linear) offset = end > 0 ? (start + offset * (end - start)) / end : 0;
        const Json& c = s["color"];
        stops += "<stop offset=\"" + num(offset) + "\" stop-color=\"" + cssBaseColor(c) +
                 "\" stop-opacity=\"" +
                 num(cssBaseColor(c) == "transparent" ? 0 : c.value("opacity", 1.0)) + "\"/>";
      }
    };
    if (linear) {
      const Json& g = style["linearGradient"];
      addStops(g, 0, 1);
      defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
              pct(g["start"]["x"]) + "\" y1=\"" + pct(g["start"]["y"]) + "\" x2=\"" +
              pct(g["end"]["x"]) + "\" y2=\"" + pct(g["end"]["y"]) + "\">" + stops +
              "</linearGradient>";
    } else {
      const Json& g = style["radialGradient"];
      addStops(g, g.value("startRadius", 0.0), g.value("endRadius", 100.0));
      defs += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
              pct(g["center"]["x"]) + "\" cy=\"" + pct(g["center"]["y"]) + "\" r=\"" +
              num(g.value("endRadius", 100.0)) + "\">" + stops + "</radialGradient>";
    }
    return "url(#" + id + ")";
  }

  std::string shape(const Node& n) {
    const Modifier* fill = n.modifier("fill");
    const Modifier* stroke = n.modifier("stroke");
    const Modifier* border = n.modifier("strokeBorder");
    const Modifier* trim = n.modifier("trim");
    const std::string cls = fillClasses(kFillBoth);
    std::string kind = n.props.value("shape", "rectangle");
    // Paths and trimmed outlines are SVG; the other shapes are boxes.
    if (kind == "path" || trim) {
      std::string defs;
      std::string d =
          kind == "path" ? n.props.value("d", "") : "M 50 5 A 45 45 0 1 1 50 95 A 45 45 0 1 1 50 5";
      std::string fillCss = fill ? svgPaint(fill->args["style"], n, defs)
                                 : (stroke || trim ? "none" : "currentColor");
      std::string strokeCss = stroke   ? svgPaint(stroke->args["style"], n, defs)
                              : border ? svgPaint(border->args["style"], n, defs)
                                       : "none";
      double lw = stroke   ? stroke->args.value("lineWidth", 1.0)
                  : border ? border->args.value("lineWidth", 1.0)
                           : 1;
      std::string extra;
      if (trim) {
        double from = trim->args["from"], to = trim->args["to"];
        extra = " pathLength=\"1\" stroke-dasharray=\"" + num(to - from) +
                " 1\" stroke-dashoffset=\"" + num(-from) + "\"";
        if (!stroke && !border) strokeCss = fill ? fillCss : "currentColor", fillCss = "none";
      }
      std::string cap = stroke ? stroke->args.value("lineCap", "butt") : "butt";
      std::string view =
          kind == "path" ? "" : " viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"";
      return "<svg class=\"shape" + cls + "\" data-shape=\"" + kind + "\"" + view +
             " overflow=\"visible\">" + (defs.empty() ? "" : "<defs>" + defs + "</defs>") +
             "<path d=\"" + escapeHtml(d) + "\" fill=\"" + fillCss + "\" stroke=\"" + strokeCss +
             "\" stroke-width=\"" + num(lw) + "\" stroke-linecap=\"" + cap + "\"" + extra +
             " vector-effect=\"non-scaling-stroke\"/></svg>";
    }
    std::string style = radiusCss(n.props);
    if (kind == "circle") style += "aspect-ratio:1;";
    if (fill)
      style += isMaterial(fill->args["style"])
                   ? materialCss(fill->args["style"])
                   : "background:" + cssPaint(fill->args["style"]) + ";";
    else if (!stroke && !border)
      style += "background:currentColor;";
    if (border)
      style += "border:" + px(border->args.value("lineWidth", 1.0)) + " solid " +
               cssPaint(border->args["style"]) + ";";
    if (stroke)
      style += "outline:" + px(stroke->args.value("lineWidth", 1.0)) + " solid " +
               cssPaint(stroke->args["style"]) +
               ";outline-offset:" + px(-stroke->args.value("lineWidth", 1.0) / 2) + ";";
    return "<div class=\"shape" + cls + "\" data-shape=\"" + kind + "\" style=\"" + style +
           "\"></div>";
  }

  // A canvas's drawing commands as SVG. A filter applies to what is drawn after it; of several,
  // the last added applies first (a threshold added before a blur cuts the blurred drawing).
  std::string canvas(const Node& n, const Json& commands, std::string& defs) {
    std::string out;
    std::string style;
    std::vector<Json> filters;
    auto filtered = [&](const std::string& drawn) {
      std::string primitives;
      for (auto f = filters.rbegin(); f != filters.rend(); ++f) {
        const std::string kind = (*f).value("filter", "");
        const double amount = (*f).value("amount", 0.0);
        if (kind == "blur") {
          primitives += "<feGaussianBlur stdDeviation=\"" + num(amount) + "\"/>";
        } else if (kind == "alphaThreshold") {
          // Alpha below the threshold goes, the rest becomes opaque.
          const int below = std::clamp(static_cast<int>(std::round(amount * 100)), 0, 100);
          std::string table;
          for (int i = 0; i < 100; ++i) table += i < below ? "0 " : "1 ";
          primitives += "<feComponentTransfer><feFuncA type=\"discrete\" tableValues=\"" +
                        table.substr(0, table.size() - 1) + "\"/></feComponentTransfer>";
        }
      }
      if (primitives.empty()) return drawn;
      const std::string id =
          "f" + fnv(toString(options_.scheme) + "/" + n.id) + "-" + std::to_string(defs.size());
      defs += "<filter id=\"" + id + "\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">" +
              primitives + "</filter>";
      return "<g filter=\"url(#" + id + ")\">" + drawn + "</g>";
    };
    for (const auto& c : commands) {
      std::string op = c["op"];
      if (op == "fill")
        out += filtered("<path d=\"" + escapeHtml(c["d"]) + "\"" +
                        svgFill("fill", c["style"], n, defs) + style + "/>");
      else if (op == "stroke")
        out += filtered("<path d=\"" + escapeHtml(c["d"]) + "\" fill=\"none\"" +
                        svgFill("stroke", c["style"], n, defs) + " stroke-width=\"" +
                        num(c["lineWidth"]) + "\"" + style + "/>");
      else if (op == "opacity")
        style = " opacity=\"" + num(c["value"]) + "\"";
      else if (op == "layer")
        out += filtered("<g>" + canvas(n, c["commands"], defs) + "</g>");
      else if (op == "filter")
        filters.push_back(c);
      else if (op == "text")
        out += filtered("<text x=\"" + num(c["at"]["x"]) + "\" y=\"" + num(c["at"]["y"]) + "\"" +
                        svgFill("fill", Json{{"color", c["color"]}}, n, defs) + ">" +
                        escapeHtml(c["text"]) + "</text>");
    }
    return out;
  }

  // A paint attribute with its opacity apart, so the drawing also works as a mask image, where
  // the palette's colours are unknown and only the opacity counts.
  std::string svgFill(const std::string& attribute, const Json& style, const Node& n,
                      std::string& defs) {
    if (!style.contains("color")) return " " + attribute + "=\"" + svgPaint(style, n, defs) + "\"";
    const Json& c = style["color"];
    const std::string base = cssBaseColor(c);
    const double opacity = base == "transparent" ? 0 : c.value("opacity", 1.0);
    return " " + attribute + "=\"" + base + "\"" +
           (opacity < 1 ? " " + attribute + "-opacity=\"" + num(opacity) + "\"" : "");
  }

  // The canvas drawing inside a view, if that view is only a canvas (a mask drawn by one).
  static const Node* canvasDrawing(const Node& n) {
    if (n.kind == "CanvasDrawing") return &n;
    if (isTransparent(n.kind) && n.children.size() == 1) return canvasDrawing(n.children[0]);
    return nullptr;
  }

  std::string canvasSvg(const Node& drawing, const std::string& attrs) {
    std::string defs;
    const double w = drawing.props.value("width", 100.0), h = drawing.props.value("height", 100.0);
    std::string drawn = canvas(drawing, drawing.props["commands"], defs);
    return "<svg" + attrs + " width=\"" + num(w) + "\" height=\"" + num(h) + "\" viewBox=\"0 0 " +
           num(w) + " " + num(h) + "\">" + (defs.empty() ? "" : "<defs>" + defs + "</defs>") +
           drawn + "</svg>";
  }

  // A mask drawn by a canvas becomes a mask image of the box; other masks are recorded only.
  std::string maskCss(const Node& n, int index) {
    for (const auto& a : n.attachments) {
      if (a.modifierIndex != index) continue;
      const Node* drawing = canvasDrawing(a);
      if (!drawing) return "";
      std::string svg = canvasSvg(*drawing, " xmlns=\"http://www.w3.org/2000/svg\"");
      std::string url;
      static const char* hex = "0123456789ABCDEF";
      for (unsigned char ch : svg) {
        if (std::isalnum(ch) || ch == ' ' || ch == '=' || ch == '/' || ch == '.' || ch == '-' ||
            ch == ':' || ch == ',')
          url += static_cast<char>(ch);
        else
          url += std::string("%") + hex[ch >> 4] + hex[ch & 15];
      }
      const std::string image = "url(&quot;data:image/svg+xml," + url + "&quot;)";
      return "-webkit-mask-image:" + image + ";mask-image:" + image +
             ";-webkit-mask-size:100% 100%;mask-size:100% 100%;" +
             "-webkit-mask-repeat:no-repeat;mask-repeat:no-repeat;";
    }
    return "";
  }

  std::string chart(const Node& n) {
    std::vector<Json> marks;
    for (const auto& c : n.children) marks.push_back(c.props);
    ChartAxes axes = computeAxes(n.props, marks);
    const double W = 300, H = 180, left = 34, right = 292, top = 8, bottom = 160;
    auto xPos = [&](const Json& v) {
      if (axes.x.kind == "category") {
        auto it =
            std::find(axes.x.categories.begin(), axes.x.categories.end(), v.get<std::string>());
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
    std::string out = "<svg class=\"chart" + fillClasses(kFillWidth) + "\" viewBox=\"0 0 " +
                      num(W) + " " + num(H) + "\" data-node=\"" + escapeHtml(n.id) + "\">";
    auto yLabel = [&](double t) {
      if (n.props.contains("yAxisLabels"))
        for (const auto& l : n.props["yAxisLabels"])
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
      const Json& p = m.props;
      std::string color = "var(--c-accentColor)";
      if (auto f = m.modifier("foregroundStyle")) color = cssPaint(f->args["style"]);
      double opacity =
          m.modifier("opacity") ? m.modifier("opacity")->args.value("value", 1.0) : 1.0;
      std::string mark = p.value("mark", "");
      std::string common = " fill=\"" + color + "\" opacity=\"" + num(opacity) + "\"";
      if (mark == "bar" && p.contains("x")) {
        double y0 = p.contains("yStart") ? yPos(p["yStart"]["value"]) : yPos(0.0);
        double y1 = p.contains("yEnd") ? yPos(p["yEnd"]["value"]) : yPos(p["y"]["value"]);
        double r =
            m.modifier("cornerRadius") ? m.modifier("cornerRadius")->args.value("radius", 0.0) : 0;
        out += "<rect x=\"" + num(xPos(p["x"]["value"]) - band * 0.3) + "\" width=\"" +
               num(band * 0.6) + "\" y=\"" + num(std::min(y0, y1)) + "\" height=\"" +
               num(std::fabs(y0 - y1)) + "\" rx=\"" + num(r) + "\"" + common + "/>";
      } else if (mark == "line") {
        line += (line.empty() ? "M " : " L ") + num(xPos(p["x"]["value"])) + " " +
                num(yPos(p["y"]["value"]));
        out += "<path d=\"\" data-line-color=\"" + color + "\"/>";
      } else if (mark == "point") {
        out += "<circle cx=\"" + num(xPos(p["x"]["value"])) + "\" cy=\"" +
               num(yPos(p["y"]["value"])) + "\" r=\"3\"" + common + "/>";
      } else if (mark == "rule") {
        if (p.contains("y"))
          out += "<line x1=\"" + num(left) + "\" x2=\"" + num(right) + "\" y1=\"" +
                 num(yPos(p["y"]["value"])) + "\" y2=\"" + num(yPos(p["y"]["value"])) +
                 "\" stroke=\"" + color + "\"/>";
        else if (p.contains("x"))
          out += "<line y1=\"" + num(top) + "\" y2=\"" + num(bottom) + "\" x1=\"" +
                 num(xPos(p["x"]["value"])) + "\" x2=\"" + num(xPos(p["x"]["value"])) +
                 "\" stroke=\"" + color + "\"/>";
      } else if (mark == "rectangle") {
        double x0 = xPos(p["xStart"]["value"]), x1 = xPos(p["xEnd"]["value"]);
        double y0 = yPos(p["yStart"]["value"]), y1 = yPos(p["yEnd"]["value"]);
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

  std::string navigation(const Node& n, const Inherited& in) {
    if (n.children.empty()) return "";
    const Node& top = n.children.back();
    std::string title;
    bool hidden = false;
    std::string leading, toolbar;
    // As on the phone, cancel and leading items sit before the title, the others after it.
    auto isLeading = [](const Node& item) {
      const std::string placement = item.props.value("placement", "");
      return placement == "topBarLeading" || placement == "navigationBarLeading" ||
             placement == "cancellationAction";
    };
    std::function<void(const Node&)> scan = [&](const Node& x) {
      if (x.kind == "NavigationStack") return;
      if (auto t = x.modifier("navigationTitle"); t && title.empty())
        title = t->args.value("title", "");
      if (auto h = x.modifier("navigationBarHidden"); h && h->args.value("on", true)) hidden = true;
      for (const auto& a : x.attachments)
        if (a.slot == "toolbar") (isLeading(a) ? leading : toolbar) += node(a, outsideStacks(in));
      for (const auto& c : x.children) scan(c);
    };
    scan(top);
    std::string bar;
    if (!hidden) {
      // The title stays in the middle of the bar between the two sides.
      bar = "<div class=\"navbar\"><div class=\"toolbar leading\">";
      if (n.children.size() > 1)
        bar += "<button class=\"back\" data-node=\"" + escapeHtml(top.id) +
               "\" data-action=\"dismiss\">&#x2039; Back</button>";
      bar += leading + "</div><div class=\"navtitle\">" + escapeHtml(title) +
             "</div><div class=\"toolbar trailing\">" + toolbar + "</div></div>";
    }
    return "<div class=\"nav" + fillClasses(kFillBoth) + "\">" + bar +
           "<div class=\"navcontent\">" + node(top, outsideStacks(in)) + "</div></div>";
  }

  // Compact: the browser's date and time fields. Wheel: one column per part. Graphical: the
  // month's days as buttons, with the time field below when the time is shown.
  std::string datePicker(const Node& n, const Inherited& in) {
    const Json& p = n.props;
    bool showsDate = false, showsTime = false;
    for (const auto& c : p["components"]) {
      showsDate = showsDate || c == "date";
      showsTime = showsTime || c == "hourAndMinute";
    }
    const std::string title = in.labelsHidden ? ""
                                              : "<span class=\"dp-title\">" +
                                                    escapeHtml(p.value("title", "")) + "</span>";
    auto timeField = [&] {
      return "<input class=\"field\" type=\"time\" value=\"" + p.value("isoTime", "") + "\"" +
             inputAttrs(n, "text") + ">";
    };
    auto column = [&](const char* action, int from, int to, int selected,
                      const std::function<std::string(int)>& label) {
      std::string out = "<select class=\"picker-wheel\" size=\"3\"" + inputAttrs(n, action) + ">";
      for (int v = from; v <= to; ++v)
        out += "<option value=\"" + std::to_string(v) + "\"" + (v == selected ? " selected" : "") +
               ">" + escapeHtml(label(v)) + "</option>";
      return out + "</select>";
    };
    auto plain = [](int v) { return std::to_string(v); };
    auto twoDigits = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string style = in.datePickerStyle;
    if (style == "wheel") {
      std::string cols;
      if (showsDate) {
        const int year = p.value("year", 2001);
        cols += column("setMonth", 1, 12, p.value("month", 1), plain) +
                column("setDay", 1, 31, p.value("day", 1), plain) +
                column("setYear", year - 5, year + 5, year, plain);
      }
      if (showsTime)
        cols += column("setHour", 0, 23, p.value("hour", 0), twoDigits) +
                column("setMinute", 0, 59, p.value("minute", 0), twoDigits);
      return "<div class=\"datepicker wheel v fx\">" + title + "<div class=\"dp-wheels h\">" +
             cols + "</div></div>";
    }
    if (style == "graphical" && showsDate && !n.children.empty()) {
      const Node& month = n.children[0];
      const Json& m = month.props;
      auto pager = [&](int step, bool enabled, const char* glyph) {
        return "<button class=\"btn dp-page\" data-node=\"" + escapeHtml(month.id) +
               "\" data-action=\"showMonth\" data-value=\"" + std::to_string(step) + "\"" +
               (enabled && !n.disabled ? "" : " disabled") + ">" + glyph + "</button>";
      };
      std::string grid;
      for (const auto& w : m["weekdays"])
        grid += "<span class=\"dp-weekday\">" + escapeHtml(w) + "</span>";
      for (int i = 0; i < m.value("leadingBlanks", 0); ++i) grid += "<span></span>";
      for (const auto& d : m["days"]) {
        std::string cls = "dp-day";
        if (d.value("selected", false)) cls += " selected";
        if (d.value("today", false)) cls += " today";
        grid += "<button class=\"" + cls + "\" data-node=\"" + escapeHtml(month.id) +
                "\" data-action=\"select\" data-value=\"" + d["day"].dump() + "\"" +
                (d.value("enabled", false) && !n.disabled ? "" : " disabled") + ">" +
                d["day"].dump() + "</button>";
      }
      return "<div class=\"datepicker graphical v fx\">" + title + "<div class=\"dp-header h\">" +
             "<span class=\"dp-month\">" + escapeHtml(m.value("title", "")) + "</span>" +
             "<div class=\"spacer fx\"></div>" +
             pager(-1, m.value("canShowPrevious", true), "&#x2039;") +
             pager(1, m.value("canShowNext", true), "&#x203A;") + "</div><div class=\"dp-grid\">" +
             grid + "</div>" +
             (showsTime ? "<div class=\"dp-time h\">" + timeField() + "</div>" : "") + "</div>";
    }
    std::string fields;
    if (showsDate) {
      fields += "<input class=\"field\" type=\"date\" value=\"" + p.value("isoDate", "") + "\"";
      if (p.contains("isoMin")) fields += " min=\"" + p.value("isoMin", "") + "\"";
      if (p.contains("isoMax")) fields += " max=\"" + p.value("isoMax", "") + "\"";
      fields += inputAttrs(n, "text") + ">";
    }
    if (showsTime) fields += timeField();
    return "<label class=\"datepicker compact h fx\">" + title + "<div class=\"spacer fx\"></div>" +
           fields + "</label>";
  }

  std::string content(const Node& n, const Inherited& in, Fill& fill) {
    const std::string& k = n.kind;
    const Json& p = n.props;
    auto spacing = [&] {
      return p.contains("spacing") && p["spacing"].is_number() ? p["spacing"].get<double>() : 8.0;
    };
    auto minLength = [&] {
      return p.contains("minLength") && p["minLength"].is_number() ? p["minLength"].get<double>()
                                                                   : 0.0;
    };
    // Stacks are as flexible as their children.
    if (k == "VStack" || k == "LazyVStack") {
      std::string inner = children(n, in, &fill);
      return "<div class=\"v" + fillClasses(fill) +
             "\" style=\"align-items:" + flexAlign(p.value("alignment", "center")) +
             ";gap:" + px(spacing()) + "\">" + inner + "</div>";
    }
    if (k == "HStack" || k == "LazyHStack" || k == "Label") {
      std::string inner = children(n, in, &fill);
      return "<div class=\"h" + fillClasses(fill) +
             "\" style=\"align-items:" + flexAlign(p.value("alignment", "center")) +
             ";gap:" + px(k == "Label" ? 6 : spacing()) + "\">" + inner + "</div>";
    }
    if (k == "ZStack") {
      std::string inner = children(n, in, &fill);
      return "<div class=\"z" + fillClasses(fill) + "\" style=\"" +
             layerAlign(p.value("alignment", "center")) + "\">" + inner + "</div>";
    }
    // A spacer grows along its stack's axis, or both ways outside a stack.
    if (k == "Spacer") {
      fill = in.axis == StackAxis::vertical     ? Fill{false, true}
             : in.axis == StackAxis::horizontal ? kFillWidth
                                                : kFillBoth;
      std::string min = in.axis == StackAxis::vertical ? "min-height:" + px(minLength())
                        : in.axis == StackAxis::horizontal
                            ? "min-width:" + px(minLength())
                            : "min-width:" + px(minLength()) + ";min-height:" + px(minLength());
      return "<div class=\"spacer" + fillClasses(fill) + "\" style=\"" + min + "\"></div>";
    }
    // A divider is a line across its stack.
    if (k == "Divider") {
      fill = in.axis == StackAxis::horizontal ? Fill{false, true} : kFillWidth;
      return "<div class=\"divider" + fillClasses(fill) + "\"></div>";
    }
    if (k == "EmptyView") return "";
    if (k == "Text") return text(n);
    if (k == "Image") return image(n, fill);
    if (k == "Shape") {
      fill = kFillBoth;
      return shape(n);
    }
    if (k == "Color") {
      fill = kFillBoth;
      return "<div class=\"fill" + fillClasses(fill) +
             "\" style=\"background:" + cssColor(p["color"]) + "\"></div>";
    }
    if (k == "ScrollView") {
      fill = kFillBoth;
      // A scroll view that asks for its safe-area insets gets them from the page.
      const std::string insets =
          n.hasAction("safeAreaInsets") ? " data-insets-node=\"" + escapeHtml(n.id) + "\"" : "";
      return "<div class=\"scroll " +
             std::string(p.value("axis", "vertical") == "horizontal" ? "h" : "v") +
             fillClasses(fill) + "\"" + insets + ">" + children(n, in) + "</div>";
    }
    // A geometry reader takes all the space and puts its content at the top leading corner.
    if (k == "GeometryReader") {
      fill = kFillBoth;
      return "<div class=\"geo" + fillClasses(fill) + "\">" + children(n, in) + "</div>";
    }
    if (k == "LazyVGrid" || k == "LazyHGrid") {
      const bool vertical = k == "LazyVGrid";
      std::string cols;
      for (const auto& c : p[vertical ? "columns" : "rows"]) {
        std::string kind = c["kind"];
        double mn = c["minimum"];
        cols += kind == "fixed"      ? px(mn) + " "
                : kind == "adaptive" ? "repeat(auto-fill,minmax(" + px(mn) + ",1fr)) "
                                     : "minmax(" + px(mn) + ",1fr) ";
      }
      Fill kids;
      std::string inner = children(n, in, &kids);
      fill = vertical ? Fill{true, kids.y} : Fill{kids.x, true};
      return "<div class=\"grid" + fillClasses(fill) + "\" style=\"grid-template-" +
             std::string(vertical ? "columns" : "rows") + ":" + cols + ";gap:" + px(spacing()) +
             "\">" + inner + "</div>";
    }
    if (k == "Button") {
      std::string inner = children(n, in, &fill);
      std::string cls = "btn style-" + in.buttonStyle + " role-" + p.value("role", "none");
      if (p.value("customStyle", false)) cls = "btn style-custom";
      std::string glass = in.buttonStyle == "glass" || in.buttonStyle == "glassProminent"
                              ? " data-material=\"glass\""
                              : "";
      return "<button class=\"" + cls + fillClasses(fill) + "\"" + glass + inputAttrs(n, "tap") +
             ">" + inner + "</button>";
    }
    if (k == "Toggle") {
      fill = kFillWidth;
      return "<label class=\"toggle" + fillClasses(fill) + "\">" +
             (in.labelsHidden ? ""
                              : "<span class=\"toggle-label\">" + children(n, in) + "</span>") +
             "<input type=\"checkbox\" role=\"switch\"" +
             std::string(p.value("isOn", false) ? " checked" : "") + inputAttrs(n, "toggle") +
             "></label>";
    }
    if (k == "Slider") {
      fill = kFillWidth;
      std::string step = p.contains("step") ? num(p["step"]) : "any";
      return "<input type=\"range\" class=\"slider" + fillClasses(fill) + "\" min=\"" +
             num(p["minimum"]) + "\" max=\"" + num(p["maximum"]) + "\" step=\"" + step +
             "\" value=\"" + num(p["value"]) + "\"" + inputAttrs(n, "slide") + ">";
    }
    if (k == "Stepper") {
      fill = kFillWidth;
      return "<div class=\"stepper h" + fillClasses(fill) + "\"><span class=\"stepper-label\">" +
             children(n, in) + "</span><div class=\"spacer fx\"></div>" + "<button" +
             inputAttrs(n, "decrement") + ">&#x2212;</button><button" + inputAttrs(n, "increment") +
             ">+</button></div>";
    }
    if (k == "TextField" || k == "SecureField") {
      fill = kFillWidth;
      return "<input class=\"field" + fillClasses(fill) + "\" type=\"" +
             std::string(k == "SecureField" ? "password" : "text") + "\" placeholder=\"" +
             escapeHtml(p.value("placeholder", "")) + "\" value=\"" +
             escapeHtml(p.value("text", "")) + "\"" + inputAttrs(n, "text") + ">";
    }
    if (k == "TextEditor") {
      fill = kFillBoth;
      return "<textarea class=\"field" + fillClasses(fill) + "\"" + inputAttrs(n, "text") + ">" +
             escapeHtml(p.value("text", "")) + "</textarea>";
    }
    if (k == "Picker") {
      fill = kFillWidth;
      int selected = p.value("selectedIndex", -1);
      if (in.pickerStyle == "segmented") {
        std::string out = "<div class=\"segmented" + fillClasses(fill) + "\" role=\"radiogroup\">";
        for (const auto& o : p["options"])
          out += "<button class=\"segment" +
                 std::string(o["index"] == selected ? " selected" : "") + "\" data-value=\"" +
                 o["index"].dump() + "\"" + inputAttrs(n, "select") + ">" + escapeHtml(o["label"]) +
                 "</button>";
        return out + "</div>";
      }
      std::string out = "<label class=\"picker h" + fillClasses(fill) + "\">" +
                        (in.labelsHidden ? ""
                                         : "<span>" + escapeHtml(p.value("title", "")) +
                                               "</span><div class=\"spacer fx\"></div>") +
                        "<select class=\"picker-" + in.pickerStyle + "\"" +
                        (in.pickerStyle == "wheel" ? " size=\"5\"" : "") + inputAttrs(n, "select") +
                        ">";
      for (const auto& o : p["options"])
        out += "<option value=\"" + o["index"].dump() + "\"" +
               (o["index"] == selected ? " selected" : "") + ">" + escapeHtml(o["label"]) +
               "</option>";
      return out + "</select></label>";
    }
    if (k == "DatePicker") {
      fill = kFillWidth;
      return datePicker(n, in);
    }
    if (k == "SearchField") {
      fill = kFillWidth;
      return "<input class=\"field search" + fillClasses(fill) +
             "\" type=\"search\" placeholder=\"" + escapeHtml(p.value("prompt", "")) +
             "\" value=\"" + escapeHtml(p.value("text", "")) + "\"" + inputAttrs(n, "text") + ">";
    }
    if (k == "Menu") {
      std::string items;
      for (std::size_t i = 1; i < n.children.size(); ++i)
        items += node(n.children[i], Inherited{"menu"});
      std::string label = n.children.empty() ? "" : node(n.children[0], outsideStacks(in), &fill);
      return "<details class=\"menu" + fillClasses(fill) + "\"><summary>" + label +
             "</summary><div class=\"menu-items\">" + items + "</div></details>";
    }
    if (k == "Link" || k == "ShareLink" || k == "NavigationLink") {
      std::string inner = children(n, in, &fill);
      if (k == "NavigationLink") fill.x = true;
      return "<a class=\"link " + k + fillClasses(fill) + "\"" + inputAttrs(n, "tap") + ">" +
             inner + (k == "NavigationLink" ? "<span class=\"chevron\">&#x203A;</span>" : "") +
             "</a>";
    }
    if (k == "NavigationStack") {
      fill = kFillBoth;
      return navigation(n, in);
    }
    if (k == "List" || k == "Form") {
      fill = kFillBoth;
      return "<div class=\"list" + fillClasses(fill) + "\" data-edit-mode=\"" +
             p.value("editMode", "inactive") + "\">" +
             rows(n, in, p.value("editMode", "") == "active") + "</div>";
    }
    if (k == "Section") {
      fill = kFillWidth;
      std::string header, footer;
      if (p.contains("header")) header = escapeHtml(p["header"]);
      if (p.contains("footer")) footer = escapeHtml(p["footer"]);
      for (const auto& a : n.attachments)
        (a.slot == "sectionHeader" ? header : footer) += node(a, outsideStacks(in));
      return "<section class=\"section" + fillClasses(fill) + "\">" +
             (header.empty() ? "" : "<div class=\"section-header\">" + header + "</div>") +
             "<div class=\"section-body\">" + rows(n, in, false) + "</div>" +
             (footer.empty() ? "" : "<div class=\"section-footer\">" + footer + "</div>") +
             "</section>";
    }
    if (k == "DisclosureGroup") {
      fill = kFillWidth;
      return "<details class=\"disclosure" + fillClasses(fill) + "\"" +
             std::string(p.value("isExpanded", false) ? " open" : "") + "><summary" +
             inputAttrs(n, "toggle") + ">" + escapeHtml(p.value("title", "")) + "</summary>" +
             children(n, in) + "</details>";
    }
    if (k == "ProgressView") {
      if (p.value("indeterminate", true))
        return "<div class=\"spinner\" role=\"progressbar\"></div>";
      double f = p.value("fraction", 0.0);
      if (in.progressStyle == "circular" || p.contains("timer")) {
        fill = kFillBoth;
        return "<svg class=\"ring" + fillClasses(fill) +
               "\" viewBox=\"0 0 40 40\" role=\"progressbar\" aria-valuenow=\"" + num(f) +
               "\"><circle cx=\"20\" cy=\"20\" r=\"17\" class=\"ring-track\"/>"
               "<circle cx=\"20\" cy=\"20\" r=\"17\" class=\"ring-fill\" pathLength=\"1\" "
               "stroke-dasharray=\"" +
               num(f) + " 1\"/></svg>";
      }
      fill = kFillWidth;
      return "<progress class=\"" + fillClasses(fill).substr(1) + "\" value=\"" + num(f) +
             "\" max=\"1\"></progress>";
    }
    // A canvas is drawn at the size it was offered, in that size's coordinates.
    if (k == "CanvasDrawing") return canvasSvg(n, " class=\"canvas\"");
    if (k == "Chart") {
      fill = kFillWidth;
      return chart(n);
    }
    std::string inner = children(n, in, &fill);
    return "<div class=\"c\" data-kind=\"" + escapeHtml(k == "Component" ? n.componentType() : k) +
           "\">" + inner + "</div>";
  }

  std::string attachment(const Node& n, int index, const Inherited& in) {
    std::string out;
    for (const auto& a : n.attachments)
      if (a.modifierIndex == index) out += node(a, outsideStacks(in));
    return out;
  }

  static std::string box(const std::string& cls, const std::string& style, const std::string& inner,
                         const std::string& attrs = "") {
    return "<div class=\"" + cls + "\"" + (style.empty() ? "" : " style=\"" + style + "\"") +
           attrs + ">" + inner + "</div>";
  }

  static std::string transformOrigin(const Json& anchor) {
    if (!anchor.is_object()) return "";
    return "transform-origin:" + pct(anchor.value("x", 0.5)) + " " + pct(anchor.value("y", 0.5)) +
           ";";
  }

  // Each modifier wraps what is inside it, as on the phone: `.padding(8).background(...)`
  // paints behind the padding. Boxes that lay out carry the fill of what they hold.
  std::string wrap(const Node& n, std::string html, const Inherited& in, Fill& fill) {
    auto m_ = [&](const std::string& cls) { return cls + fillClasses(fill); };
    for (std::size_t i = 0; i < n.modifiers.size(); ++i) {
      const Modifier& m = n.modifiers[i];
      const Json& a = m.args;
      const std::string& name = m.name;
      if (name == "searchable") {
        std::string field;
        for (const auto& a : n.attachments)
          if (a.modifierIndex == static_cast<int>(i)) field += node(a, outsideStacks(in));
        html = "<div class=\"v searchable" + fillClasses(fill) + "\">" + field + html + "</div>";
      } else if (name == "padding") {
        std::string css;
        for (const auto& e : a["edges"])
          css += "padding-" +
                 std::string(e == "leading"    ? "left"
                             : e == "trailing" ? "right"
                                               : e.get<std::string>()) +
                 ":" + px(a["length"]) + ";";
        html = box(m_("m"), css, html);
      } else if (name == "frame") {
        // A fixed length ends the flexibility along its axis; an unbounded maximum starts it.
        std::string css = boxAlign(a.value("alignment", "center"));
        auto axis = [&](const char* fixed, const char* minKey, const char* maxKey, const char* prop,
                        bool& flexible) {
          if (a.contains(fixed)) {
            flexible = false;
            css += std::string(prop) + ":" + px(lengthFromJson(a[fixed])) + ";";
          }
          if (a.contains(minKey) && std::isfinite(lengthFromJson(a[minKey])))
            css += std::string("min-") + prop + ":" + px(lengthFromJson(a[minKey])) + ";";
          if (a.contains(maxKey)) {
            const double mx = lengthFromJson(a[maxKey]);
            if (std::isinf(mx))
              flexible = true;
            else
              css += std::string("max-") + prop + ":" + px(mx) + ";";
          }
        };
        axis("width", "minWidth", "maxWidth", "width", fill.x);
        axis("height", "minHeight", "maxHeight", "height", fill.y);
        if (a.contains("width") || a.contains("height")) css += "flex-shrink:0;";
        html = box(m_("m frame"), css, html);
      } else if (name == "fixedSize") {
        const bool horizontal = a.value("horizontal", true), vertical = a.value("vertical", true);
        if (horizontal) fill.x = false;
        if (vertical) fill.y = false;
        html = box(m_("m"), "flex-shrink:0;" + std::string(horizontal ? "white-space:nowrap;" : ""),
                   html);
      } else if (name == "position") {
        // The view's centre goes to the point; the view itself takes all the space offered.
        fill = kFillBoth;
        html = box(m_("m pos"), "",
                   box("pos-at", "left:" + px(a["x"]) + ";top:" + px(a["y"]) + ";", html));
      } else if (name == "font")
        html = box("s", fontCss(a), html);
      else if (name == "fontWeight") {
        const std::string w = weightCss(a["weight"]);
        html = box("s", "--fw:" + w + ";font-weight:" + w + ";", html);
      } else if (name == "fontDesign")
        html = box("s", designCss(a["design"]), html);
      else if (name == "bold")
        html = box("s", a.value("on", true) ? "--fw:700;font-weight:700;" : "", html);
      else if (name == "italic")
        html = box("s", a.value("on", true) ? "font-style:italic;" : "", html);
      else if (name == "monospacedDigit")
        html = box("s", "font-variant-numeric:tabular-nums;", html);
      else if (name == "underline" && a.value("on", true))
        html = box("s", "text-decoration:underline;", html);
      else if (name == "strikethrough" && a.value("on", true))
        html = box("s", "text-decoration:line-through;", html);
      else if (name == "kerning")
        html = box("s", "letter-spacing:" + px(a["kerning"]) + ";", html);
      else if (name == "textCase" && a["case"].is_string())
        html = box(
            "s",
            a["case"] == "uppercase" ? "text-transform:uppercase;" : "text-transform:lowercase;",
            html);
      else if (name == "foregroundStyle") {
        const Json& st = a["style"];
        html =
            st.contains("color")
                ? box("s", "color:" + cssColor(st["color"]) + ";", html)
                : box(m_("m gradient-text"),
                      "background:" + cssPaint(st) +
                          ";-webkit-background-clip:text;background-clip:text;color:transparent;",
                      html);
      } else if (name == "tint")  // --tinted: only an explicit tint colours a spinner
        html = box("s",
                   "--tint:" + cssColor(a["color"]) + ";--tinted:" + cssColor(a["color"]) +
                       ";accent-color:" + cssColor(a["color"]) + ";",
                   html);
      else if (name == "lineLimit" && a["lines"].is_number())
        html = box(m_("m clamp"), "-webkit-line-clamp:" + a["lines"].dump() + ";", html);
      else if (name == "multilineTextAlignment")
        html = box("s",
                   "text-align:" +
                       std::string(a["alignment"] == "leading"    ? "left"
                                   : a["alignment"] == "trailing" ? "right"
                                                                  : "center") +
                       ";",
                   html);
      else if (name == "minimumScaleFactor")
        html = box("s", "", html, " data-minimum-scale=\"" + num(a["factor"]) + "\"");
      else if (name == "layoutPriority") {
        // A view of lower priority gives way first.
        const double priority = a.value("priority", 0.0);
        html = box(m_("m"), priority < 0 ? "flex-shrink:4;" : "", html,
                   " data-layout-priority=\"" + num(priority) + "\"");
      } else if (name == "background") {
        if (!m.content.empty())
          html = box(
              m_("z"), "",
              box("layer", boxAlign(a.value("alignment", "center")), attachment(n, int(i), in)) +
                  box("layer", "", html));
        else {
          std::string css = a.contains("shape") ? radiusCss(a["shape"]) : "";
          css += isMaterial(a["style"]) ? materialCss(a["style"])
                                        : "background:" + cssPaint(a["style"]) + ";";
          html = box(m_("m"), css, html,
                     isMaterial(a["style"])
                         ? " data-material=\"" + a["style"].value("material", "") + "\""
                         : "");
        }
      } else if (name == "overlay")
        html = box(m_("z"), "",
                   box("layer", "", html) + box("layer", boxAlign(a.value("alignment", "center")),
                                                attachment(n, int(i), in)));
      else if (name == "safeAreaInset") {
        std::string inset = box("safe-inset", "", attachment(n, int(i), in));
        html = box(m_("m safe-area"), "",
                   a.value("edge", "bottom") == "top" ? inset + html : html + inset);
      } else if (name == "clipShape")
        html = box(m_("m"), "overflow:hidden;" + radiusCss(a["shape"]), html);
      else if (name == "cornerRadius")
        html = box(m_("m"), "overflow:hidden;border-radius:" + px(a["radius"]) + ";", html);
      else if (name == "glassEffect") {
        std::string tint = a.contains("tint") ? "background:color-mix(in srgb, " +
                                                    cssColor(a["tint"]) + " 35%, var(--glass));"
                                              : "background:var(--glass);";
        html = box(m_("m glass"), radiusCss(a["shape"]) + tint, html, " data-material=\"glass\"");
      } else if (name == "shadow") {
        // A filter on a box makes it the backdrop of every material inside, which then blurs
        // nothing; a shape's own shadow needs no filter: it is a box shadow in its outline.
        const std::string cast =
            px(a["x"]) + " " + px(a["y"]) + " " + px(a["radius"]) + " " + cssColor(a["color"]);
        const std::string outline = n.kind == "Shape" ? n.props.value("shape", "") : "";
        if (!outline.empty() && outline != "path" && !n.modifier("trim"))
          html = box(m_("m"), radiusCss(n.props) + "box-shadow:" + cast + ";", html);
        else
          html = box(m_("m"), "filter:drop-shadow(" + cast + ");", html);
      }
      // Effects at their identity draw nothing: in CSS they would still make the box a stacking
      // context, which would keep the materials inside from blurring what lies behind it.
      else if (name == "opacity")
        html = box(m_("m"), a["value"] == 1 ? "" : "opacity:" + num(a["value"]) + ";", html);
      else if (name == "scaleEffect")
        html =
            box(m_("m"),
                a["x"] == 1 && a["y"] == 1 ? ""
                                           : "transform:scale(" + num(a["x"]) + "," + num(a["y"]) +
                                                 ");" + transformOrigin(a["anchor"]),
                html);
      else if (name == "rotationEffect")
        html = box(m_("m"),
                   a["degrees"] == 0 ? ""
                                     : "transform:rotate(" + num(a["degrees"]) + "deg);" +
                                           transformOrigin(a.value("anchor", Json())),
                   html);
      else if (name == "offset")
        html = box(m_("m"),
                   a["x"] == 0 && a["y"] == 0
                       ? ""
                       : "transform:translate(" + px(a["x"]) + "," + px(a["y"]) + ");",
                   html);
      else if (name == "blur")
        html = box(m_("m"), "filter:blur(" + px(a["radius"]) + ");", html);
      else if (name == "brightness")
        html = box(m_("m"), "filter:brightness(" + num(1 + a["amount"].get<double>()) + ");", html);
      else if (name == "saturation")
        html = box(m_("m"), "filter:saturate(" + num(a["amount"]) + ");", html);
      else if (name == "grayscale")
        html = box(m_("m"), "filter:grayscale(" + num(a["amount"]) + ");", html);
      else if (name == "blendMode")
        html = box(m_("m"),
                   "mix-blend-mode:" +
                       std::string(a["mode"] == "plusLighter" ? "plus-lighter"
                                   : a["mode"] == "softLight" ? "soft-light"
                                                              : a["mode"].get<std::string>()) +
                       ";",
                   html);
      else if (name == "zIndex")  // CSS orders layers by whole numbers; the platform by any number
        html =
            box(m_("m"),
                "position:relative;z-index:" + num(std::round(a["z"].get<double>() * 1000)) + ";",
                html);
      else if (name == "mask")
        html = box(m_("m"), maskCss(n, int(i)), html, " data-mask=\"true\"");
      else if (name == "hidden" && a.value("on", true))
        html = box(m_("m"), "visibility:hidden;", html);
      else if (name == "accessibilityLabel")
        html = box("s", "", html, " aria-label=\"" + escapeHtml(a["label"]) + "\"");
      else if (name == "accessibilityHidden" && a.value("on", true))
        html = box("s", "", html, " aria-hidden=\"true\"");
      else if (name == "accessibilityIdentifier")
        html = box("s", "", html, " data-identifier=\"" + escapeHtml(a["identifier"]) + "\"");
      else if (name == "sensoryFeedback")
        html = box("s", "", html, " data-haptic=\"" + escapeHtml(a["feedback"]) + "\"");
      else if (name == "animation" && a["animation"].is_object())
        html = box("s", "", html,
                   " data-animation=\"" + escapeHtml(a["animation"].value("curve", "")) + "\"");
      else if (name == "transition")
        html = box("s", "", html,
                   " data-transition=\"" + escapeHtml(a["transition"].value("kind", "")) + "\"");
      else if (name == "contentTransition")
        html = box(
            "s", "", html,
            " data-content-transition=\"" + escapeHtml(a["transition"].value("kind", "")) + "\"");
      else if (name == "disabled" && a.value("on", true))
        html = box("s disabled", "", html);
      else if (name == "swipeActions" || name == "contextMenu")
        html = box(m_("m with-actions"), "",
                   html + box(name == "swipeActions" ? "swipe-actions" : "context-menu", "",
                              attachment(n, int(i), in)));
      else if (name == "gesture" && a.value("kind", "") == "drag" && n.hasAction("dragEnded"))
        // The page sends the pointer's place in this box as the drag's location; a plain
        // click without one lands in the middle of the view.
        html =
            box(m_("m drag"), "", html,
                " data-node=\"" + escapeHtml(n.id) +
                    "\" data-action=\"dragEnded\" data-gesture=\"drag\" data-minimum-distance=\"" +
                    num(a.value("minimumDistance", 10.0)) + "\"");
      else if (name == "listRowBackground")
        html =
            box(m_("z"), "", box("layer", "", attachment(n, int(i), in)) + box("layer", "", html));
    }
    if (n.hasAction("tap") && n.kind != "Button" && n.kind != "Link" && n.kind != "ShareLink" &&
        n.kind != "NavigationLink")
      html = box(m_("tappable"), "", html,
                 " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"tap\"");
    if (n.hasAction("refresh"))
      html = box(m_("m"), "", html,
                 " data-node=\"" + escapeHtml(n.id) + "\" data-refreshable=\"true\"");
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
  return "<div class=\"murvi-ui " + toString(options_.scheme) +
         "\" style=\"width:" + px(options_.window.width) + ";height:" + px(options_.window.height) +
         "\"><div class=\"window\">" + body + "</div>" + layers + "</div>";
}

std::string HtmlRenderer::document(const Node& root, const std::string& title) const {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
         "</title><style>" + stylesheet(options_) + "</style></head><body>" + render(root) +
         "</body></html>";
}

}  // namespace platform::ui
