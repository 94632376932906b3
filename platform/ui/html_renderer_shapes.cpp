// Shapes as boxes or SVG, and canvases and their masks as SVG.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/ui/chart.h"
#include "platform/ui/html_writer.h"
#include "platform/ui/symbol_map.h"

namespace platform::ui::html {

// The result is the bare value of a fill or stroke attribute. Gradients can't be written inline in
// SVG, so their definition is appended to defs and a reference to it is returned; the caller has
// to write defs into the same SVG or the reference finds nothing. A style without any of the
// tested keys paints in the current text colour.
std::string Writer::svgPaint(const Json& style, const Node& n, std::string& defs) {
  if (style.contains("color")) return cssColor(style["color"]);
  if (style.contains("material")) return "var(--material)";
  const bool linear = style.contains("linearGradient");
  if (!linear && !style.contains("radialGradient")) return "currentColor";
  // The length of defs before this definition is added serves as the suffix. Since defs only
  // grows, a fill and a stroke gradient on the same node get different ids.
  const std::string id =
      "g" + fnv(toString(options_.scheme) + "/" + n.id) + "-" + std::to_string(defs.size());
  std::string stops;
  auto addStops = [&](const Json& g, double start, double end) {
    for (const auto& s : g["stops"]) {
      double offset = s["location"].get<double>();
      // SVG stop offsets are fractions of the outer radius, so the start radius has to be folded
      // in: radii 20 and 100 with a stop at 0.5 give (20 + 0.5 * 80) / 100 = 0.6. A zero outer
      // radius puts the stops at 0 instead of dividing by it.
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
    // With userSpaceOnUse the percentages refer to the SVG's viewport and not to the bounds of the
    // painted path, so a start x of 0.5 is the middle of the drawing.
    defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
            pct(g["start"]["x"]) + "\" y1=\"" + pct(g["start"]["y"]) + "\" x2=\"" +
            pct(g["end"]["x"]) + "\" y2=\"" + pct(g["end"]["y"]) + "\">" + stops +
            "</linearGradient>";
  } else {
    const Json& g = style["radialGradient"];
    addStops(g, g.value("startRadius", 0.0), g.value("endRadius", 100.0));
    // The radius is a plain length while the centre is a percentage. Its default of 100 must stay
    // equal to the one passed to addStops, which divides by that radius.
    defs += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
            pct(g["center"]["x"]) + "\" cy=\"" + pct(g["center"]["y"]) + "\" r=\"" +
            num(g.value("endRadius", 100.0)) + "\">" + stops + "</radialGradient>";
  }
  return "url(#" + id + ")";
}

std::string Writer::shape(const Node& n) {
  const Modifier* fill = n.modifier("fill");
  const Modifier* stroke = n.modifier("stroke");
  const Modifier* border = n.modifier("strokeBorder");
  const Modifier* trim = n.modifier("trim");
  const std::string cls = fillClasses(kFillBoth);
  std::string kind = n.props.value("shape", "rectangle");
  // Paths and trimmed outlines are SVG; the other shapes are boxes.
  if (kind == "path" || trim) {
    std::string defs;
    // Two half arcs, because a single arc that ends where it began draws nothing. They start at
    // the top and run clockwise, which decides where a trim of 0 begins.
    std::string d =
        kind == "path" ? n.props.value("d", "") : "M 50 5 A 45 45 0 1 1 50 95 A 45 45 0 1 1 50 5";
    std::string fillCss = fill ? svgPaint(fill->args.as<args::Style>().style(), n, defs)
                               : (stroke || trim ? "none" : "currentColor");
    // The SVG path has room for one line only, so a stroke wins over a strokeBorder; the box
    // branch below can draw both.
    const args::Stroke* line = stroke   ? &stroke->args.as<args::Stroke>()
                               : border ? &border->args.as<args::Stroke>()
                                        : nullptr;
    std::string strokeCss = line ? svgPaint(line->style, n, defs) : "none";
    double lw = line ? line->lineWidth : 1;
    std::string extra;
    if (trim) {
      const auto [from, to] = trim->args.as<args::Trim>();
      // A pathLength of 1 lets dashes be given as fractions of the outline. A trim from 0.25 to
      // 0.75 gives a dash of 0.5 and an offset of -0.25, which moves its start to 0.25; the gap of
      // 1 is as long as the whole path, so no second dash shows.
      extra = " pathLength=\"1\" stroke-dasharray=\"" + num(to - from) +
              " 1\" stroke-dashoffset=\"" + num(-from) + "\"";
      // Dashes affect strokes only, so a trimmed shape without a line is drawn with its fill paint
      // as the stroke. The paint must be copied before fillCss is overwritten.
      if (!stroke && !border) strokeCss = fill ? fillCss : "currentColor", fillCss = "none";
    }
    std::string cap = stroke ? stroke->args.as<args::Stroke>().lineCap.value_or("butt") : "butt";
    // A path keeps its own coordinates, while the built-in outline lives in a 100 by 100 space
    // stretched to the element. The non-scaling stroke below keeps the line width out of that
    // stretch.
    std::string view =
        kind == "path" ? "" : " viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"";
    return "<svg class=\"shape" + cls + "\" data-shape=\"" + kind + "\"" + view +
           " overflow=\"visible\">" + (defs.empty() ? "" : "<defs>" + defs + "</defs>") +
           "<path d=\"" + escapeHtml(d) + "\" fill=\"" + fillCss + "\" stroke=\"" + strokeCss +
           "\" stroke-width=\"" + num(lw) + "\" stroke-linecap=\"" + cap +
           "\" stroke-miterlimit=\"10\"" + extra + " vector-effect=\"non-scaling-stroke\"/></svg>";
  }
  std::string style = radiusCss(n.props);
  if (kind == "circle") style += "aspect-ratio:1;";
  if (fill)
    style += isMaterial(fill->args.as<args::Style>().style())
                 ? materialCss(fill->args.as<args::Style>().style())
                 : "background:" + cssPaint(fill->args.as<args::Style>().style()) + ";";
  else if (!stroke && !border)
    style += "background:currentColor;";
  else
    // Only an outline is drawn: a tap inside it goes to what lies beneath (a field's border).
    style += "pointer-events:none;";
  if (border) {
    const auto& b = border->args.as<args::Stroke>();
    style += "border:" + px(b.lineWidth) + " solid " + cssPaint(b.style) + ";";
  }
  // An outline takes no layout space. Pulling it in by half its width centres it on the edge: a
  // width of 4 gives an offset of -2px.
  if (stroke) {
    const auto& s = stroke->args.as<args::Stroke>();
    style += "outline:" + px(s.lineWidth) + " solid " + cssPaint(s.style) +
             ";outline-offset:" + px(-s.lineWidth / 2) + ";";
  }
  return "<div class=\"shape" + cls + "\" data-shape=\"" + kind + "\" style=\"" + style +
         "\"></div>";
}

namespace {

// A stroke's caps, joins and mitre limit; a stroke that names none has the platform's (butt
// caps, mitre joins, limit 10), where SVG's own limit would be 4.
std::string strokeStyleAttrs(const Json& stroke) {
  // Only listed words reach the attribute: a lineCap of "flat" comes out as "butt".
  auto name = [&](const char* key, const char* fallback, const std::set<std::string>& allowed) {
    const std::string value = stroke.value(key, fallback);
    return allowed.count(value) ? value : std::string(fallback);
  };
  return " stroke-linecap=\"" + name("lineCap", "butt", {"butt", "round", "square"}) +
         "\" stroke-linejoin=\"" + name("lineJoin", "miter", {"miter", "round", "bevel"}) +
         "\" stroke-miterlimit=\"" + num(stroke.value("miterLimit", 10.0)) + "\"";
}

}  // namespace

// Commands run in order, and opacity and filter commands change how later ones are drawn. A layer
// recurses with fresh opacity and filters but shares defs, so ids made inside it don't clash with
// those outside.
std::string Writer::canvas(const Node& n, const Json& commands, std::string& defs) {
  std::string out;
  // Holds the current opacity attribute. Each opacity command replaces it, so 0.5 followed by 0.8
  // leaves 0.8 and not 0.4.
  std::string style;
  std::vector<Json> filters;
  auto filtered = [&](const std::string& drawn) {
    std::string primitives;
    // Each primitive works on the result of the one before it, and the filter added last must act
    // first: alphaThreshold followed by blur blurs the drawing and then thresholds it.
    for (auto f = filters.rbegin(); f != filters.rend(); ++f) {
      const std::string kind = (*f).value("filter", "");
      const double amount = (*f).value("amount", 0.0);
      if (kind == "blur") {
        primitives += "<feGaussianBlur stdDeviation=\"" + num(amount) + "\"/>";
      } else if (kind == "alphaThreshold") {
        // Alpha below the threshold goes, the rest becomes opaque.
        const int below = std::clamp(static_cast<int>(std::round(amount * 100)), 0, 100);
        std::string table;
        // A discrete table of 100 entries splits alpha into steps of 0.01. For an amount of 0.5
        // the first 50 entries are 0, so alpha 0.49 vanishes and 0.5 becomes opaque.
        for (int i = 0; i < 100; ++i) table += i < below ? "0 " : "1 ";
        primitives += "<feComponentTransfer><feFuncA type=\"discrete\" tableValues=\"" +
                      table.substr(0, table.size() - 1) + "\"/></feComponentTransfer>";
      }
    }
    if (primitives.empty()) return drawn;
    // Any gradient of the drawn element is already in defs here, because the argument is built
    // before this lambda runs; the length is therefore still unique.
    const std::string id =
        "f" + fnv(toString(options_.scheme) + "/" + n.id) + "-" + std::to_string(defs.size());
    // The region reaches half the element's size beyond each side, giving a blur room to spread
    // before it is cut off.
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
                      num(c["lineWidth"]) + "\"" + strokeStyleAttrs(c) + style + "/>");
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

// Returns a whole attribute with its leading space. A plain colour is split into base and opacity,
// so an opacity of 0.4 on fill adds fill-opacity="0.4"; other styles go through svgPaint, which
// may add to defs.
std::string Writer::svgFill(const std::string& attribute, const Json& style, const Node& n,
                            std::string& defs) {
  if (!style.contains("color")) return " " + attribute + "=\"" + svgPaint(style, n, defs) + "\"";
  const Json& c = style["color"];
  const std::string base = cssBaseColor(c);
  const double opacity = base == "transparent" ? 0 : c.value("opacity", 1.0);
  return " " + attribute + "=\"" + base + "\"" +
         (opacity < 1 ? " " + attribute + "-opacity=\"" + num(opacity) + "\"" : "");
}

// Looks through transparent wrappers as long as each has exactly one child. The pointer refers
// into the given tree, so it lives no longer than n; null means no drawing was reached.
const Node* Writer::canvasDrawing(const Node& n) {
  if (n.kind == "CanvasDrawing") return &n;
  if (viewKind(n.kind).transparent && n.children.size() == 1) return canvasDrawing(n.children[0]);
  return nullptr;
}

std::string Writer::canvasSvg(const Node& drawing, const std::string& attrs) {
  std::string defs;
  const double w = drawing.props.value("width", 100.0), h = drawing.props.value("height", 100.0);
  // Must run before the string below is put together, since drawing is what fills defs.
  std::string drawn = canvas(drawing, drawing.props.nested("commands"), defs);
  return "<svg" + attrs + " width=\"" + num(w) + "\" height=\"" + num(h) + "\" viewBox=\"0 0 " +
         num(w) + " " + num(h) + "\">" + (defs.empty() ? "" : "<defs>" + defs + "</defs>") + drawn +
         "</svg>";
}

// The first attachment with the given modifier index decides; if it holds no canvas drawing, the
// result is empty and later attachments aren't tried.
std::string Writer::maskCss(const Node& n, int index) {
  for (const auto& a : n.attachments) {
    if (a.modifierIndex != index) continue;
    const Node* drawing = canvasDrawing(a);
    if (!drawing) return "";
    // An SVG loaded as an image is parsed as a document of its own and needs the namespace
    // declared.
    std::string svg = canvasSvg(*drawing, " xmlns=\"http://www.w3.org/2000/svg\"");
    std::string url;
    static const char* hex = "0123456789ABCDEF";
    // Bytes outside the short list are percent-encoded. Without that, the # of a gradient
    // reference would start a URL fragment; it becomes %23. The unsigned type keeps isalnum and
    // the hex index in range for bytes above 127.
    for (unsigned char ch : svg) {
      if (std::isalnum(ch) || ch == ' ' || ch == '=' || ch == '/' || ch == '.' || ch == '-' ||
          ch == ':' || ch == ',')
        url += static_cast<char>(ch);
      else
        url += std::string("%") + hex[ch >> 4] + hex[ch & 15];
    }
    // The quotes are written as HTML entities, so this CSS belongs in a style attribute and not in
    // a style sheet.
    const std::string image = "url(&quot;data:image/svg+xml," + url + "&quot;)";
    return "-webkit-mask-image:" + image + ";mask-image:" + image +
           ";-webkit-mask-size:100% 100%;mask-size:100% 100%;" +
           "-webkit-mask-repeat:no-repeat;mask-repeat:no-repeat;";
  }
  return "";
}

}  // namespace platform::ui::html
