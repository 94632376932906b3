// What modifiers draw: each wraps what is inside it, innermost first. The drawings are the
// ones the modifier table's entries carry (modifier_drawing.h).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

#include "platform/ui/chart.h"
#include "platform/ui/html_writer.h"
#include "platform/ui/modifier_table.h"
#include "platform/ui/symbol_map.h"

namespace platform::ui::html {

std::string Writer::node(const Node& n, const Inherited& in, Fill* fill) {
  HtmlBuffer out;
  node(out, n, in, fill);
  return out.take();
}

namespace {
// A node's HTML larger than this is drawn again rather than kept: such nodes are the few near
// the window's root, which nearly every change draws again anyway, and keeping them would copy
// the whole screen once for each of them.
constexpr std::size_t kMaxKeptNodeHtml = 8 * 1024;
// Past this many large nodes noted, the notes start again (nodes come and go with screens).
constexpr std::size_t kMaxLargeNodes = 4096;
}  // namespace

void Writer::node(HtmlBuffer& out, const Node& n, const Inherited& in, Fill* fill) {
  if (!cache_) {
    drawNode(out, n, in, fill);
    return;
  }
  if (auto kept = cache_->byNode.find(n.id);
      kept != cache_->byNode.end() && kept->second.in == in) {
    out.append(kept->second.html);
    if (fill) *fill = kept->second.fill;
    return;
  }
  ++cache_->drawn;
  if (cache_->large.count(n.id)) {
    drawNode(out, n, in, fill);
    return;
  }
  // Drawn apart, to be kept.
  HtmlBuffer own;
  Fill f;
  drawNode(own, n, in, &f);
  std::string drawn = own.take();
  out.append(drawn);
  if (fill) *fill = f;
  if (drawn.size() <= kMaxKeptNodeHtml) {
    cache_->byNode.insert_or_assign(n.id, HtmlRenderCache::Entries::Entry{in, std::move(drawn), f});
    return;
  }
  cache_->byNode.erase(n.id);
  if (cache_->large.size() >= kMaxLargeNodes) cache_->large.clear();
  cache_->large.insert(n.id);
}

void Writer::drawNode(HtmlBuffer& out, const Node& n, const Inherited& inherited, Fill* fill) {
  // The styles from above, copied only for a node that changes them for what it holds.
  std::optional<Inherited> own;
  auto set = [&]() -> Inherited& {
    if (!own) own = inherited;
    return *own;
  };
  for (const auto& m : n.modifiers) {
    const std::string_view name = m.name;
    if (name == "buttonStyle") set().buttonStyle = m.args.as<args::ButtonStyle>().style;
    if (name == "buttonBorderShape") set().buttonBorderShape = m.args.as<args::Name>().value;
    if (name == "pickerStyle") set().pickerStyle = m.args.as<args::Name>().value;
    if (name == "progressViewStyle") set().progressStyle = m.args.as<args::Name>().value;
    if (name == "toggleStyle") set().toggleStyle = m.args.as<args::Name>().value;
    if (name == "datePickerStyle") {
      Inherited& in = set();
      in.datePickerStyle = m.args.as<args::Name>().value;
      if (in.datePickerStyle == "automatic") in.datePickerStyle = "compact";
    }
    if (name == "labelsHidden") set().labelsHidden = true;
  }
  const std::string accent = options_.widgetAccent ? accentFilter(n, set()) : std::string();
  const Inherited& in = own ? *own : inherited;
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
  HtmlBuffer out;
  attachment(out, n, index, in);
  return out.take();
}

void Writer::attachment(HtmlBuffer& out, const Node& n, int index, const Inherited& in) {
  const Inherited outside = outsideStacks(in);
  for (const auto& a : n.attachments)
    if (a.modifierIndex == index) node(out, a, outside);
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
  for (std::size_t i = 0; i < n.modifiers.size(); ++i) {
    const ModifierDeclaration* declaration = findModifierDeclaration(n.modifiers[i].name);
    if (!declaration || !declaration->draw) continue;
    ModifierSite site(*this, n, i, html, in, fill);
    declaration->draw(site);
  }
  if (n.actions.empty()) return;
  if (n.hasAction("tap") && !viewKind(n.kind).takesTap)
    html = box("tappable" + fillClasses(fill), "", html,
               " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"tap\"");
  if (n.hasAction("refresh"))
    html = box("m" + fillClasses(fill), "", html,
               " data-node=\"" + escapeHtml(n.id) + "\" data-refreshable=\"true\"");
}

ModifierSite::ModifierSite(Writer& writer, const Node& node, std::size_t index, Around& html,
                           const Inherited& in, Fill& fill)
    : node(node),
      modifier(node.modifiers[index]),
      args(modifier.args),
      index(static_cast<int>(index)),
      html(html),
      in(in),
      fill(fill),
      writer_(writer) {}

const HtmlOptions& ModifierSite::options() const { return writer_.options_; }

std::string ModifierSite::classes(std::string_view cls) const {
  return std::string(cls) + fillClasses(fill);
}

void ModifierSite::wrap(std::string_view cls, std::string_view style, std::string_view attrs) {
  html = Writer::box(cls, style, html, attrs);
}

std::string ModifierSite::attachment() const { return writer_.attachment(node, index, in); }

void ModifierSite::attachmentInto(HtmlBuffer& out) const {
  writer_.attachment(out, node, index, in);
}

std::string ModifierSite::maskCss() const { return writer_.maskCss(node, index); }

namespace {

// A recorded change this modifier plays (motion.h), or nullptr.
const Json* motionOf(const ModifierSite& s) {
  const PropValue* all = s.node.props.find("motion");
  if (!all || !all->isNested()) return nullptr;
  const Json& motion = all->nested();
  auto it = motion.find(std::to_string(s.index));
  return it == motion.end() ? nullptr : &*it;
}

// A spring's progress after `t` seconds, from 0 towards 1: damped below a damping fraction of 1,
// critically damped from it on.
double springAt(double t, double response, double damping) {
  const double w0 = 2 * M_PI / std::max(response, 0.01);
  if (damping < 1) {
    const double wd = w0 * std::sqrt(1 - damping * damping);
    return 1 -
           std::exp(-damping * w0 * t) * (std::cos(wd * t) + damping * w0 / wd * std::sin(wd * t));
  }
  return 1 - std::exp(-w0 * t) * (1 + w0 * t);
}

// A cubic Bézier timing curve's progress at the fraction `x` of its time.
double bezierAt(double x, double x1, double y1, double x2, double y2) {
  auto at = [](double t, double a, double b) {
    return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
  };
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 40; ++i) {
    t = (lo + hi) / 2;
    (at(t, x1, x2) < x ? lo : hi) = t;
  }
  return at(t, y1, y2);
}

// How a recorded animation plays in CSS: its length, its curve (a spring, or a delay before
// every repetition, as sampled points of a linear() curve), its delay and its repetitions.
std::string animationTiming(const Json& a) {
  const std::string curve = a.value("curve", "easeInOut");
  const double speed = a.value("speed", 1.0) > 0 ? a.value("speed", 1.0) : 1.0;
  double duration = a.value("duration", 0.35);
  double delay = a.value("delay", 0.0);
  std::function<double(double)> progress;  // over the fraction of the duration
  std::string easing;
  auto spring = [&](double response, double damping) {
    // Played until it has settled within a thousandth of its distance.
    const double w0 = 2 * M_PI / std::max(response, 0.01);
    duration = std::min(std::log(1000.0) / (std::min(std::max(damping, 0.05), 1.0) * w0), 10.0);
    progress = [response, damping, d = duration](double x) {
      return x >= 1 ? 1.0 : springAt(x * d, response, damping);
    };
  };
  if (curve == "spring")
    spring(a.value("response", 0.5), a.value("dampingFraction", 0.825));
  else if (curve == "smooth")
    spring(duration, 1.0);
  else if (curve == "bouncy")
    spring(duration, 1 - (0.3 + a.value("extraBounce", 0.0)));
  else if (curve == "linear")
    easing = "linear", progress = [](double x) { return x; };
  else {
    const double x1 = curve == "easeOut" ? 0 : 0.42, x2 = curve == "easeIn" ? 1 : 0.58;
    easing = "cubic-bezier(" + num(x1) + ",0," + num(x2) + ",1)";
    progress = [x1, x2](double x) { return bezierAt(x, x1, 0, x2, 1); };
  }
  const Json repeat = a.value("repeat", Json());
  const bool delayedEach = repeat.is_object() && repeat.value("delaysEachRepetition", false);
  double hold = 0;  // the part of each run spent waiting
  if (delayedEach && delay > 0) {
    hold = delay / (delay + duration);
    duration += delay;
    delay = 0;
  }
  if (easing.empty() || hold > 0) {
    easing = "linear(0";
    if (hold > 0) easing += ", 0 " + pct(hold);
    constexpr int kSamples = 32;
    for (int i = 1; i <= kSamples; ++i) {
      const double x = double(i) / kSamples;
      easing +=
          ", " + num(std::round(progress(x) * 1000) / 1000) + " " + pct(hold + x * (1 - hold));
    }
    easing += ")";
  }
  std::string iterations = "1";
  bool alternate = false;
  if (repeat.is_object()) {
    iterations =
        repeat.value("forever", false) ? "infinite" : std::to_string(repeat.value("count", 1));
    alternate = repeat.value("autoreverses", true);
  }
  return num(duration / speed) + "s " + easing + " " + num(delay / speed) + "s " + iterations +
         (alternate ? " alternate" : " normal") + " both";
}

// The CSS that plays a recorded change: each of `keyframes` (named in the stylesheet, a pair
// for each so that a new run starts it again) from the values `from` sets.
std::string motionCss(const Json& motion, std::initializer_list<const char*> keyframes,
                      const std::string& from) {
  const std::string timing = animationTiming(motion.value("animation", Json::object()));
  const std::string run = std::to_string(motion.value("run", 1) % 2);
  std::string css = from + "animation:";
  bool first = true;
  for (const char* k : keyframes) {
    css += std::string(first ? "" : ",") + "murvi-" + k + run + " " + timing;
    first = false;
  }
  return css + ";";
}

}  // namespace

