// What views draw by their kind: text, images, stacks, lists, navigation, controls.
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

namespace {

// A lazy stack tells the page which node to report what it shows of to.
std::string lazyAttrs(const Node& n) {
  if (!n.props.contains("lazyFirst")) return "";
  return " data-lazy-node=\"" + escapeHtml(n.id) + "\"";
}

// The room of the rows a lazy stack did not build.
std::string lazyGap(const Node& n) {
  return "<div class=\"lazy-gap\" style=\"height:" + px(n.props.value("height", 0.0)) + "\"></div>";
}

// A group of sections in a list or form, or a component whose body is one: each of them is a
// section of the list, not a row. A view that draws nothing (a section left out on a
// condition) stays out of the list either way.
bool holdsSections(const Node& n) {
  if ((n.kind != "Group" && n.kind != "ForEach" && n.kind != "Component") ||
      n.props.contains("lazyFirst"))
    return false;
  bool any = false;
  for (const Node& c : n.children) {
    if (c.kind == "EmptyView") continue;
    if (c.kind != "Section" && !holdsSections(c)) return false;
    any = true;
  }
  return any;
}

// A row's box: its insets, and whether it brings its own background instead of the section's
// card (the card is made of the rows' backgrounds, so a clear one leaves none).
std::string rowOpening(const Node& row) {
  std::string cls = "row", style;
  for (const auto& m : row.modifiers) {
    if (m.name == "listRowBackground") cls = "row own-background";
    if (m.name == "listRowInsets") {
      const auto& i = m.args.as<EdgeInsets>();
      style = " style=\"padding:" + px(i.top) + " " + px(i.trailing) + " " + px(i.bottom) + " " +
              px(i.leading) + "\"";
    }
  }
  return "<div class=\"" + cls + "\"" + style + ">";
}

}  // namespace

std::string Writer::inputAttrs(const Node& n, std::string_view action) {
  std::string a;
  a.reserve(n.id.size() + action.size() + 48);
  a += " data-node=\"";
  appendEscaped(a, n.id);
  a += "\" data-action=\"";
  a += action;
  a += '"';
  if (n.disabled) a += " disabled";
  // A field whose focus the app follows: the page gives it the keyboard when the app says so,
  // and tells the app when the user moves the keyboard.
  if (n.hasAction("focus"))
    a += n.props.value("focused", false) ? " data-focused=\"true\"" : " data-focused=\"false\"";
  return a;
}

std::string Writer::children(const Node& n, const Inherited& in, Fill* fill) {
  HtmlBuffer out;
  children(out, n, in, fill);
  return out.take();
}

void Writer::children(HtmlBuffer& out, const Node& n, const Inherited& in, Fill* fill) {
  const ViewKind& kind = viewKind(n.kind);
  StackAxis axis = in.axis;
  if (kind.axis == KindAxis::vertical)
    axis = StackAxis::vertical;
  else if (kind.axis == KindAxis::horizontal)
    axis = StackAxis::horizontal;
  else if (!kind.transparent)
    axis = StackAxis::none;
  // Copied only where the axis changes: every node passes its styles down to its children.
  std::optional<Inherited> inside;
  if (axis != in.axis) {
    inside = in;
    inside->axis = axis;
  }
  const Inherited& passed = inside ? *inside : in;
  Fill all;
  for (const auto& c : n.children) {
    Fill f;
    node(out, c, passed, &f);
    all = all | f;
  }
  if (fill) *fill = all;
}

std::string Writer::rows(const Node& n, const Inherited& outer, bool editing) {
  HtmlBuffer out;
  rows(out, n, outer, editing);
  return out.take();
}

