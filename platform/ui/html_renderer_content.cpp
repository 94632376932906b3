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

}  // namespace

std::string Writer::inputAttrs(const Node& n, const std::string& action) {
  std::string a = " data-node=\"" + escapeHtml(n.id) + "\" data-action=\"" + action + "\"";
  if (n.disabled) a += " disabled";
  return a;
}

std::string Writer::children(const Node& n, Inherited in, Fill* fill) {
  HtmlBuffer out;
  children(out, n, std::move(in), fill);
  return out.take();
}

void Writer::children(HtmlBuffer& out, const Node& n, Inherited in, Fill* fill) {
  const ViewKind& kind = viewKind(n.kind);
  if (kind.axis == KindAxis::vertical)
    in.axis = StackAxis::vertical;
  else if (kind.axis == KindAxis::horizontal)
    in.axis = StackAxis::horizontal;
  else if (!kind.transparent)
    in.axis = StackAxis::none;
  Fill all;
  for (const auto& c : n.children) {
    Fill f;
    node(out, c, in, &f);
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
    if (c.kind == "Section") {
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
        out.append("<div class=\"row\">");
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
      out.append("<div class=\"row\">");
      content(c);
      out.append("</div>");
    }
  }
}

std::string Writer::text(const Node& n) {
  if (!n.props.contains("runs"))
    return "<span class=\"t\">" + escapeHtml(n.props.value("text", "")) + "</span>";
  std::string out = "<span class=\"t\">";
  for (const auto& r : n.props.nested("runs")) {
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
  std::function<void(const Node&)> scan = [&](const Node& x) {
    if (x.kind == "NavigationStack") return;
    if (auto t = x.modifier("navigationTitle"); t && title.empty())
      title = t->args.as<args::Name>().value;
    if (auto h = x.modifier("navigationBarHidden"); h && h->args.as<args::Flag>().on) hidden = true;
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
  const std::string_view k = n.kind;
  const Props& p = n.props;
  const std::size_t start = out.mark();
  const ViewKind& kind = viewKind(k);
  // Stacks are as flexible as their children.
  if (kind.axis == KindAxis::vertical) {
    children(out, n, in, &fill);
    out.insert(start, "<div class=\"v" + fillClasses(fill) +
                          "\" style=\"align-items:" + flexAlign(p.value("alignment", "center")) +
                          ";gap:" + px(stackSpacing(p)) + "\"" + lazyAttrs(n) + ">");
  } else if (kind.axis == KindAxis::horizontal) {
    // A stack's children stand its spacing apart, a label's icon and title 6 points.
    children(out, n, in, &fill);
    out.insert(start, "<div class=\"h" + fillClasses(fill) +
                          "\" style=\"align-items:" + flexAlign(p.value("alignment", "center")) +
                          ";gap:" + px(kind.stack ? stackSpacing(p) : 6) + "\">");
  } else if (k == "ZStack") {
    children(out, n, in, &fill);
    out.insert(start, "<div class=\"z" + fillClasses(fill) + "\" style=\"" +
                          layerAlign(p.value("alignment", "center")) + "\">");
  } else if (k == "ScrollView") {
    fill = kFillBoth;
    // A scroll view that asks for its safe-area insets gets them from the page.
    const std::string insets =
        n.hasAction("safeAreaInsets") ? " data-insets-node=\"" + escapeHtml(n.id) + "\"" : "";
    out.append("<div class=\"scroll " +
               std::string(p.value("axis", "vertical") == "horizontal" ? "h" : "v") +
               fillClasses(fill) + "\"" + insets + ">");
    children(out, n, in);
  } else if (k == "Button") {
    children(out, n, in, &fill);
    std::string cls = "btn style-" + in.buttonStyle + " role-" + p.value("role", "none");
    if (p.value("customStyle", false)) cls = "btn style-custom";
    std::string glass = in.buttonStyle == "glass" || in.buttonStyle == "glassProminent"
                            ? " data-material=\"glass\""
                            : "";
    out.insert(start, "<button class=\"" + cls + fillClasses(fill) + "\"" + glass +
                          inputAttrs(n, "tap") + ">");
    out.append("</button>");
    return;
  } else if (k == "NavigationStack") {
    fill = kFillBoth;
    navigation(out, n, in);
    return;
  } else if (k == "List" || k == "Form") {
    fill = kFillBoth;
    const std::string editMode = p.value("editMode", "inactive");
    out.append("<div class=\"list" + fillClasses(fill) + "\" data-edit-mode=\"" + editMode + "\">");
    rows(out, n, in, editMode == "active");
  } else if (auto html = content(n, in, fill)) {
    out.append(*html);
    return;
  } else {
    children(out, n, in, &fill);
    // A running animation timeline is played by the page (the stylesheet's murvi-timeline).
    const bool animated =
        k == "TimelineView" && p.value("schedule", "") == "animation" && !p.value("paused", false);
    out.insert(start,
               std::string(animated ? "<div class=\"c timeline-animation\"" : "<div class=\"c\"") +
                   " data-kind=\"" + escapeHtml(k == "Component" ? n.componentType() : n.kind) +
                   "\">");
  }
  out.append("</div>");
}

std::optional<std::string> Writer::content(const Node& n, const Inherited& in, Fill& fill) {
  const std::string_view k = n.kind;
  const Props& p = n.props;
  auto spacing = [&] { return stackSpacing(p); };
  auto minLength = [&] { return p.value("minLength", 0.0); };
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
  if (k == "LazyGap") return lazyGap(n);
  if (k == "Text") return text(n);
  if (k == "Image") return image(n, fill);
  if (k == "Shape") {
    fill = kFillBoth;
    return shape(n);
  }
  if (k == "Color") {
    fill = kFillBoth;
    return "<div class=\"fill" + fillClasses(fill) +
           "\" style=\"background:" + cssColor(p.json("color")) + "\"></div>";
  }
  // A geometry reader takes all the space and puts its content at the top leading corner.
  if (k == "GeometryReader") {
    fill = kFillBoth;
    return "<div class=\"geo" + fillClasses(fill) + "\">" + children(n, in) + "</div>";
  }
  if (k == "LazyVGrid" || k == "LazyHGrid") {
    const bool vertical = k == "LazyVGrid";
    std::string cols;
    for (const auto& c : p.nested(vertical ? "columns" : "rows")) {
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
  if (k == "Toggle") {
    fill = kFillWidth;
    return "<label class=\"toggle" + fillClasses(fill) + "\">" +
           (in.labelsHidden ? "" : "<span class=\"toggle-label\">" + children(n, in) + "</span>") +
           "<input type=\"checkbox\" role=\"switch\"" +
           std::string(p.value("isOn", false) ? " checked" : "") + inputAttrs(n, "toggle") +
           "></label>";
  }
  if (k == "Slider") {
    fill = kFillWidth;
    std::string step = p.contains("step") ? num(p.value("step", 0.0)) : "any";
    return "<input type=\"range\" class=\"slider" + fillClasses(fill) + "\" min=\"" +
           num(p.value("minimum", 0.0)) + "\" max=\"" + num(p.value("maximum", 0.0)) +
           "\" step=\"" + step + "\" value=\"" + num(p.value("value", 0.0)) + "\"" +
           inputAttrs(n, "slide") + ">";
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
    // A frame goes to every open page: a secure field's text never leaves the program, only
    // how many characters it holds, for the page to show as many dots.
    std::string content =
        k == "SecureField"
            ? " data-length=\"" + std::to_string(codePointCount(p.value("text", ""))) + "\""
            : " value=\"" + escapeHtml(p.value("text", "")) + "\"";
    return "<input class=\"field" + fillClasses(fill) + "\" type=\"" +
           std::string(k == "SecureField" ? "password" : "text") + "\" placeholder=\"" +
           escapeHtml(p.value("placeholder", "")) + "\"" + content + inputAttrs(n, "text") + ">";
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
      for (const auto& o : p.nested("options"))
        out += "<button class=\"segment" + std::string(o["index"] == selected ? " selected" : "") +
               "\" data-value=\"" + o["index"].dump() + "\"" + inputAttrs(n, "select") + ">" +
               escapeHtml(o["label"]) + "</button>";
      return out + "</div>";
    }
    const Json& options = p.nested("options");
    bool colored = std::any_of(options.begin(), options.end(),
                               [](const Json& o) { return o.contains("color"); });
    if (colored && in.pickerStyle == "menu") return colorPickerMenu(n, in, fill);
    std::string out = "<label class=\"picker h" + fillClasses(fill) + "\">" +
                      (in.labelsHidden ? ""
                                       : "<span>" + escapeHtml(p.value("title", "")) +
                                             "</span><div class=\"spacer fx\"></div>") +
                      "<select class=\"picker-" + in.pickerStyle + "\"" +
                      (in.pickerStyle == "wheel" ? " size=\"5\"" : "") + inputAttrs(n, "select") +
                      ">";
    for (const auto& o : p.nested("options"))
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
    return "<input class=\"field search" + fillClasses(fill) + "\" type=\"search\" placeholder=\"" +
           escapeHtml(p.value("prompt", "")) + "\" value=\"" + escapeHtml(p.value("text", "")) +
           "\"" + inputAttrs(n, "text") + ">";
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
    return "<a class=\"link " + n.kind + fillClasses(fill) + "\"" + inputAttrs(n, "tap") + ">" +
           inner + (k == "NavigationLink" ? "<span class=\"chevron\">&#x203A;</span>" : "") +
           "</a>";
  }
  if (k == "Section") {
    fill = kFillWidth;
    std::string header, footer;
    if (p.contains("header")) header = escapeHtml(p.string("header"));
    if (p.contains("footer")) footer = escapeHtml(p.string("footer"));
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
    if (p.value("indeterminate", true)) return "<div class=\"spinner\" role=\"progressbar\"></div>";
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
  return std::nullopt;
}

}  // namespace platform::ui::html
