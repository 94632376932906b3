// What modifiers draw: each wraps what is inside it, innermost first.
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

std::string Writer::node(const Node& n, Inherited in, Fill* fill) {
  HtmlBuffer out;
  node(out, n, std::move(in), fill);
  return out.take();
}

void Writer::node(HtmlBuffer& out, const Node& n, Inherited in, Fill* fill) {
  for (const auto& m : n.modifiers) {
    const std::string_view name = m.name;
    if (name == "buttonStyle") in.buttonStyle = m.args.as<args::ButtonStyle>().style;
    if (name == "pickerStyle") in.pickerStyle = m.args.as<args::Name>().value;
    if (name == "progressViewStyle") in.progressStyle = m.args.as<args::Name>().value;
    if (name == "toggleStyle") in.toggleStyle = m.args.as<args::Name>().value;
    if (name == "datePickerStyle") {
      in.datePickerStyle = m.args.as<args::Name>().value;
      if (in.datePickerStyle == "automatic") in.datePickerStyle = "compact";
    }
    if (name == "labelsHidden") in.labelsHidden = true;
  }
  const std::string accent = options_.widgetAccent ? accentFilter(n, in) : std::string();
  Fill f;
  const std::size_t start = out.mark();
  draw(out, n, in, f);
  wrap(n, Around(out, start), in, f);
  if (!accent.empty()) box("m" + fillClasses(f), accent, Around(out, start));
  if (fill) *fill = f;
}

namespace {

// The group a view's own marks put it in; otherwise it stays in its parent's.
AccentGroup ownAccentGroup(const Node& n, AccentGroup group) {
  for (const auto& m : n.modifiers) {
    if (m.name == "widgetAccentable")
      group = m.args.as<args::Flag>().on ? AccentGroup::accent : AccentGroup::monochrome;
    else if (m.name == "widgetAccentedRenderingMode") {
      const std::string& mode = m.args.as<args::Name>().value;
      group = mode == "fullColor"                                   ? AccentGroup::fullColor
              : mode == "accented" || mode == "accentedDesaturated" ? AccentGroup::accent
                                                                    : AccentGroup::monochrome;
    }
  }
  return group;
}

bool allInGroup(const Node& n, AccentGroup group) {
  auto same = [&](const Node& c) {
    return ownAccentGroup(c, group) == group && allInGroup(c, group);
  };
  return std::all_of(n.children.begin(), n.children.end(), same) &&
         std::all_of(n.attachments.begin(), n.attachments.end(), same);
}

std::string accentFilterId(const HtmlOptions& o, AccentGroup group) {
  if (group == AccentGroup::accent) return "murvi-accent-" + fnv(cssColor(Json(*o.widgetAccent)));
  return std::string("murvi-monochrome-") + toString(o.scheme);
}

}  // namespace

std::string Writer::accentFilter(const Node& n, Inherited& in) const {
  if (in.accentDrawn) return "";
  in.accentGroup = ownAccentGroup(n, in.accentGroup);
  if (!allInGroup(n, in.accentGroup)) return "";
  in.accentDrawn = true;
  if (in.accentGroup == AccentGroup::fullColor) return "";
  return "filter:url(#" + accentFilterId(options_, in.accentGroup) + ");";
}

std::string Writer::accentFilters() const {
  // The accent group is the accent colour wherever the view is opaque; the rest is the
  // appearance's primary colour, as strong as the view is light on a dark widget and as it is
  // dark on a light one.
  const bool dark = options_.scheme == ColorScheme::dark;
  const std::string monochrome = dark ? "0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0.2126 0.7152 0.0722 0 0"
                                      : "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -0.2126 -0.7152 -0.0722 0 1";
  return "<svg class=\"accent-filters\" width=\"0\" height=\"0\" style=\"position:absolute\" "
         "aria-hidden=\"true\"><filter id=\"" +
         accentFilterId(options_, AccentGroup::accent) +
         "\" color-interpolation-filters=\"sRGB\"><feFlood flood-color=\"" +
         escapeHtml(cssColor(Json(*options_.widgetAccent))) +
         "\"/><feComposite in2=\"SourceAlpha\" operator=\"in\"/></filter><filter id=\"" +
         accentFilterId(options_, AccentGroup::monochrome) +
         "\" color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" values=\"" +
         monochrome + "\"/><feComposite in2=\"SourceGraphic\" operator=\"in\"/></filter></svg>";
}