void Writer::rows(HtmlBuffer& out, const Node& n, const Inherited& outer, bool editing) {
  Inherited in = outsideStacks(outer);
  auto content = [&](const Node& c) {
    out.append("<div class=\"m row-content fx\" style=\"align-items:flex-start\">");
    node(out, c, in);
    out.append("</div>");
  };
  for (const auto& c : n.children) {
    if (c.kind == "Section" || holdsSections(c)) {
      node(out, c, in);
    } else if (c.kind == "ForEach" || c.kind == "Group") {
      // A lazy ForEach's rows lie between two marks; the page measures them to say what it shows.
      const bool lazy = c.props.contains("lazyFirst");
      if (lazy) out.append("<div class=\"lazy-mark\"" + lazyAttrs(c) + "></div>");
      std::size_t i = lazy ? c.props.value("lazyFirst", std::size_t(0)) : 0;
      const std::size_t rowCount =
          lazy ? c.props.value("count", std::size_t(0)) : c.children.size();
      for (const Node& row : c.children) {
        if (row.kind == "LazyGap") {
          out.append(lazyGap(row));
          continue;
        }
        out.append(rowOpening(row));
        if (editing && c.hasAction("delete"))
          out.append("<button class=\"row-delete\" data-node=\"" + escapeHtml(c.id) +
                     "\" data-action=\"delete\" data-value=\"[" + std::to_string(i) +
                     "]\">&#x2212;</button>");
        content(row);
        // The drag handle of a movable row, as two steps: before the previous row, after
        // the next one.
        if (editing && c.hasAction("move")) {
          const auto moveButton = [&](int to, const char* label, const char* arrow) {
            return "<button class=\"row-move\" aria-label=\"" + std::string(label) +
                   "\" data-node=\"" + escapeHtml(c.id) + "\" data-action=\"move\" data-value=\"" +
                   escapeHtml(Json{{"from", {i}}, {"to", to}}.dump()) + "\">" + arrow + "</button>";
          };
          std::string handles;
          if (i > 0) handles += moveButton(static_cast<int>(i) - 1, "Move up", "&#x25B2;");
          if (i + 1 < rowCount)
            handles += moveButton(static_cast<int>(i) + 2, "Move down", "&#x25BC;");
          out.append("<span class=\"row-move-handles\">" + handles + "</span>");
        }
        out.append("</div>");
        ++i;
      }
      if (lazy) out.append("<div class=\"lazy-end\"></div>");
    } else {
      out.append(rowOpening(c));
      content(c);
      out.append("</div>");
    }
  }
}

void Writer::text(HtmlBuffer& out, const Node& n) {
  out.append("<span class=\"t\">");
  if (!n.props.contains("runs")) {
    out.appendEscaped(n.props.string("text"));
    out.append("</span>");
    return;
  }
  for (const auto& r : n.props.nested("runs")) {
    std::string style;
    if (r.contains("font")) style += fontCss(r["font"]);
    if (r.contains("weight")) style += "font-weight:" + weightCss(r["weight"]) + ";";
    if (r.contains("color")) style += "color:" + cssColor(r["color"]) + ";";
    if (r.value("italic", false)) style += "font-style:italic;";
    if (r.value("underline", false)) style += "text-decoration:underline;";
    const std::string body = r.value("text", "");
    if (r.contains("link")) {
      const Json& link = r["link"];
      out.append({"<a class=\"inline-link\" style=\"", style, "\" data-node=\""});
      out.appendEscaped(n.id);
      out.append("\" data-action=\"openLink\" data-value=\"");
      out.appendEscaped(link.dump());
      out.append("\" href=\"");
      out.appendEscaped(link.get_ref<const std::string&>());
      out.append("\">");
      out.appendEscaped(body);
      out.append("</a>");
    } else if (style.empty()) {
      out.appendEscaped(body);
    } else {
      out.append({"<span style=\"", style, "\">"});
      out.appendEscaped(body);
      out.append("</span>");
    }
  }
  out.append("</span>");
}