// Each drawing below wraps what is drawn inside its modifier; one that finds nothing to draw
// (a flag that is off, an effect at its identity where noted) leaves it as it is.
namespace drawings {

void accessibilityIdentifier(ModifierSite& s) {
  s.wrap("s", "", " data-identifier=\"" + escapeHtml(s.args.as<args::Name>().value) + "\"");
}

void padding(ModifierSite& s) {
  const auto& padding = s.args.as<args::EdgeLength>();
  const std::string length = px(padding.length);
  std::string css;
  css.reserve(4 * (length.size() + 16));
  // The page's sides for the view's edges, in the order the edges are named.
  for (const auto& [edge, side] :
       {std::pair{Edge::top, "top"}, std::pair{Edge::leading, "left"},
        std::pair{Edge::bottom, "bottom"}, std::pair{Edge::trailing, "right"}}) {
    if (!contains(padding.edges, edge)) continue;
    css += "padding-";
    css += side;
    css += ':';
    css += length;
    css += ';';
  }
  s.wrap(s.classes("m"), css);
}

void frame(ModifierSite& s) {
  // A fixed length ends the flexibility along its axis; an unbounded maximum starts it.
  const auto& f = s.args.as<args::Frame>();
  std::string css = boxAlign(toString(f.alignment));
  // `acrossFits`: a size it asks for (its ideal) stops at its container's, down to its minimum.
  // Along a row or a column the flex layout shrinks it; across one (a button's label, a
  // column's child) only this does, where the size alone would overflow the container. Widths
  // only: a percentage of a height the content decides resolves to nothing.
  auto axis = [&](const std::optional<double>& fixed, const std::optional<double>& min,
                  const std::optional<double>& ideal, const std::optional<double>& max,
                  const char* prop, bool acrossFits, bool& flexible) {
    const bool asks = !fixed && ideal && std::isfinite(*ideal);
    if (fixed) {
      flexible = false;
      css += std::string(prop) + ":" + px(*fixed) + ";";
    } else if (asks) {
      css += std::string(prop) + ":" + px(*ideal) + ";";
    }
    if (min && std::isfinite(*min)) css += std::string("min-") + prop + ":" + px(*min) + ";";
    if (max && std::isinf(*max)) flexible = true;
    std::string limit = max && std::isfinite(*max) ? px(*max) : "";
    if (acrossFits && asks && (!min || *min < *ideal))
      limit = limit.empty() ? "100%" : "min(" + limit + ",100%)";
    if (!limit.empty()) css += std::string("max-") + prop + ":" + limit + ";";
  };
  axis(f.width, f.minWidth, f.idealWidth, f.maxWidth, "width", true, s.fill.x);
  axis(f.height, f.minHeight, f.idealHeight, f.maxHeight, "height", false, s.fill.y);
  if (f.width || f.height) css += "flex-shrink:0;";
  if (const Json* motion = motionOf(s)) {
    const Json& from = (*motion)["from"];
    if (from.contains("width") && from.contains("height"))
      css += motionCss(*motion, {"w", "h"},
                       "--from-width:" + px(from["width"].get<double>()) +
                           ";--from-height:" + px(from["height"].get<double>()) + ";");
    else if (from.contains("width"))
      css += motionCss(*motion, {"w"}, "--from-width:" + px(from["width"].get<double>()) + ";");
    else if (from.contains("height"))
      css += motionCss(*motion, {"h"}, "--from-height:" + px(from["height"].get<double>()) + ";");
    s.wrap(s.classes("m frame mo"), css);
    return;
  }
  s.wrap(s.classes("m frame"), css);
}

void fixedSize(ModifierSite& s) {
  const auto [horizontal, vertical] = s.args.as<args::Axes>();
  if (horizontal) s.fill.x = false;
  if (vertical) s.fill.y = false;
  s.wrap(s.classes("m"), "flex-shrink:0;" + std::string(horizontal ? "white-space:nowrap;" : ""));
}

static std::string textAlignCss(const std::string& alignment) {
  return "text-align:" +
         std::string(alignment == "leading"    ? "left"
                     : alignment == "trailing" ? "right"
                                               : "center") +
         ";";
}

void lineLimit(ModifierSite& s) {
  if (!s.args.as<args::LineLimit>().lines) return;
  // One line never wraps: what does not fit ends in an ellipsis, cut anywhere in a word.
  const int lines = *s.args.as<args::LineLimit>().lines;
  // The clamp's box lays out the lines, so the text's alignment is its own: set inside it, on
  // a box that only carries styles, it would align nothing.
  std::string align;
  if (const Modifier* m = s.node.modifier("multilineTextAlignment"))
    align = textAlignCss(m->args.as<args::Name>().value);
  // Lines set to the trailing edge or centred keep room past their edge for the ellipsis of a
  // cut last line (the stylesheet's "hang"): the browser aligns that line before it adds the
  // ellipsis, which would otherwise fall outside the box, unseen.
  const bool hangs = lines > 1 && !align.empty() && align != textAlignCss("leading");
  s.wrap(s.classes(lines == 1 ? "m clamp one-line"
                   : hangs    ? "m clamp hang"
                              : "m clamp"),
         "-webkit-line-clamp:" + std::to_string(lines) + ";" + align);
}

void lineSpacing(ModifierSite& s) {
  // Points added between the lines, each text measuring its line from its own font.
  s.wrap("s lsp", "--lsp:" + px(s.args.as<args::Number>().value) + ";");
}

void minimumScaleFactor(ModifierSite& s) {
  s.wrap("s", "", " data-minimum-scale=\"" + num(s.args.as<args::Number>().value) + "\"");
}

void multilineTextAlignment(ModifierSite& s) {
  s.wrap("s", textAlignCss(s.args.as<args::Name>().value));
}

void layoutPriority(ModifierSite& s) {
  // A view of lower priority gives way first. One of higher priority starts from its ideal
  // size, flexible or not, and keeps it until the others have given all they can; then it
  // gives way too, down to nothing (a text to its ellipsis), so that it never pushes its
  // stack past the space offered. The order is in the shrink factors, a thousand times apart
  // (--fs is the factor of the views of priority 0 beside it, the stylesheet's). A factor
  // below 1 would not do: once the others have given all they can, CSS takes from the views
  // left only that fraction of what is still missing, and the stack overflows by the rest.
  const double priority = s.args.as<args::Number>().value;
  s.wrap(s.classes("m"),
         priority < 0   ? "flex-shrink:calc(1000 * var(--fs,1));"
         : priority > 0 ? "--gx:1;flex-basis:auto;flex-shrink:1;min-width:0;"
                        : "",
         " data-layout-priority=\"" + num(priority) + "\"");
}

void zIndex(ModifierSite& s) {
  // CSS orders layers by whole numbers; the platform by any number.
  s.wrap(s.classes("m"), "position:relative;z-index:" +
                             num(std::round(s.args.as<args::Number>().value * 1000)) + ";");
}

void offset(ModifierSite& s) {
  const auto& o = s.args.as<args::Point>();
  const std::string moved = "transform:translate(" + px(o.x) + "," + px(o.y) + ");";
  if (const Json* motion = motionOf(s)) {
    const Json& from = (*motion)["from"]["offset"];
    s.wrap(s.classes("m mo"),
           moved + motionCss(*motion, {"t"},
                             "--from-transform:translate(" + px(from[0].get<double>()) + "," +
                                 px(from[1].get<double>()) + ");"));
    return;
  }
  s.wrap(s.classes("m"), o.x == 0 && o.y == 0 ? "" : moved);
}

void position(ModifierSite& s) {
  // The view's centre goes to the point; the view itself takes all the space offered.
  s.fill = kFillBoth;
  const auto& at = s.args.as<args::Point>();
  std::string css = "left:" + px(at.x) + ";top:" + px(at.y) + ";";
  std::string cls = "pos-at";
  if (const Json* motion = motionOf(s)) {
    const Json& from = (*motion)["from"]["position"];
    css += motionCss(*motion, {"p"},
                     "--from-left:" + px(from[0].get<double>()) +
                         ";--from-top:" + px(from[1].get<double>()) + ";");
    cls += " mo";
  }
  s.html = Writer::box(s.classes("m pos"), "", Writer::box(cls, css, s.html));
}

void aspectRatio(ModifierSite& s) {
  const auto& r = s.args.as<args::AspectRatio>();
  if (!r.ratio) return;
  // The box takes the width it is offered and its height follows from the ratio; fitting
  // also keeps it inside the height offered, filling lets it reach past.
  s.fill = {s.fill.x || s.fill.y, false};
  s.wrap(s.classes("m aspect"),
         "aspect-ratio:" + num(*r.ratio) + ";" +
             (r.contentMode == ContentMode::fit ? "max-height:100%;" : "overflow:visible;"),
         " data-aspect-ratio=\"" + num(*r.ratio) + "\"");
}

void safeAreaInset(ModifierSite& s) {
  std::string inset = Writer::box("safe-inset", "", s.attachment());
  s.html = Writer::box(
      s.classes("m safe-area"), "",
      s.args.as<args::SafeAreaInset>().edge == Edge::top ? inset + s.html : s.html + inset);
}

void font(ModifierSite& s) { s.wrap("s", fontCss(s.args.as<Font>())); }

void fontWeight(ModifierSite& s) {
  const std::string w = weightCss(s.args.as<args::Name>().value);
  s.wrap("s", "--fw:" + w + ";font-weight:" + w + ";");
}

void fontDesign(ModifierSite& s) { s.wrap("s", designCss(s.args.as<args::Name>().value)); }

void bold(ModifierSite& s) {
  s.wrap("s", s.args.as<args::Flag>().on ? "--fw:700;font-weight:700;" : "");
}

void italic(ModifierSite& s) {
  s.wrap("s", s.args.as<args::Flag>().on ? "font-style:italic;" : "");
}

void monospacedDigit(ModifierSite& s) { s.wrap("s", "font-variant-numeric:tabular-nums;"); }

void underline(ModifierSite& s) {
  if (s.args.as<args::Underline>().on) s.wrap("s", "text-decoration:underline;");
}

void strikethrough(ModifierSite& s) {
  if (s.args.as<args::Flag>().on) s.wrap("s", "text-decoration:line-through;");
}

void kerning(ModifierSite& s) {
  s.wrap("s", "letter-spacing:" + px(s.args.as<args::Number>().value) + ";");
}

void textCase(ModifierSite& s) {
  const auto& textCase = s.args.as<args::OptionalName>().value;
  if (!textCase) return;
  s.wrap("s", *textCase == "uppercase" ? "text-transform:uppercase;" : "text-transform:lowercase;");
}

void foregroundStyle(ModifierSite& s) {
  const Json& st = s.args.as<args::Style>().style();
  if (auto color = st.find("color"); color != st.end()) {
    std::string css = "color:";
    css += cssColor(*color);
    css += ';';
    s.wrap("s", css);
  } else {
    s.wrap(s.classes("m gradient-text"),
           "background:" + cssPaint(st) +
               ";-webkit-background-clip:text;background-clip:text;color:transparent;");
  }
}

void tint(ModifierSite& s) {
  // --tinted: only an explicit tint colours a spinner.
  const std::string color = cssColor(Json(s.args.as<args::Tint>().color));
  s.wrap("s", "--tint:" + color + ";--tinted:" + color + ";accent-color:" + color + ";");
}

void background(ModifierSite& s) {
  const auto& b = s.args.as<args::Background>();
  const bool carriesView = !s.modifier.content.empty();
  // An accented widget's backdrop is the system's own.
  if (s.options().widgetAccent && carriesView && s.node.modifier("containerBackground")) return;
  if (carriesView) {
    s.html = Writer::box(s.classes("z"), "",
                         Writer::box("layer", boxAlign(toString(b.alignment)), s.attachment()) +
                             Writer::box("layer", "", s.html));
    return;
  }
  std::string css = b.shape.is_null() ? "" : radiusCss(b.shape);
  const bool material = isMaterial(b.style);
  css += material ? materialCss(b.style) : "background:" + cssPaint(b.style) + ";";
  s.wrap(s.classes("m"), css,
         material ? " data-material=\"" + b.style.value("material", "") + "\"" : "");
}

void overlay(ModifierSite& s) {
  s.html = Writer::box(
      s.classes("z"), "",
      Writer::box("layer", "", s.html) +
          Writer::box("layer over", boxAlign(toString(s.args.as<args::Aligned>().alignment)),
                      s.attachment()));
}

void clipShape(ModifierSite& s) {
  s.wrap(s.classes("m"), "overflow:hidden;" + radiusCss(s.args.as<args::Shape>().shape));
}

void cornerRadius(ModifierSite& s) {
  s.wrap(s.classes("m"),
         "overflow:hidden;border-radius:" + px(s.args.as<args::Number>().value) + ";");
}

void shadow(ModifierSite& s) {
  // A filter on a box makes it the backdrop of every material inside, which then blurs
  // nothing; a shape's own shadow needs no filter: it is a box shadow in its outline.
  const auto& shadow = s.args.as<args::Shadow>();
  const std::string cast = px(shadow.x) + " " + px(shadow.y) + " " + px(shadow.radius) + " " +
                           cssColor(Json(shadow.color));
  const std::string outline = s.node.kind == "Shape" ? s.node.props.value("shape", "") : "";
  if (!outline.empty() && outline != "path" && !s.node.modifier("trim"))
    s.wrap(s.classes("m"), radiusCss(s.node.props) + "box-shadow:" + cast + ";");
  else
    s.wrap(s.classes("m"), "filter:drop-shadow(" + cast + ");");
}

// Effects at their identity draw nothing: in CSS they would still make the box a stacking
// context, which would keep the materials inside from blurring what lies behind it.
// A change played by the page (motion) draws its box also at the identity.
void opacity(ModifierSite& s) {
  const double opacity = s.args.as<args::Number>().value;
  if (const Json* motion = motionOf(s)) {
    s.wrap(s.classes("m mo"),
           "opacity:" + num(opacity) + ";" +
               motionCss(*motion, {"o"},
                         "--from-opacity:" + num((*motion)["from"].value("opacity", 1.0)) + ";"));
    return;
  }
  s.wrap(s.classes("m"), opacity == 1 ? "" : "opacity:" + num(opacity) + ";");
}

void scaleEffect(ModifierSite& s) {
  const auto& scale = s.args.as<args::Scale>();
  const std::string scaled = "transform:scale(" + num(scale.x) + "," + num(scale.y) + ");" +
                             Writer::transformOrigin(scale.anchor);
  if (const Json* motion = motionOf(s)) {
    // Written as a matrix: a box is found by the scale it is drawn at, not the one it left.
    const Json& from = (*motion)["from"]["scale"];
    s.wrap(s.classes("m mo"),
           scaled + motionCss(*motion, {"t"},
                              "--from-transform:matrix(" + num(from[0].get<double>()) + ",0,0," +
                                  num(from[1].get<double>()) + ",0,0);"));
    return;
  }
  s.wrap(s.classes("m"), scale.x == 1 && scale.y == 1 ? "" : scaled);
}

void rotationEffect(ModifierSite& s) {
  const auto& r = s.args.as<args::Rotation>();
  const std::string rotated =
      "transform:rotate(" + num(r.degrees) + "deg);" + Writer::transformOrigin(r.anchor);
  if (const Json* motion = motionOf(s)) {
    s.wrap(s.classes("m mo"),
           rotated + motionCss(*motion, {"t"},
                               "--from-transform:rotate(" +
                                   num((*motion)["from"].value("rotation", 0.0)) + "deg);"));
    return;
  }
  s.wrap(s.classes("m"), r.degrees == 0 ? "" : rotated);
}

void blur(ModifierSite& s) {
  s.wrap(s.classes("m"), "filter:blur(" + px(s.args.as<args::Number>().value) + ");");
}

void blendMode(ModifierSite& s) {
  const std::string& mode = s.args.as<args::Name>().value;
  s.wrap(s.classes("m"), "mix-blend-mode:" +
                             std::string(mode == "plusLighter" ? "plus-lighter"
                                         : mode == "softLight" ? "soft-light"
                                                               : mode) +
                             ";");
}

void mask(ModifierSite& s) { s.wrap(s.classes("m"), s.maskCss(), " data-mask=\"true\""); }

void brightness(ModifierSite& s) {
  s.wrap(s.classes("m"), "filter:brightness(" + num(1 + s.args.as<args::Number>().value) + ");");
}

void saturation(ModifierSite& s) {
  s.wrap(s.classes("m"), "filter:saturate(" + num(s.args.as<args::Number>().value) + ");");
}

void grayscale(ModifierSite& s) {
  s.wrap(s.classes("m"), "filter:grayscale(" + num(s.args.as<args::Number>().value) + ");");
}

void glassEffect(ModifierSite& s) {
  const auto& glass = s.args.as<args::Glass>();
  std::string tint = glass.tint ? "background:color-mix(in srgb, " + cssColor(Json(*glass.tint)) +
                                      " 35%, var(--glass));"
                                : "background:var(--glass);";
  s.wrap(s.classes("m glass"), radiusCss(glass.shape) + tint, " data-material=\"glass\"");
}

void scrollDismissesKeyboard(ModifierSite& s) {
  const std::string& mode = s.args.as<args::Name>().value;
  if (mode == "never") return;
  // The page takes the focus off a field inside when a scroll area in here is scrolled.
  s.wrap("s", "", " data-scroll-dismisses-keyboard=\"" + escapeHtml(mode) + "\"");
}

void listRowBackground(ModifierSite& s) {
  s.html = Writer::box(s.classes("z"), "",
                       Writer::box("layer", "", s.attachment()) + Writer::box("layer", "", s.html));
}

void searchable(ModifierSite& s) {
  s.html = "<div class=\"v searchable" + fillClasses(s.fill) + "\">" + s.attachment() + s.html +
           "</div>";
}

void disabled(ModifierSite& s) {
  if (s.args.as<args::Flag>().on) s.wrap("s disabled", "");
}

void hidden(ModifierSite& s) {
  if (s.args.as<args::Flag>().on) s.wrap(s.classes("m"), "visibility:hidden;");
}

void allowsHitTesting(ModifierSite& s) {
  if (!s.args.as<args::Flag>().on) s.wrap("s", "pointer-events:none;");
}

void accessibilityLabel(ModifierSite& s) {
  s.wrap("s", "", " aria-label=\"" + escapeHtml(s.args.as<args::Name>().value) + "\"");
}

void accessibilityHidden(ModifierSite& s) {
  if (s.args.as<args::Flag>().on) s.wrap("s", "", " aria-hidden=\"true\"");
}

void privacySensitive(ModifierSite& s) {
  // Drawn as placeholders where the window is redacted (the app switcher's snapshot, a frame
  // drawn while the app is not active).
  if (s.args.as<args::Flag>().on) s.wrap("s privacy-sensitive", "");
}

void gesture(ModifierSite& s) {
  const auto& drag = s.args.as<args::Drag>();
  if (drag.kind != "drag" || !s.node.hasAction("dragEnded")) return;
  // The page sends the pointer's place in this box as the drag's location; a plain click
  // without one lands in the middle of the view.
  s.wrap(s.classes("m drag"), "",
         " data-node=\"" + escapeHtml(s.node.id) +
             "\" data-action=\"dragEnded\" data-gesture=\"drag\" data-minimum-distance=\"" +
             num(drag.minimumDistance) + "\"");
}

void sensoryFeedback(ModifierSite& s) {
  s.wrap("s", "", " data-haptic=\"" + escapeHtml(s.args.as<args::Feedback>().feedback) + "\"");
}

namespace {
// The views a modifier carries, drawn after the view in a box of their own.
void withActions(ModifierSite& s, std::string_view actionsClass) {
  s.html.after({"<div class=\"", actionsClass, "\">"});
  s.attachmentInto(s.html.page());
  s.html.after("</div>");
  s.wrap(s.classes("m with-actions"), "");
}

void transitionMark(ModifierSite& s, std::string_view attribute) {
  const Json& t = s.args.as<args::Value>().value;
  s.wrap(
      "s", "",
      std::string(attribute) + "=\"" + escapeHtml(t.is_object() ? t.value("kind", "") : "") + "\"");
}
}  // namespace

void contextMenu(ModifierSite& s) { withActions(s, "context-menu"); }

void swipeActions(ModifierSite& s) { withActions(s, "swipe-actions"); }

// The animation itself is played where the changes it animates are drawn (motion); this
// names its curve for the page's tests.
void animation(ModifierSite& s) {
  const Json& animation = s.args.as<args::Animated>().animation;
  if (!animation.is_object()) return;
  s.wrap("s", "", " data-animation=\"" + escapeHtml(animation.value("curve", "")) + "\"");
}

// A view coming in by its transition (motion) starts from where the transition puts it.
void transition(ModifierSite& s) {
  if (const Json* motion = motionOf(s)) {
    const Json& from = (*motion)["from"];
    if (from.contains("opacity") && from.contains("transform"))
      s.wrap(s.classes("m mo"),
             motionCss(*motion, {"o", "t"},
                       "--from-opacity:" + num(from["opacity"].get<double>()) +
                           ";--from-transform:" + from["transform"].get<std::string>() + ";"));
    else if (from.contains("opacity"))
      s.wrap(
          s.classes("m mo"),
          motionCss(*motion, {"o"}, "--from-opacity:" + num(from["opacity"].get<double>()) + ";"));
    else if (from.contains("transform"))
      s.wrap(s.classes("m mo"),
             motionCss(*motion, {"t"},
                       "--from-transform:" + from["transform"].get<std::string>() + ";"));
  }
  transitionMark(s, " data-transition");
}

void contentTransition(ModifierSite& s) { transitionMark(s, " data-content-transition"); }

}  // namespace drawings

}  // namespace platform::ui::html