std::string Writer::attachment(const Node& n, int index, const Inherited& in) {
  std::string out;
  for (const auto& a : n.attachments)
    if (a.modifierIndex == index) out += node(a, outsideStacks(in));
  return out;
}

// One allocation per box: every view's HTML passes through a few of these.
std::string Writer::box(std::string_view cls, std::string_view style, std::string_view inner,
                        std::string_view attrs) {
  constexpr std::string_view open = "<div class=\"", styleOpen = "\" style=\"", close = "</div>";
  std::string out;
  out.reserve(open.size() + cls.size() + styleOpen.size() + style.size() + 2 + attrs.size() +
              inner.size() + close.size());
  out += open;
  out += cls;
  if (!style.empty()) {
    out += styleOpen;
    out += style;
  }
  out += '"';
  out += attrs;
  out += '>';
  out += inner;
  out += close;
  return out;
}

Around Writer::box(std::string_view cls, std::string_view style, Around inner,
                   std::string_view attrs) {
  if (style.empty())
    inner.before({"<div class=\"", cls, "\"", attrs, ">"});
  else
    inner.before({"<div class=\"", cls, "\" style=\"", style, "\"", attrs, ">"});
  inner.after("</div>");
  return inner;
}

Around operator+(std::string_view text, Around around) {
  around.before({text});
  return around;
}

Around operator+(Around around, std::string_view text) {
  around.after(text);
  return around;
}

std::string Writer::transformOrigin(const UnitPoint& anchor) {
  return "transform-origin:" + pct(anchor.x) + " " + pct(anchor.y) + ";";
}

