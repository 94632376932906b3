#pragma once
// The HTML writer behind HtmlRenderer, shared by the files that draw each kind of view:
// html_renderer_styles.cpp (colours, fonts, alignment), html_renderer_content.cpp (text,
// images, stacks, lists, controls), html_renderer_shapes.cpp (shapes and canvases),
// html_renderer_charts.cpp (charts) and html_renderer_modifiers.cpp (what modifiers draw).
// Not for use outside the renderer.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/ui/html_renderer.h"
#include "platform/ui/node.h"
#include "platform/ui/view_kind.h"

namespace platform::ui::html {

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

// Appends `text` escaped for HTML content and attribute values (escapeHtml without a copy).
void appendEscaped(std::string& out, std::string_view text);

// The HTML as it is written: text appended in order, and a box's opening tag put in front of
// what was written since a mark once its classes are known (after its children), without
// moving what was written. Joined once at the end, so a view's HTML is not copied again by
// each box around it.
class HtmlBuffer {
  struct Insertion {
    std::size_t at = 0;
    std::size_t from = 0;
    std::size_t length = 0;
    std::size_t next = 0;  // the one after it in the page, once joined
  };
  // Insertions already in page order, from `first` to `last`, all at or after `at`.
  struct Run {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t at = 0;
  };

 public:
  // What one page keeps for the next: its working space and its length. A large allocation
  // costs more than its size after a frame has freed many small blocks (the allocator first
  // merges them all), so a page written every frame allocates only its result.
  struct Spare {
    std::string inserted;
    std::vector<Insertion> insertions;
    std::vector<Run> runs;
    std::vector<std::size_t> order;
    std::size_t length = 0;
  };

  HtmlBuffer() = default;
  explicit HtmlBuffer(Spare& spare);
  HtmlBuffer(const HtmlBuffer&) = delete;
  HtmlBuffer& operator=(const HtmlBuffer&) = delete;

  std::size_t mark() const { return text_.size(); }
  void append(std::string_view text) { text_ += text; }
  void append(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) text_ += part;
  }
  void appendEscaped(std::string_view text) { html::appendEscaped(text_, text); }
  // Puts `text` before everything written since `mark`, the text put there before included.
  void insert(std::size_t mark, std::string_view text) { insert(mark, {text}); }
  void insert(std::size_t mark, std::initializer_list<std::string_view> parts);
  std::string take();

 private:
  std::string text_;
  Spare work_;
  Spare* spare_ = nullptr;
};

// Where a view's modifiers draw around its HTML, written into the page as they wrap it: a
// box's opening tag goes before everything drawn since the view began, its end after it.
class Around {
 public:
  Around(HtmlBuffer& out, std::size_t start) : out_(&out), start_(start) {}
  void before(std::initializer_list<std::string_view> parts) { out_->insert(start_, parts); }
  void after(std::string_view text) { out_->append(text); }
  void after(std::initializer_list<std::string_view> parts) { out_->append(parts); }
  // The page, for drawing views after what is drawn so far.
  HtmlBuffer& page() const { return *out_; }

 private:
  HtmlBuffer* out_;
  std::size_t start_;
};

Around operator+(std::string_view text, Around around);
Around operator+(Around around, std::string_view text);

// The axis of the stack a node sits in, for spacers and dividers.
enum class StackAxis { none, horizontal, vertical };

// The group a view falls in when a widget is drawn accented (HtmlOptions::widgetAccent).
enum class AccentGroup : char { none, monochrome, accent, fullColor };

struct Inherited {
  std::string buttonStyle = "automatic";
  std::string buttonBorderShape = "automatic";
  std::string pickerStyle = "menu";
  std::string progressStyle = "automatic";
  std::string toggleStyle = "switch";
  std::string datePickerStyle = "compact";
  bool labelsHidden = false;
  StackAxis axis = StackAxis::none;
  AccentGroup accentGroup = AccentGroup::monochrome;
  // A box above already draws this whole subtree in its group's colours.
  bool accentDrawn = false;
  bool operator==(const Inherited&) const = default;
};