std::string Writer::image(const Node& n, Fill& fill) {
  const bool resizable = n.modifier("resizable") != nullptr;
  fill = resizable ? kFillBoth : kFillNone;
  const std::string cls = fillClasses(fill);
  if (n.props.contains("systemName")) {
    const std::string& name = n.props.string("systemName");
    auto glyph = symbolGlyph(name);
    std::string drawn = glyph ? "<i class=\"sym\" data-symbol=\"" + escapeHtml(name) +
                                    "\" aria-hidden=\"true\">" + utf8(*glyph) + "</i>"
                              : "<span class=\"sym-missing\" data-symbol=\"" + escapeHtml(name) +
                                    "\">" + escapeHtml(name) + "</span>";
    if (!resizable) return drawn;
    return "<div class=\"sym-fit" + cls + "\" data-resizable=\"true\">" + drawn + "</div>";
  }
  if (n.props.contains("asset")) {
    const std::string& name = n.props.string("asset");
    // Only a plain asset name becomes part of the image's address; any other is drawn as
    // the empty image box.
    std::string drawn;
    if (isAssetName(name)) {
      drawn = " style=\"background-image:url(&quot;" +
              escapeHtml(options_.assetUrl + assetAddressPart(name)) + ".svg&quot;)\"";
    }
    return "<span class=\"asset" + std::string(resizable ? " fit" : "") + cls + "\" data-asset=\"" +
           escapeHtml(name) + "\" title=\"" + escapeHtml(name) + "\"" + drawn + "></span>";
  }
  const Json& b = n.props.nested("bitmap");
  int w = b.value("width", 0), h = b.value("height", 0);
  std::string size =
      resizable ? "" : " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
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

void Writer::navigation(HtmlBuffer& out, const Node& n, const Inherited& in) {
  if (n.children.empty()) return;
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
  // Through every node the stack shows, so without a std::function's call per node.
  auto scan = [&](auto& self, const Node& x) -> void {
    if (x.kind == "NavigationStack") return;
    if (auto t = x.modifier("navigationTitle"); t && title.empty())
      title = t->args.as<args::Name>().value;
    if (auto h = x.modifier("navigationBarHidden"); h && h->args.as<args::Flag>().on) hidden = true;
    for (const auto& a : x.attachments)
      if (a.slot == "toolbar") (isLeading(a) ? leading : toolbar) += node(a, outsideStacks(in));
    for (const auto& c : x.children) self(self, c);
  };
  scan(scan, top);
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
  out.append("<div class=\"nav" + fillClasses(kFillBoth) + "\">" + bar +
             "<div class=\"navcontent\">");
  node(out, top, outsideStacks(in));
  out.append("</div></div>");
}

// A native list cannot draw a swatch inside its rows, so a menu picker whose options carry
// colours opens as a menu of rows, each the colour's circle beside its name; the closed row
// shows the chosen one the same way.
std::string Writer::colorPickerMenu(const Node& n, const Inherited& in, Fill fill) {
  const Props& p = n.props;
  int selected = p.value("selectedIndex", -1);
  auto swatch = [](const Json& o) {
    return o.contains("color")
               ? "<span class=\"swatch\" style=\"background:" + cssColor(o["color"]) + "\"></span>"
               : std::string("<span class=\"swatch\"></span>");
  };
  std::string chosen, items;
  for (const auto& o : p.nested("options")) {
    bool isSelected = o["index"] == selected;
    std::string row = swatch(o) + "<span>" + escapeHtml(o["label"]) + "</span>";
    if (isSelected) chosen = row;
    items += "<button class=\"picker-option h" + std::string(isSelected ? " selected" : "") +
             "\" data-value=\"" + o["index"].dump() + "\"" + inputAttrs(n, "select") + ">" + row +
             "<div class=\"spacer fx\"></div>" +
             (isSelected ? "<span class=\"checkmark\">&#x2713;</span>" : "") + "</button>";
  }
  return "<details class=\"menu picker color-picker" + fillClasses(fill) +
         "\"><summary class=\"h\">" +
         (in.labelsHidden ? ""
                          : "<span>" + escapeHtml(p.value("title", "")) +
                                "</span><div class=\"spacer fx\"></div>") +
         "<span class=\"picker-value h\">" + chosen +
         "</span></summary><div class=\"menu-items\">" + items + "</div></details>";
}

std::string Writer::datePicker(const Node& n, const Inherited& in) {
  const Props& p = n.props;
  bool showsDate = false, showsTime = false;
  for (const auto& c : p.nested("components")) {
    showsDate = showsDate || c == "date";
    showsTime = showsTime || c == "hourAndMinute";
  }
  const std::string title =
      in.labelsHidden ? ""
                      : "<span class=\"dp-title\">" + escapeHtml(p.value("title", "")) + "</span>";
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
    return "<div class=\"datepicker wheel v fx\">" + title + "<div class=\"dp-wheels h\">" + cols +
           "</div></div>";
  }
  if (style == "graphical" && showsDate && !n.children.empty()) {
    const Node& month = n.children[0];
    const Props& m = month.props;
    auto pager = [&](int step, bool enabled, const char* glyph) {
      return "<button class=\"btn dp-page\" data-node=\"" + escapeHtml(month.id) +
             "\" data-action=\"showMonth\" data-value=\"" + std::to_string(step) + "\"" +
             (enabled && !n.disabled ? "" : " disabled") + ">" + glyph + "</button>";
    };
    std::string grid;
    for (const auto& w : m.nested("weekdays"))
      grid += "<span class=\"dp-weekday\">" + escapeHtml(w) + "</span>";
    for (int i = 0; i < m.value("leadingBlanks", 0); ++i) grid += "<span></span>";
    for (const auto& d : m.nested("days")) {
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

namespace {

double stackSpacing(const Props& p) { return p.value("spacing", 8.0); }

// Characters as a field counts them: every byte but a UTF-8 continuation byte starts one.
std::size_t codePointCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

void Writer::draw(HtmlBuffer& out, const Node& n, const Inherited& in, Fill& fill) {
  const ViewKind& kind = viewKind(n.kind);
  KindSite site{*this, n, n.props, in, fill, out, out.mark(), kind};
  // A kind drawn by the view that holds it is a plain container where it stands alone.
  (kind.draw ? kind.draw : kinds::container)(site);
}

// Each drawing writes the view's HTML into the page; a box whose classes depend on how its
// children fill it is put in front of them once they are written.
namespace kinds {

// Stacks are as flexible as their children.
void verticalStack(KindSite& s) {
  const Props& p = s.props;
  s.writer.children(s.out, s.node, s.in, &s.fill);
  s.out.insert(s.start, {"<div class=\"v", fillClasses(s.fill),
                         "\" style=\"align-items:", flexAlign(p.value("alignment", "center")),
                         ";gap:", px(stackSpacing(p)), "\"", lazyAttrs(s.node), ">"});
  s.out.append("</div>");
}

// Whether a child of the stack comes before the others: it gets its ideal width first, then
// the others theirs, and only then does it grow into what is left.
bool hasPriorityChild(const Node& n) {
  return std::any_of(n.children.begin(), n.children.end(), [](const Node& c) {
    const Modifier* m = c.modifier("layoutPriority");
    return m && m->args.as<args::Number>().value > 0;
  });
}

void horizontalStack(KindSite& s) {
  const Props& p = s.props;
  // A stack's children stand its spacing apart, a label's icon and title 6 points.
  s.writer.children(s.out, s.node, s.in, &s.fill);
  s.out.insert(s.start,
               {"<div class=\"h", hasPriorityChild(s.node) ? " lp" : "", fillClasses(s.fill),
                "\" style=\"align-items:", flexAlign(p.value("alignment", "center")),
                ";gap:", px(s.kind.stack ? stackSpacing(p) : 6), "\">"});
  s.out.append("</div>");
}

void zStack(KindSite& s) {
  s.writer.children(s.out, s.node, s.in, &s.fill);
  s.out.insert(s.start, "<div class=\"z" + fillClasses(s.fill) + "\" style=\"" +
                            layerAlign(s.props.value("alignment", "center")) + "\">");
  s.out.append("</div>");
}

void scrollView(KindSite& s) {
  s.fill = kFillBoth;
  // A scroll view that asks for its safe-area insets gets them from the page.
  const std::string insets = s.node.hasAction("safeAreaInsets")
                                 ? " data-insets-node=\"" + escapeHtml(s.node.id) + "\""
                                 : "";
  s.out.append("<div class=\"scroll " +
               std::string(s.props.value("axis", "vertical") == "horizontal" ? "h" : "v") +
               fillClasses(s.fill) + "\"" + insets + ">");
  s.writer.children(s.out, s.node, s.in);
  s.out.append("</div>");
}

void button(KindSite& s) {
  const Props& p = s.props;
  s.writer.children(s.out, s.node, s.in, &s.fill);
  std::string cls = "btn style-" + s.in.buttonStyle + " role-" + p.value("role", "none");
  // The border shape outlines the styles that draw one: a circle is as wide as it is tall and
  // as large as the label inside it.
  const std::string& shape = s.in.buttonBorderShape;
  if (shape == "circle" || shape == "capsule" || shape == "roundedRectangle")
    cls += " shape-" + shape;
  if (p.value("customStyle", false)) cls = "btn style-custom";
  const std::string_view glass = s.in.buttonStyle == "glass" || s.in.buttonStyle == "glassProminent"
                                     ? " data-material=\"glass\""
                                     : "";
  s.out.insert(s.start, {"<button class=\"", cls, fillClasses(s.fill), "\"", glass,
                         Writer::inputAttrs(s.node, "tap"), ">"});
  s.out.append("</button>");
}

void navigationStack(KindSite& s) {
  s.fill = kFillBoth;
  s.writer.navigation(s.out, s.node, s.in);
}

void list(KindSite& s) {
  s.fill = kFillBoth;
  const std::string editMode = s.props.value("editMode", "inactive");
  s.out.append("<div class=\"list" + fillClasses(s.fill) + "\" data-edit-mode=\"" + editMode +
               "\">");
  s.writer.rows(s.out, s.node, s.in, editMode == "active");
  s.out.append("</div>");
}

// Any other view: a box of its children, named after its kind.
void container(KindSite& s) {
  const std::string_view k = s.node.kind;
  const Props& p = s.props;
  s.writer.children(s.out, s.node, s.in, &s.fill);
  // A running animation timeline is played by the page (the stylesheet's murvi-timeline).
  const bool animated =
      k == "TimelineView" && p.value("schedule", "") == "animation" && !p.value("paused", false);
  s.out.insert(
      s.start,
      {animated ? "<div class=\"c timeline-animation\"" : "<div class=\"c\"", " data-kind=\"",
       escapeHtml(k == "Component" ? s.node.componentType() : s.node.kind), "\">"});
  s.out.append("</div>");
}

// A spacer grows along its stack's axis, or both ways outside a stack.
void spacer(KindSite& s) {
  const StackAxis axis = s.in.axis;
  const double minLength = s.props.value("minLength", 0.0);
  s.fill = axis == StackAxis::vertical     ? Fill{false, true}
           : axis == StackAxis::horizontal ? kFillWidth
                                           : kFillBoth;
  const std::string length = px(minLength);
  s.out.append({"<div class=\"spacer", fillClasses(s.fill), "\" style=\""});
  if (axis == StackAxis::vertical)
    s.out.append({"min-height:", length});
  else if (axis == StackAxis::horizontal)
    s.out.append({"min-width:", length});
  else
    s.out.append({"min-width:", length, ";min-height:", length});
  s.out.append("\"></div>");
}

// A divider is a line across its stack.
void divider(KindSite& s) {
  s.fill = s.in.axis == StackAxis::horizontal ? Fill{false, true} : kFillWidth;
  s.out.append("<div class=\"divider" + fillClasses(s.fill) + "\"></div>");
}

void emptyView(KindSite&) {}

void lazyGap(KindSite& s) { s.out.append(html::lazyGap(s.node)); }

void text(KindSite& s) { s.writer.text(s.out, s.node); }

void image(KindSite& s) { s.out.append(s.writer.image(s.node, s.fill)); }

void shape(KindSite& s) {
  s.fill = kFillBoth;
  s.out.append(s.writer.shape(s.node));
}

void color(KindSite& s) {
  s.fill = kFillBoth;
  s.out.append("<div class=\"fill" + fillClasses(s.fill) +
               "\" style=\"background:" + cssColor(s.props.json("color")) + "\"></div>");
}

// A geometry reader takes all the space and puts its content at the top leading corner. The
// page says how large it was drawn, so that the content is laid out for the reader's own size.
void geometryReader(KindSite& s) {
  s.fill = kFillBoth;
  s.out.append("<div class=\"geo" + fillClasses(s.fill) + "\" data-size-node=\"" +
               escapeHtml(s.node.id) + "\">" + s.writer.children(s.node, s.in) + "</div>");
}

void grid(KindSite& s) {
  const Props& p = s.props;
  const bool vertical = s.node.kind == "LazyVGrid";
  std::string cols;
  for (const auto& c : p.nested(vertical ? "columns" : "rows")) {
    std::string kind = c["kind"];
    double mn = c["minimum"];
    cols += kind == "fixed"      ? px(mn) + " "
            : kind == "adaptive" ? "repeat(auto-fill,minmax(" + px(mn) + ",1fr)) "
                                 : "minmax(" + px(mn) + ",1fr) ";
  }
  Fill kids;
  std::string inner = s.writer.children(s.node, s.in, &kids);
  s.fill = vertical ? Fill{true, kids.y} : Fill{kids.x, true};
  s.out.append("<div class=\"grid" + fillClasses(s.fill) + "\" style=\"grid-template-" +
               std::string(vertical ? "columns" : "rows") + ":" + cols +
               ";gap:" + px(stackSpacing(p)) + "\">" + inner + "</div>");
}

void toggle(KindSite& s) {
  s.fill = kFillWidth;
  s.out.append({"<label class=\"toggle", fillClasses(s.fill), "\">"});
  if (!s.in.labelsHidden) {
    s.out.append("<span class=\"toggle-label\">");
    s.writer.children(s.out, s.node, s.in);
    s.out.append("</span>");
  }
  s.out.append({"<input type=\"checkbox\" role=\"switch\"",
                s.props.value("isOn", false) ? " checked" : "",
                Writer::inputAttrs(s.node, "toggle"), "></label>"});
}

void slider(KindSite& s) {
  const Props& p = s.props;
  s.fill = kFillWidth;
  std::string step = p.contains("step") ? num(p.value("step", 0.0)) : "any";
  s.out.append("<input type=\"range\" class=\"slider" + fillClasses(s.fill) + "\" min=\"" +
               num(p.value("minimum", 0.0)) + "\" max=\"" + num(p.value("maximum", 0.0)) +
               "\" step=\"" + step + "\" value=\"" + num(p.value("value", 0.0)) + "\"" +
               Writer::inputAttrs(s.node, "slide") + ">");
}

void stepper(KindSite& s) {
  s.fill = kFillWidth;
  s.out.append("<div class=\"stepper h" + fillClasses(s.fill) +
               "\"><span class=\"stepper-label\">" + s.writer.children(s.node, s.in) +
               "</span><div class=\"spacer fx\"></div>" + "<button" +
               Writer::inputAttrs(s.node, "decrement") + ">&#x2212;</button><button" +
               Writer::inputAttrs(s.node, "increment") + ">+</button></div>");
}

void field(KindSite& s) {
  const Props& p = s.props;
  const bool secure = s.node.kind == "SecureField";
  s.fill = kFillWidth;
  // A frame goes to every open page: a secure field's text never leaves the program, only
  // how many characters it holds, for the page to show as many dots.
  std::string content =
      secure ? " data-length=\"" + std::to_string(codePointCount(p.value("text", ""))) + "\""
             : " value=\"" + escapeHtml(p.value("text", "")) + "\"";
  s.out.append("<input class=\"field" + fillClasses(s.fill) + "\" type=\"" +
               std::string(secure ? "password" : "text") + "\" placeholder=\"" +
               escapeHtml(p.value("placeholder", "")) + "\"" + content +
               Writer::inputAttrs(s.node, "text") + ">");
}

void textEditor(KindSite& s) {
  s.fill = kFillBoth;
  s.out.append("<textarea class=\"field" + fillClasses(s.fill) + "\"" +
               Writer::inputAttrs(s.node, "text") + ">" + escapeHtml(s.props.value("text", "")) +
               "</textarea>");
}

void picker(KindSite& s) {
  const Props& p = s.props;
  const Node& n = s.node;
  const Inherited& in = s.in;
  s.fill = kFillWidth;
  int selected = p.value("selectedIndex", -1);
  if (in.pickerStyle == "segmented") {
    std::string out = "<div class=\"segmented" + fillClasses(s.fill) + "\" role=\"radiogroup\">";
    for (const auto& o : p.nested("options"))
      out += "<button class=\"segment" + std::string(o["index"] == selected ? " selected" : "") +
             "\" data-value=\"" + o["index"].dump() + "\"" + Writer::inputAttrs(n, "select") + ">" +
             escapeHtml(o["label"]) + "</button>";
    s.out.append(out + "</div>");
    return;
  }
  const Json& options = p.nested("options");
  bool colored = std::any_of(options.begin(), options.end(),
                             [](const Json& o) { return o.contains("color"); });
  if (colored && in.pickerStyle == "menu") {
    s.out.append(s.writer.colorPickerMenu(n, in, s.fill));
    return;
  }
  std::string out = "<label class=\"picker h" + fillClasses(s.fill) + "\">" +
                    (in.labelsHidden ? ""
                                     : "<span>" + escapeHtml(p.value("title", "")) +
                                           "</span><div class=\"spacer fx\"></div>") +
                    "<select class=\"picker-" + in.pickerStyle + "\"" +
                    (in.pickerStyle == "wheel" ? " size=\"5\"" : "") +
                    Writer::inputAttrs(n, "select") + ">";
  for (const auto& o : p.nested("options"))
    out += "<option value=\"" + o["index"].dump() + "\"" +
           (o["index"] == selected ? " selected" : "") + ">" + escapeHtml(o["label"]) + "</option>";
  s.out.append(out + "</select></label>");
}

void datePicker(KindSite& s) {
  s.fill = kFillWidth;
  s.out.append(s.writer.datePicker(s.node, s.in));
}

void searchField(KindSite& s) {
  const Props& p = s.props;
  s.fill = kFillWidth;
  s.out.append("<input class=\"field search" + fillClasses(s.fill) +
               "\" type=\"search\" placeholder=\"" + escapeHtml(p.value("prompt", "")) +
               "\" value=\"" + escapeHtml(p.value("text", "")) + "\"" +
               Writer::inputAttrs(s.node, "text") + ">");
}

void menu(KindSite& s) {
  const Node& n = s.node;
  std::string items;
  for (std::size_t i = 1; i < n.children.size(); ++i)
    items += s.writer.node(n.children[i], Inherited{"menu"});
  std::string label =
      n.children.empty() ? "" : s.writer.node(n.children[0], outsideStacks(s.in), &s.fill);
  s.out.append("<details class=\"menu" + fillClasses(s.fill) + "\"><summary>" + label +
               "</summary><div class=\"menu-items\">" + items + "</div></details>");
}

void link(KindSite& s) {
  const Node& n = s.node;
  const bool navigation = n.kind == "NavigationLink";
  std::string inner = s.writer.children(n, s.in, &s.fill);
  if (navigation) s.fill.x = true;
  s.out.append("<a class=\"link " + n.kind + fillClasses(s.fill) + "\"" +
               Writer::inputAttrs(n, "tap") + ">" + inner +
               (navigation ? "<span class=\"chevron\">&#x203A;</span>" : "") + "</a>");
}

void section(KindSite& s) {
  const Props& p = s.props;
  s.fill = kFillWidth;
  std::string header, footer;
  if (p.contains("header")) header = escapeHtml(p.string("header"));
  if (p.contains("footer")) footer = escapeHtml(p.string("footer"));
  for (const auto& a : s.node.attachments)
    (a.slot == "sectionHeader" ? header : footer) += s.writer.node(a, outsideStacks(s.in));
  s.out.append("<section class=\"section" + fillClasses(s.fill) + "\">" +
               (header.empty() ? "" : "<div class=\"section-header\">" + header + "</div>") +
               "<div class=\"section-body\">" + s.writer.rows(s.node, s.in, false) + "</div>" +
               (footer.empty() ? "" : "<div class=\"section-footer\">" + footer + "</div>") +
               "</section>");
}

void disclosureGroup(KindSite& s) {
  const Props& p = s.props;
  s.fill = kFillWidth;
  s.out.append("<details class=\"disclosure" + fillClasses(s.fill) + "\"" +
               std::string(p.value("isExpanded", false) ? " open" : "") + "><summary" +
               Writer::inputAttrs(s.node, "toggle") + ">" + escapeHtml(p.value("title", "")) +
               "</summary>" + s.writer.children(s.node, s.in) + "</details>");
}

void progressView(KindSite& s) {
  const Props& p = s.props;
  if (p.value("indeterminate", true)) {
    s.out.append("<div class=\"spinner\" role=\"progressbar\"></div>");
    return;
  }
  double f = p.value("fraction", 0.0);
  if (s.in.progressStyle == "circular" || p.contains("timer")) {
    s.fill = kFillBoth;
    const std::string fraction = num(f);
    s.out.append({"<svg class=\"ring", fillClasses(s.fill),
                  "\" viewBox=\"0 0 40 40\" role=\"progressbar\" aria-valuenow=\"", fraction,
                  "\"><circle cx=\"20\" cy=\"20\" r=\"17\" class=\"ring-track\"/>"
                  "<circle cx=\"20\" cy=\"20\" r=\"17\" class=\"ring-fill\" pathLength=\"1\" "
                  "stroke-dasharray=\"",
                  fraction, " 1\"/></svg>"});
    return;
  }
  s.fill = kFillWidth;
  s.out.append("<progress class=\"" + fillClasses(s.fill).substr(1) + "\" value=\"" + num(f) +
               "\" max=\"1\"></progress>");
}

// A canvas is drawn at the size it was offered, in that size's coordinates.
void canvasDrawing(KindSite& s) { s.out.append(s.writer.canvasSvg(s.node, " class=\"canvas\"")); }

// A chart takes the space it is offered both ways, as its frame gives it.
void chart(KindSite& s) {
  s.fill = kFillBoth;
  s.out.append(s.writer.chart(s.node));
}

}  // namespace kinds

}  // namespace platform::ui::html