void Writer::wrap(const Node& n, Around html, const Inherited& in, Fill& fill) {
  auto m_ = [&](const std::string& cls) { return cls + fillClasses(fill); };
  for (std::size_t i = 0; i < n.modifiers.size(); ++i) {
    const Modifier& m = n.modifiers[i];
    const ModifierArguments& a = m.args;
    const std::string_view name = m.name;
    if (name == "searchable") {
      std::string field;
      for (const auto& a : n.attachments)
        if (a.modifierIndex == static_cast<int>(i)) field += node(a, outsideStacks(in));
      html = "<div class=\"v searchable" + fillClasses(fill) + "\">" + field + html + "</div>";
    } else if (name == "padding") {
      const auto& padding = a.as<args::EdgeLength>();
      std::string css;
      const std::string length = px(padding.length);
      for (const char* e : edgeNames(padding.edges))
        css += std::string("padding-") +
               (e[0] == 'l'                  ? "left"
                : e[0] == 't' && e[1] == 'r' ? "right"
                                             : e) +
               ":" + length + ";";
      html = box(m_("m"), css, html);
    } else if (name == "frame") {
      // A fixed length ends the flexibility along its axis; an unbounded maximum starts it.
      const auto& f = a.as<args::Frame>();
      std::string css = boxAlign(toString(f.alignment));
      auto axis = [&](const std::optional<double>& fixed, const std::optional<double>& min,
                      const std::optional<double>& ideal, const std::optional<double>& max,
                      const char* prop, bool& flexible) {
        if (fixed) {
          flexible = false;
          css += std::string(prop) + ":" + px(*fixed) + ";";
        } else if (ideal && std::isfinite(*ideal)) {
          // The size it asks for, which a row or column may then shrink down to the minimum.
          css += std::string(prop) + ":" + px(*ideal) + ";";
        }
        if (min && std::isfinite(*min)) css += std::string("min-") + prop + ":" + px(*min) + ";";
        if (max) {
          if (std::isinf(*max))
            flexible = true;
          else
            css += std::string("max-") + prop + ":" + px(*max) + ";";
        }
      };
      axis(f.width, f.minWidth, f.idealWidth, f.maxWidth, "width", fill.x);
      axis(f.height, f.minHeight, f.idealHeight, f.maxHeight, "height", fill.y);
      if (f.width || f.height) css += "flex-shrink:0;";
      html = box(m_("m frame"), css, html);
    } else if (name == "fixedSize") {
      const auto [horizontal, vertical] = a.as<args::Axes>();
      if (horizontal) fill.x = false;
      if (vertical) fill.y = false;
      html = box(m_("m"), "flex-shrink:0;" + std::string(horizontal ? "white-space:nowrap;" : ""),
                 html);
    } else if (name == "position") {
      // The view's centre goes to the point; the view itself takes all the space offered.
      fill = kFillBoth;
      const auto& at = a.as<args::Point>();
      html =
          box(m_("m pos"), "", box("pos-at", "left:" + px(at.x) + ";top:" + px(at.y) + ";", html));
    } else if (name == "font")
      html = box("s", fontCss(a.as<Font>()), html);
    else if (name == "fontWeight") {
      const std::string w = weightCss(a.as<args::Name>().value);
      html = box("s", "--fw:" + w + ";font-weight:" + w + ";", html);
    } else if (name == "fontDesign")
      html = box("s", designCss(a.as<args::Name>().value), html);
    else if (name == "bold")
      html = box("s", a.as<args::Flag>().on ? "--fw:700;font-weight:700;" : "", html);
    else if (name == "italic")
      html = box("s", a.as<args::Flag>().on ? "font-style:italic;" : "", html);
    else if (name == "monospacedDigit")
      html = box("s", "font-variant-numeric:tabular-nums;", html);
    else if (name == "underline" && a.as<args::Underline>().on)
      html = box("s", "text-decoration:underline;", html);
    else if (name == "strikethrough" && a.as<args::Flag>().on)
      html = box("s", "text-decoration:line-through;", html);
    else if (name == "kerning")
      html = box("s", "letter-spacing:" + px(a.as<args::Number>().value) + ";", html);
    else if (name == "textCase" && a.as<args::OptionalName>().value)
      html = box("s",
                 *a.as<args::OptionalName>().value == "uppercase" ? "text-transform:uppercase;"
                                                                  : "text-transform:lowercase;",
                 html);
    else if (name == "foregroundStyle") {
      const Json& st = a.as<args::Style>().style;
      html = st.contains("color")
                 ? box("s", "color:" + cssColor(st["color"]) + ";", html)
                 : box(m_("m gradient-text"),
                       "background:" + cssPaint(st) +
                           ";-webkit-background-clip:text;background-clip:text;color:transparent;",
                       html);
    } else if (name == "tint") {  // --tinted: only an explicit tint colours a spinner
      const std::string color = cssColor(Json(a.as<args::Tint>().color));
      html =
          box("s", "--tint:" + color + ";--tinted:" + color + ";accent-color:" + color + ";", html);
    } else if (name == "lineLimit" && a.as<args::LineLimit>().lines) {
      // One line never wraps: what does not fit ends in an ellipsis, cut anywhere in a word.
      const int lines = *a.as<args::LineLimit>().lines;
      html = box(m_(lines == 1 ? "m clamp one-line" : "m clamp"),
                 "-webkit-line-clamp:" + std::to_string(lines) + ";", html);
    } else if (name == "lineSpacing")
      // Points added between the lines, each text measuring its line from its own font.
      html = box("s lsp", "--lsp:" + px(a.as<args::Number>().value) + ";", html);
    else if (name == "scrollDismissesKeyboard" && a.as<args::Name>().value != "never")
      // The page takes the focus off a field inside when a scroll area in here is scrolled.
      html =
          box("s", "", html,
              " data-scroll-dismisses-keyboard=\"" + escapeHtml(a.as<args::Name>().value) + "\"");
    else if (name == "privacySensitive" && a.as<args::Flag>().on)
      // Drawn as placeholders where the window is redacted (the app switcher's snapshot, a
      // frame drawn while the app is not active).
      html = box("s privacy-sensitive", "", html);
    else if (name == "multilineTextAlignment") {
      const std::string& alignment = a.as<args::Name>().value;
      html = box("s",
                 "text-align:" +
                     std::string(alignment == "leading"    ? "left"
                                 : alignment == "trailing" ? "right"
                                                           : "center") +
                     ";",
                 html);
    } else if (name == "minimumScaleFactor")
      html = box("s", "", html, " data-minimum-scale=\"" + num(a.as<args::Number>().value) + "\"");
    else if (name == "layoutPriority") {
      // A view of lower priority gives way first; one of higher priority keeps its size until
      // the others have given all they can.
      const double priority = a.as<args::Number>().value;
      html = box(m_("m"),
                 priority < 0   ? "flex-shrink:4;"
                 : priority > 0 ? "flex-shrink:0.01;"
                                : "",
                 html, " data-layout-priority=\"" + num(priority) + "\"");
    } else if (name == "background") {
      const auto& b = a.as<args::Background>();
      // An accented widget's backdrop is the system's own.
      if (options_.widgetAccent && !m.content.empty() && n.modifier("containerBackground"))
        continue;
      if (!m.content.empty())
        html = box(m_("z"), "",
                   box("layer", boxAlign(toString(b.alignment)), attachment(n, int(i), in)) +
                       box("layer", "", html));
      else {
        std::string css = b.shape.is_null() ? "" : radiusCss(b.shape);
        const bool material = isMaterial(b.style);
        css += material ? materialCss(b.style) : "background:" + cssPaint(b.style) + ";";
        html = box(m_("m"), css, html,
                   material ? " data-material=\"" + b.style.value("material", "") + "\"" : "");
      }
    } else if (name == "overlay")
      html = box(
          m_("z"), "",
          box("layer", "", html) + box("layer", boxAlign(toString(a.as<args::Aligned>().alignment)),
                                       attachment(n, int(i), in)));
    else if (name == "safeAreaInset") {
      std::string inset = box("safe-inset", "", attachment(n, int(i), in));
      html = box(m_("m safe-area"), "",
                 a.as<args::SafeAreaInset>().edge == Edge::top ? inset + html : html + inset);
    } else if (name == "clipShape")
      html = box(m_("m"), "overflow:hidden;" + radiusCss(a.as<args::Shape>().shape), html);
    else if (name == "cornerRadius")
      html = box(m_("m"), "overflow:hidden;border-radius:" + px(a.as<args::Number>().value) + ";",
                 html);
    else if (name == "glassEffect") {
      const auto& glass = a.as<args::Glass>();
      std::string tint = glass.tint ? "background:color-mix(in srgb, " +
                                          cssColor(Json(*glass.tint)) + " 35%, var(--glass));"
                                    : "background:var(--glass);";
      html = box(m_("m glass"), radiusCss(glass.shape) + tint, html, " data-material=\"glass\"");
    } else if (name == "shadow") {
      // A filter on a box makes it the backdrop of every material inside, which then blurs
      // nothing; a shape's own shadow needs no filter: it is a box shadow in its outline.
      const auto& shadow = a.as<args::Shadow>();
      const std::string cast = px(shadow.x) + " " + px(shadow.y) + " " + px(shadow.radius) + " " +
                               cssColor(Json(shadow.color));
      const std::string outline = n.kind == "Shape" ? n.props.value("shape", "") : "";
      if (!outline.empty() && outline != "path" && !n.modifier("trim"))
        html = box(m_("m"), radiusCss(n.props) + "box-shadow:" + cast + ";", html);
      else
        html = box(m_("m"), "filter:drop-shadow(" + cast + ");", html);
    }
    // Effects at their identity draw nothing: in CSS they would still make the box a stacking
    // context, which would keep the materials inside from blurring what lies behind it.
    else if (name == "opacity") {
      const double opacity = a.as<args::Number>().value;
      html = box(m_("m"), opacity == 1 ? "" : "opacity:" + num(opacity) + ";", html);
    } else if (name == "scaleEffect") {
      const auto& s = a.as<args::Scale>();
      html = box(m_("m"),
                 s.x == 1 && s.y == 1 ? ""
                                      : "transform:scale(" + num(s.x) + "," + num(s.y) + ");" +
                                            transformOrigin(s.anchor),
                 html);
    } else if (name == "rotationEffect") {
      const auto& r = a.as<args::Rotation>();
      html = box(m_("m"),
                 r.degrees == 0
                     ? ""
                     : "transform:rotate(" + num(r.degrees) + "deg);" + transformOrigin(r.anchor),
                 html);
    } else if (name == "offset") {
      const auto& o = a.as<args::Point>();
      html =
          box(m_("m"),
              o.x == 0 && o.y == 0 ? "" : "transform:translate(" + px(o.x) + "," + px(o.y) + ");",
              html);
    } else if (name == "blur")
      html = box(m_("m"), "filter:blur(" + px(a.as<args::Number>().value) + ");", html);
    else if (name == "brightness")
      html = box(m_("m"), "filter:brightness(" + num(1 + a.as<args::Number>().value) + ");", html);
    else if (name == "saturation")
      html = box(m_("m"), "filter:saturate(" + num(a.as<args::Number>().value) + ");", html);
    else if (name == "grayscale")
      html = box(m_("m"), "filter:grayscale(" + num(a.as<args::Number>().value) + ");", html);
    else if (name == "blendMode") {
      const std::string& mode = a.as<args::Name>().value;
      html = box(m_("m"),
                 "mix-blend-mode:" +
                     std::string(mode == "plusLighter" ? "plus-lighter"
                                 : mode == "softLight" ? "soft-light"
                                                       : mode) +
                     ";",
                 html);
    } else if (name == "zIndex")  // CSS orders layers by whole numbers; the platform by any number
      html = box(
          m_("m"),
          "position:relative;z-index:" + num(std::round(a.as<args::Number>().value * 1000)) + ";",
          html);
    else if (name == "mask")
      html = box(m_("m"), maskCss(n, int(i)), html, " data-mask=\"true\"");
    else if (name == "hidden" && a.as<args::Flag>().on)
      html = box(m_("m"), "visibility:hidden;", html);
    else if (name == "accessibilityLabel")
      html = box("s", "", html, " aria-label=\"" + escapeHtml(a.as<args::Name>().value) + "\"");
    else if (name == "accessibilityHidden" && a.as<args::Flag>().on)
      html = box("s", "", html, " aria-hidden=\"true\"");
    else if (name == "accessibilityIdentifier")
      html =
          box("s", "", html, " data-identifier=\"" + escapeHtml(a.as<args::Name>().value) + "\"");
    else if (name == "sensoryFeedback")
      html = box("s", "", html,
                 " data-haptic=\"" + escapeHtml(a.as<args::Feedback>().feedback) + "\"");
    else if (name == "animation" && a.as<args::Animated>().animation.is_object())
      html = box("s", "", html,
                 " data-animation=\"" +
                     escapeHtml(a.as<args::Animated>().animation.value("curve", "")) + "\"");
    else if (name == "transition" || name == "contentTransition") {
      const Json& t = a.as<args::Value>().value;
      html = box("s", "", html,
                 std::string(name == "transition" ? " data-transition=\""
                                                  : " data-content-transition=\"") +
                     escapeHtml(t.is_object() ? t.value("kind", "") : "") + "\"");
    } else if (name == "disabled" && a.as<args::Flag>().on)
      html = box("s disabled", "", html);
    else if (name == "allowsHitTesting" && !a.as<args::Flag>().on)
      html = box("s", "pointer-events:none;", html);
    else if (name == "aspectRatio" && a.as<args::AspectRatio>().ratio) {
      // The box takes the width it is offered and its height follows from the ratio; fitting
      // also keeps it inside the height offered, filling lets it reach past.
      const auto& r = a.as<args::AspectRatio>();
      fill = {fill.x || fill.y, false};
      html = box(m_("m aspect"),
                 "aspect-ratio:" + num(*r.ratio) + ";" +
                     (r.contentMode == ContentMode::fit ? "max-height:100%;" : "overflow:visible;"),
                 html, " data-aspect-ratio=\"" + num(*r.ratio) + "\"");
    } else if (name == "swipeActions" || name == "contextMenu")
      html = box(m_("m with-actions"), "",
                 html + box(name == "swipeActions" ? "swipe-actions" : "context-menu", "",
                            attachment(n, int(i), in)));
    else if (name == "gesture" && a.as<args::Drag>().kind == "drag" && n.hasAction("dragEnded"))
      // The page sends the pointer's place in this box as the drag's location; a plain
      // click without one lands in the middle of the view.
      html = box(m_("m drag"), "", html,
                 " data-node=\"" + escapeHtml(n.id) +
                     "\" data-action=\"dragEnded\" data-gesture=\"drag\" data-minimum-distance=\"" +
                     num(a.as<args::Drag>().minimumDistance) + "\"");
    else if (name == "listRowBackground")
      html = box(m_("z"), "", box("layer", "", attachment(n, int(i), in)) + box("layer", "", html));
  }
  if (n.hasAction("tap") && n.kind != "Button" && n.kind != "Link" && n.kind != "ShareLink" &&
      n.kind != "NavigationLink")
    html = box(m_("tappable"), "", html,
               " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"tap\"");
  if (n.hasAction("refresh"))
    html =
        box(m_("m"), "", html, " data-node=\"" + escapeHtml(n.id) + "\" data-refreshable=\"true\"");
}

}  // namespace platform::ui::html