std::string num(double v);
std::string px(double v);
std::string pct(double v);
std::string utf8(char32_t c);

// A recorded colour without its opacity: named colours go through the palette's variables.
std::string cssBaseColor(const Json& c);
std::string cssColor(const Json& c);

// A linear gradient between two unit points, as CSS draws it: an angle, and the stops moved
// to where the points fall on the CSS gradient line (which always spans the whole box). Exact
// for square boxes, close for others.
std::string linearGradientCss(const Json& g);
std::string radialGradientCss(const Json& g);

// CSS background for a recorded shape style (colour, gradient or material).
std::string cssPaint(const Json& style);
bool isMaterial(const Json& style);
std::string materialCss(const Json& style);
std::string radiusCss(const Json& shape);
std::string radiusCss(const Props& shape);
std::string weightCss(const std::string& name);
std::string designCss(const std::string& design);

// A font. A weight set around it with fontWeight() (--fw) overrides the weight its text style
// implies, whichever of the two modifiers is inside, as on the phone.
std::string fontCss(const Json& f);
std::string fontCss(const Font& f);
std::string flexAlign(const std::string& a);
std::pair<std::string, std::string> alignParts(const std::string& a);

// Alignment in two dimensions inside a column box (frames, layers).
std::string boxAlign(const std::string& a);

// Alignment of the layers of a grid (ZStack): each layer sits in the one cell.
std::string layerAlign(const std::string& a);

// A stable, page-unique name for SVG definitions drawn for a node.
std::string fnv(const std::string& text);
std::string fillClasses(Fill f);
Inherited outsideStacks(Inherited in);

}  // namespace platform::ui::html

namespace platform::ui {

struct HtmlRenderCache::Entries {
  struct Entry {
    html::Inherited in;
    std::string html;
    html::Fill fill;
  };
  std::unordered_map<std::string, Entry> byNode;
  // Nodes whose HTML was too large to keep: drawn in place, without a copy of their own.
  std::unordered_set<std::string> large;
  std::optional<HtmlOptions> options;  // those the entries were drawn with
  std::size_t drawn = 0;
};

}  // namespace platform::ui

namespace platform::ui::html {

class Writer {
 public:
  explicit Writer(const HtmlOptions& o, HtmlRenderCache::Entries* cache = nullptr)
      : options_(o), cache_(cache) {}

  static std::string box(std::string_view cls, std::string_view style, std::string_view inner,
                         std::string_view attrs = {});
  static Around box(std::string_view cls, std::string_view style, Around inner,
                    std::string_view attrs = {});
  static std::string transformOrigin(const UnitPoint& anchor);

  // A node's HTML; `fill` receives how it fills its parent's space.
  std::string node(const Node& n, const Inherited& in, Fill* fill = nullptr);
  void node(HtmlBuffer& out, const Node& n, const Inherited& in, Fill* fill = nullptr);
  void collectPresentations(const Node& n, std::vector<const Node*>& out);
  std::string presentation(const Node& p);
  // The SVG filters an accented widget's boxes refer to.
  std::string accentFilters() const;

  // The parts the kinds' drawings (kind_drawing.h) draw with.
  static std::string inputAttrs(const Node& n, std::string_view action);

  // The children of `n`, laid out by n's box; `fill` gathers how they fill it.
  std::string children(const Node& n, const Inherited& in, Fill* fill = nullptr);
  void children(HtmlBuffer& out, const Node& n, const Inherited& in, Fill* fill = nullptr);

  // Rows of a list or section: ForEach and Group contribute their children.
  // A row's content is offered the row's width and sits at its leading edge.
  std::string rows(const Node& n, const Inherited& outer, bool editing);
  void rows(HtmlBuffer& out, const Node& n, const Inherited& outer, bool editing);
  void text(HtmlBuffer& out, const Node& n);

  // Images. A resizable one takes the space it is offered: a symbol then scales its glyph to
  // fit that box (container units), an asset or bitmap fills it.
  std::string image(const Node& n, Fill& fill);
  std::string shape(const Node& n);
  std::string canvasSvg(const Node& drawing, const std::string& attrs);
  std::string chart(const Node& n);
  void navigation(HtmlBuffer& out, const Node& n, const Inherited& in);

  // Compact: the browser's date and time fields. Wheel: one column per part. Graphical: the
  // month's days as buttons, with the time field below when the time is shown.
  std::string datePicker(const Node& n, const Inherited& in);
  std::string colorPickerMenu(const Node& n, const Inherited& in, Fill fill);

 private:
  // SVG paint for a shape style: colours directly, gradients through a definition added to
  // `defs`, laid over the drawing's own box as the platform lays a gradient over the shape's
  // frame.
  std::string svgPaint(const Json& style, const Node& n, std::string& defs);

  // A canvas's drawing commands as SVG. A filter applies to what is drawn after it; of several,
  // the last added applies first (a threshold added before a blur cuts the blurred drawing).
  std::string canvas(const Node& n, const Json& commands, std::string& defs);

  // A paint attribute with its opacity apart, so the drawing also works as a mask image, where
  // the palette's colours are unknown and only the opacity counts.
  std::string svgFill(const std::string& attribute, const Json& style, const Node& n,
                      std::string& defs);

  // The canvas drawing inside a view, if that view is only a canvas (a mask drawn by one).
  static const Node* canvasDrawing(const Node& n);

  // A mask drawn by a canvas becomes a mask image of the box; other masks are recorded only.
  std::string maskCss(const Node& n, int index);
  // What a node draws itself, inside its modifiers: its kind's drawing.
  void draw(HtmlBuffer& out, const Node& n, const Inherited& in, Fill& fill);
  std::string attachment(const Node& n, int index, const Inherited& in);
  void attachment(HtmlBuffer& out, const Node& n, int index, const Inherited& in);

  // Each modifier wraps what is inside it, as on the phone: `.padding(8).background(...)`
  // paints behind the padding. Boxes that lay out carry the fill of what they hold. What each
  // draws is its table entry's drawing.
  void wrap(const Node& n, Around html, const Inherited& in, Fill& fill);
  // In an accented widget: the filter that draws `n` in its group, when all of `n` is in that
  // group and no box above draws it so already (a filter on a box reaches everything inside,
  // so a view holding another group is not filtered itself and its parts are).
  std::string accentFilter(const Node& n, Inherited& in) const;
  // A node drawn afresh, wherever its HTML goes.
  void drawNode(HtmlBuffer& out, const Node& n, const Inherited& in, Fill* fill);
  const HtmlOptions& options_;
  HtmlRenderCache::Entries* cache_;

  friend class ModifierSite;
};

// Where a kind of view draws (kind_drawing.h): the view, what it inherits, how it fills its
// parent (which its drawing sets), and the page, with where the view's HTML begins.
struct KindSite {
  Writer& writer;
  const Node& node;
  const Props& props;
  const Inherited& in;
  Fill& fill;
  HtmlBuffer& out;
  const std::size_t start;
  const ViewKind& kind;
};

// Where a modifier draws (modifier_drawing.h): the view it is on, the modifier and its place
// among the view's modifiers, what is drawn inside it so far, and how the whole fills its
// parent, which a box that lays out changes.
class ModifierSite {
 public:
  ModifierSite(Writer& writer, const Node& node, std::size_t index, Around& html,
               const Inherited& in, Fill& fill);

  const Node& node;
  const Modifier& modifier;
  const ModifierArguments& args;
  const int index;
  Around& html;
  const Inherited& in;
  Fill& fill;

  const HtmlOptions& options() const;
  // A box's classes followed by the fill classes of what it holds, for a box that lays out.
  std::string classes(std::string_view cls) const;
  // Puts a box around what is drawn so far.
  void wrap(std::string_view cls, std::string_view style, std::string_view attrs = {});
  // The views this modifier carries, drawn.
  std::string attachment() const;
  // The same, drawn into the page.
  void attachmentInto(HtmlBuffer& out) const;
  std::string maskCss() const;

 private:
  Writer& writer_;
};

}  // namespace platform::ui::html
