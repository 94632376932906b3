// The HTML renderer: structure, inputs carrying node identities, palettes, approximations,
// and the layout marks that make flex boxes lay out like the platform's stacks.
#include "platform/ui/html_renderer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using HtmlRendererTest = UiFixture;

// A plain substring search: attribute order, spacing and quoting in `part` must match the rendered
// text character for character, so a change in how the renderer orders its attributes shows up
// here as a failure.
bool has(const std::string& html, const std::string& part) {
  return html.find(part) != std::string::npos;
}

// Builds a runtime for the view, renders its tree once and lets the runtime go on return. A test
// that needs node identities, a second render after some input, or options besides the colour
// scheme must keep a Runtime of its own, as several below do.
std::string render(const View& view, ColorScheme scheme = ColorScheme::light) {
  Runtime runtime(view);
  HtmlOptions options;
  options.scheme = scheme;
  return HtmlRenderer(options).render(runtime.tree());
}

// Splits the class attribute into whole words, so asking for `s` or `z` is not answered by a
// longer name such as `shape`. Without a class attribute the set is empty.
std::set<std::string> classesOf(const std::string& tag) {
  std::set<std::string> out;
  auto at = tag.find("class=\"");
  if (at == std::string::npos) return out;
  // Steps over the seven characters of class=" so that `at` stands on the first class name; the
  // length passed to substr is then the distance to the closing quote.
  at += 7;
  std::istringstream words(tag.substr(at, tag.find('"', at) - at));
  for (std::string w; words >> w;) out.insert(w);
  return out;
}

// Opening tags in document order.
std::vector<std::string> tags(const std::string& html) {
  // A tag counts when a lower-case letter follows the `<`, which leaves out closing tags and
  // declarations: `<div><i></i></div>` gives `<div>` and `<i>`. The size check covers a `<` at the
  // very end, and the cast is needed because islower is undefined for negative char values.
  std::vector<std::string> out;
  // The search resumes one character after each `<`, and a tag's text ends at the next `>`. This
  // works as long as attribute values hold `&gt;` and no bare `>`, which would end the tag early.
  for (auto at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1))
    if (at + 1 < html.size() && std::islower(static_cast<unsigned char>(html[at + 1])))
      out.push_back(html.substr(at, html.find('>', at) - at + 1));
  return out;
}

// The first opening tag that contains `marker`.
std::string tagWith(const std::string& html, const std::string& marker) {
  // The marker may stand anywhere in the tag, be it a name, a class or part of a style. When
  // several tags match, the earliest in the document wins, so markers have to be chosen with the
  // order of the drawn views in mind.
  for (const auto& t : tags(html))
    if (has(t, marker)) return t;
  // No match gives an empty string, which contains no marker at all. Tests that go on to check
  // that something is absent should first make sure that the tag was found.
  return "";
}

// The value of `attribute` in the first tag that starts with `start`.
std::string attributeOf(const std::string& html, const std::string& start,
                        const std::string& attribute) {
  // `start` is handed to tagWith, so callers pass the bracket too, as in "<filter", to pin it to
  // the beginning of a tag.
  std::string tag = tagWith(html, start);
  auto at = tag.find(attribute + "=\"");
  if (at == std::string::npos) return "";
  // Skips the name plus the two characters =" that follow it. For id="g1" found at 0, `at` becomes
  // 4 and the result is g1.
  at += attribute.size() + 2;
  return tag.substr(at, tag.find('"', at) - at);
}

// The outermost box the view drew inside the window, past the boxes that only carry styles
// (display: contents) and so take no part in layout.
std::string outermostBox(const std::string& html) {
  // The cut begins inside the window's own tag, after its `<`, so that tag is not in the list and
  // the first entry is already something the view drew. The output must contain a window: substr
  // throws when find returns npos.
  auto all = tags(html.substr(html.find("class=\"window\"")));
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto c = classesOf(all[i]);
    // Boxes with the class `s` or `c` are passed over; the first tag with neither is the one whose
    // fill marks decide how the view sits in its parent.
    if (!c.count("s") && !c.count("c")) return all[i];
  }
  return "";
}

// Folds the two marks into one of "", "x", "y" and "xy", in that fixed order, so a table can state
// the expected fill as a single string.
std::string fillOf(const std::string& tag) {
  auto c = classesOf(tag);
  return std::string(c.count("fx") ? "x" : "") + (c.count("fy") ? "y" : "");
}

// A component whose content comes from body(). The fill table embeds it to show that a component
// is as flexible as the view its body returns, here a colour that fills both ways.
struct Probe {
  explicit Probe(int) {}
  View body(Context&) const { return ColorView(Color::blue()); }
};

// Uses TEST and not TEST_F because escapeHtml is a free function that needs neither a runtime nor
// the fixture.
TEST(EscapeHtml, EachSpecialCharacterBecomesItsEntityWhereverItStands) {
  // The pairs also fix that an escape is not escaped again, so `<` becomes `&lt;` and not
  // `&amp;lt;`, and that the bytes of multi-byte UTF-8 characters pass through unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"<", "&lt;"},
      {"a & b", "a &amp; b"},
      {"<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
      {"it's", "it&#39;s"},
      {"&&", "&amp;&amp;"},
      {"end>", "end&gt;"},
      {"caf\xC3\xA9 \xE2\x80\x94 ok", "caf\xC3\xA9 \xE2\x80\x94 ok"},
      // Long texts, read eight characters at a time: a special character at the end of the
      // first eight, at the start of the next eight, deep inside and last.
      {"abcdefg<hijklmnop", "abcdefg&lt;hijklmnop"},
      {"abcdefgh'ijklmnop", "abcdefgh&#39;ijklmnop"},
      {"Screen[0]/List[0]/Row#\"7\"/Text[1]", "Screen[0]/List[0]/Row#&quot;7&quot;/Text[1]"},
      {"fifteen plain c> and on", "fifteen plain c&gt; and on"},
      {"0123456789abcdef&", "0123456789abcdef&amp;"},
      {"\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94 & \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94 &amp; \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeHtml(text), escaped) << text;
}

TEST_F(HtmlRendererTest, StacksAreFlexBoxesAndInputsCarryTheirNodeIdentity) {
  Runtime runtime(VStack(
      {Text("a < b"), HStack({Button("Go", [] {}).identifier("go")}, VerticalAlignment::top, 4)},
      HorizontalAlignment::leading, 12));
  // The inspector looks at the same runtime that is rendered, so the ids it returns can be
  // compared with those in the markup. A second runtime built from the same view would not prove
  // that they belong together.
  Inspector ui(runtime);
  std::string html = HtmlRenderer().render(runtime.tree());
  // Alignment across a stack becomes align-items: leading in a column and top in a row both turn
  // into flex-start. The spacing arguments 12 and 4 become the gaps.
  EXPECT_TRUE(has(html, "class=\"v\" style=\"align-items:flex-start;gap:12px\""));
  EXPECT_TRUE(has(html, "class=\"h\" style=\"align-items:flex-start;gap:4px\""));
  EXPECT_TRUE(has(html, "a &lt; b"));
  // The identifier set by the app is used here to find the node; what the button carries is the
  // node's own id, together with the action the page has to send back.
  EXPECT_TRUE(has(html, "data-node=\"" + ui.findIdentifier("go").id() + "\" data-action=\"tap\""))
      << html;
}

// A box's classes are known only after its children are written; boxes that begin where
// others begin, or hold nothing, still nest in the order they wrap each other.
TEST_F(HtmlRendererTest, BoxesNestAsTheyWrapEvenWhereTheyBeginTogetherOrHoldNothing) {
  // Each `window` string is the full markup expected between the window's opening and closing
  // tags, so a box too many, one missing or two swapped all fail. A modifier wraps what stands
  // before it: padding(2).opacity(0.5) must give the opacity box outside the padding box. Stacks
  // without a spacing argument show a gap of 8px.
  const struct {
    const char* name;
    View view;
    const char* window;
  } cases[] = {
      {"empty stacks in empty stacks", VStack({VStack({HStack({})})}),
       R"(<div class="v" style="align-items:center;gap:8px"><div class="v" style="align-items:center;gap:8px"><div class="h" style="align-items:center;gap:8px"></div></div></div>)"},
      {"modifiers around an empty stack and nothing",
       VStack({HStack({}).padding(4), EmptyView().background(Color::red()),
               Text("a").padding(2).opacity(0.5)})
           .padding(8),
       R"(<div class="m" style="padding-top:8px;padding-left:8px;padding-bottom:8px;padding-right:8px;"><div class="v" style="align-items:center;gap:8px"><div class="m" style="padding-top:4px;padding-left:4px;padding-bottom:4px;padding-right:4px;"><div class="h" style="align-items:center;gap:8px"></div></div><div class="m" style="background:var(--c-red);"></div><div class="m" style="opacity:0.5;"><div class="m" style="padding-top:2px;padding-left:2px;padding-bottom:2px;padding-right:2px;"><span class="t">a</span></div></div></div></div>)"},
      {"first children that are boxes of boxes",
       ZStack({HStack({VStack({Text("x").padding(1)}).padding(2)}).opacity(0.5), Text("y")})
           .frame(40, 40),
       R"(<div class="m frame" style="align-items:center;justify-content:center;width:40px;height:40px;flex-shrink:0;"><div class="z" style="justify-items:center;align-items:center;"><div class="m" style="opacity:0.5;"><div class="h" style="align-items:center;gap:8px"><div class="m" style="padding-top:2px;padding-left:2px;padding-bottom:2px;padding-right:2px;"><div class="v" style="align-items:center;gap:8px"><div class="m" style="padding-top:1px;padding-left:1px;padding-bottom:1px;padding-right:1px;"><span class="t">x</span></div></div></div></div></div><span class="t">y</span></div></div>)"},
  };
  for (const auto& c : cases) {
    const std::string html = render(c.view);
    const std::string open = "<div class=\"window\">";
    // Cuts out what the window holds. The last two closing tags belong to the window and the box
    // around it, and rfind takes the last such pair, so equal pairs inside the view's own markup
    // stay in the compared text.
    const auto from = html.find(open) + open.size();
    EXPECT_EQ(html.substr(from, html.rfind("</div></div>") - from), c.window) << c.name;
  }
}

// On the phone a view either takes all the space offered along an axis or keeps its own
// size, and a stack is as flexible as its children. The renderer marks the first kind fx/fy.
TEST_F(HtmlRendererTest, ViewsThatTakeTheOfferedSpaceAreMarkedToFillIt) {
  // `fill` is what fillOf must return for the view's outermost box: the axes along which the view
  // takes the space offered.
  struct Case {
    const char* what;
    View view;
    const char* fill;
  };
  // The rows go from leaf views to frames, stacks and modifiers, since each layer must pass on,
  // add or cancel the marks of what it holds. A rectangle is "xy"; a frame of height 20 with no
  // width cancels y and leaves "x"; a frame of 20 by 20 leaves "". A background adds nothing,
  // because it takes its size from the text in front of it.
  const Case cases[] = {
      {"a shape", Rectangle(), "xy"},
      {"a text", Text("a"), ""},
      {"a text in an unbounded frame", Text("a").frame(Frame{.maxWidth = infinity}), "x"},
      {"a text in a frame unbounded both ways",
       Text("a").frame(Frame{.maxWidth = infinity, .maxHeight = infinity}), "xy"},
      {"a row with a spacer", HStack({Text("a"), Spacer()}), "x"},
      {"a column with a spacer", VStack({Text("a"), Spacer()}), "y"},
      {"a column with a divider", VStack({Text("a"), Divider()}), "x"},
      {"a row with a divider", HStack({Text("a"), Divider()}), "y"},
      {"a shape in a fixed frame", Rectangle().frame(20, 20), ""},
      {"a shape of fixed height", Rectangle().frame(std::nullopt, 20), "x"},
      {"an unbounded frame at its ideal width",
       Text("a").frame(Frame{.maxWidth = infinity}).fixedSize(true, false), ""},
      {"a resizable symbol", SystemImage("gear").resizable(), "xy"},
      {"a symbol", SystemImage("gear"), ""},
      {"a switch", Toggle("On", Binding<bool>::constant(true)), "x"},
      {"a positioned text", Text("a").position(10, 10), "xy"},
      {"a text on a shape", Text("a").background(Capsule().fill(Color::red())), ""},
      {"a component drawing a colour", embed(Probe{1}), "xy"},
      {"a button around a stretched label",
       Button(Text("Go").frame(Frame{.maxWidth = infinity}), [] {}), "x"},
  };
  // Every case gets a fresh runtime through render(), so the rows do not affect one another and
  // can be reordered or extended freely.
  for (const auto& c : cases) EXPECT_EQ(fillOf(outermostBox(render(c.view))), c.fill) << c.what;
}

// A view that takes no taps lets them through to what lies under it on the page, and a view
// of a fixed ratio takes the width offered with the height that ratio gives.
TEST_F(HtmlRendererTest, HitTestingAndAspectRatiosAreDrawn) {
  struct Case {
    const char* what;
    View view;
    const char* css;  // in the box the modifier drew, or "" for none
    const char* fill;
  };
  // With a numeric ratio just the width stays flexible, because the height follows from it, hence
  // "x". allowsHitTesting(true) and scaledToFit() on a shape carry nothing to write as CSS, so no
  // style is expected and both axes stay filled.
  const Case cases[] = {
      {"taps off", Rectangle().allowsHitTesting(false), "pointer-events:none;", "xy"},
      {"taps on", Rectangle().allowsHitTesting(true), "", "xy"},
      {"a square that fits", Rectangle().aspectRatio(1, ContentMode::fit),
       "aspect-ratio:1;max-height:100%;", "x"},
      {"a wide box that fills", Rectangle().aspectRatio(2, ContentMode::fill),
       "aspect-ratio:2;overflow:visible;", "x"},
      {"the content's own ratio", Rectangle().scaledToFit(), "", "xy"},
  };
  for (const auto& c : cases) {
    const std::string html = render(c.view);
    // Whether either property occurs at all must agree with whether CSS is expected. This catches
    // a style drawn for the rows that want none, which a search for the expected text alone would
    // miss.
    const bool drawn = has(html, "pointer-events:none") || has(html, "aspect-ratio:");
    // Looks at the first character of `css`: a terminating zero means the empty string, that is,
    // nothing drawn.
    EXPECT_EQ(drawn, *c.css != 0) << c.what;
    if (*c.css) {
      // The closing quote right after the CSS makes this a check of the whole attribute: the box
      // drawn by the modifier may carry no further declarations.
      EXPECT_TRUE(has(html, std::string("style=\"") + c.css + "\"")) << c.what;
    }
    EXPECT_EQ(fillOf(outermostBox(html)), c.fill) << c.what;
  }
}

// A capsule drawn behind a text: the shapes sit in nested layers of backgrounds and overlays,
// and each box between the layer and the shape must fill too, or the capsule has no size.
TEST_F(HtmlRendererTest, ShapesBehindATextInACentredStackFillEveryBoxAroundThem) {
  // Three shapes in one view: the red capsule, a material capsule behind it and an outline over
  // it. The whole is then used as the background of a text, so its layers end up inside another
  // layer.
  View capsule = Capsule(true)
                     .fill(Color::red())
                     .background(Capsule(true).fill(Material::ultraThin))
                     .overlay(Capsule(true).strokeBorder(Color::white().opacity(0.2), 1));
  std::string html =
      render(VStack({Text("Start").padding(12).background(capsule)}, HorizontalAlignment::center));

  // `shapes` counts the drawn shapes and `layered` the grid boxes met once a layer has opened.
  // Both totals are checked after the loop, because the fill checks inside it would pass without a
  // word if no such box were drawn.
  int shapes = 0, layered = 0;
  bool insideBackground = false;
  for (const auto& t : tags(html)) {
    auto c = classesOf(t);
    if (c.count("shape")) {
      ++shapes;
      EXPECT_EQ(fillOf(t), "xy") << t;
    }
    // Set at the first layer and left set for the rest of the document. Grid boxes opened before
    // that layer hug the text, so they must not be held to the "xy" rule.
    if (c.count("layer")) insideBackground = true;
    if (insideBackground && c.count("z")) {
      ++layered;
      EXPECT_EQ(fillOf(t), "xy") << t;
    }
  }
  // The filled capsule, the material one behind it and the outline.
  EXPECT_EQ(shapes, 3);
  EXPECT_EQ(layered, 2);  // the capsule's own background and overlay
  // The padded text decides the size; the outermost layers hug it.
  EXPECT_EQ(fillOf(outermostBox(html)), "");
}

TEST_F(HtmlRendererTest, AnUnboundedFrameInARowGrowsAlongTheRow) {
  std::string html = render(
      HStack({SystemImage("gear"),
              Text("Deep Work").frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading}),
              SystemImage("chevron.right")},
             VerticalAlignment::center, 12));
  // The marker leaves out the closing quote because further classes, such as the fill marks, may
  // follow `frame`.
  std::string frame = tagWith(html, "class=\"m frame");
  // The frame is unbounded in width alone, so it is marked "x"; inside a row that mark makes it
  // grow into the space the two symbols leave.
  EXPECT_EQ(fillOf(frame), "x");
  EXPECT_TRUE(has(frame, "align-items:flex-start")) << frame;
  EXPECT_FALSE(has(frame, "width:100%")) << frame;  // would push the chevron out of the row
  // One flexible child is enough to make the whole row flexible along its axis.
  EXPECT_EQ(fillOf(outermostBox(html)), "x");
}

// Line spacing, dismissing the keyboard on scroll and privacy-sensitive content: each drawn
// where it is set and only there, the last redacted only in a redacted window.
TEST_F(HtmlRendererTest, LineSpacingKeyboardDismissalAndPrivacySensitiveContentAreDrawn) {
  // Each setting has a counterpart in the same screen: a spaced text beside a plain one, a
  // sensitive field beside a text whose flag is false. The counts further down can therefore tell
  // "drawn where set" from "drawn everywhere".
  View screen = ScrollView(VStack({
                               Text("Spaced").modifier("lineSpacing", args::Number{3}),
                               Text("Plain"),
                               SecureField("Password", Binding<std::string>::variable(""))
                                   .modifier("privacySensitive", args::Flag{true}),
                               Text("Shown").modifier("privacySensitive", args::Flag{false}),
                           }))
                    .modifier("scrollDismissesKeyboard", args::Name{"interactively"});
  const std::string html = render(screen);
  EXPECT_TRUE(has(tagWith(html, "--lsp"), "--lsp:3px")) << html;
  // The class and the variable must sit on the same box: the stylesheet rule checked at the end
  // selects `.lsp` and reads `--lsp` for the text inside it.
  EXPECT_EQ(classesOf(tagWith(html, "--lsp")).count("lsp"), 1u);
  EXPECT_TRUE(has(html, "data-scroll-dismisses-keyboard=\"interactively\"")) << html;
  // Counts occurrences, moving on by one character after each hit.
  auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (auto at = html.find(part); at != std::string::npos; at = html.find(part, at + 1)) ++n;
    return n;
  };
  // The text with privacySensitive set to false must not get the class, so the password field
  // accounts for the single hit.
  EXPECT_EQ(count("privacy-sensitive"), 1u) << html;
  EXPECT_EQ(count("--lsp"), 1u);
  EXPECT_FALSE(has(render(Text("x").modifier("scrollDismissesKeyboard", args::Name{"never"})),
                   "data-scroll-dismisses-keyboard"));

  // Only a redacted window hides it, through the stylesheet.
  EXPECT_FALSE(has(tagWith(html, "murvi-ui"), "redacted"));
  // render() sets nothing but the scheme, so a redacted window needs its options, and with them
  // its runtime, built by hand.
  Runtime runtime(screen);
  HtmlOptions options;
  options.redacted = true;
  EXPECT_EQ(classesOf(tagWith(HtmlRenderer(options).render(runtime.tree()), "murvi-ui"))
                .count("redacted"),
            1u);
  const std::string css = HtmlRenderer::stylesheet({});
  // A window is redacted by its own class or by the page holding it.
  EXPECT_TRUE(has(css,
                  ":is(.murvi-ui.redacted,.redacted .murvi-ui) .privacy-sensitive "
                  "*{color:transparent"));
  // The extra spacing is added to a base of 1.25 times the font size. With 16px text and --lsp:3px
  // that makes 20 + 3 = 23px per line.
  EXPECT_TRUE(has(css, ".murvi-ui .lsp .t{line-height:calc(1.25em + var(--lsp))}"));
}

// A widget drawn accented: the accentable parts take the accent colour, a full-colour image
// keeps its own, the rest is one colour, and the container's background is the system's. A
// filter reaches everything inside its box, so no box that holds another group is filtered.
TEST_F(HtmlRendererTest, AnAccentedWidgetDrawsEachGroupInItsColours) {
  // The parts stand for the cases an accented widget tells apart: a full-colour sticker, ordinary
  // text, a faint track and an accentable bar over it, all before a red background that belongs to
  // the container. The sticker comes first on purpose, since the checks below go by position.
  View widget =
      VStack(
          {HStack({AssetImage("Sticker").modifier("widgetAccentedRenderingMode",
                                                  args::Name{"fullColor"}),
                   Text("Deep work")}),
           ZStack(
               {Rectangle().fill(Color::purple().opacity(0.07)),
                Rectangle().fill(Color::purple()).modifier("widgetAccentable", args::Flag{true})})})
          .background(Rectangle().fill(Color::red()), Alignment::center)
          .modifier("containerBackground", args::Name{"widget"});
  Runtime runtime(widget);
  HtmlOptions options;
  options.scheme = ColorScheme::dark;
  // The channels run from 0 to 1 and are scaled to 255 in the output: 0.5 gives 127.5, which is
  // expected as 128 in the flood colour below. Setting this option is what turns on accented
  // drawing here.
  options.widgetAccent = Color::rgb(1, 0.5, 0);
  const std::string html = HtmlRenderer(options).render(runtime.tree());
  // A prefix only: the rest of the accent filter's name is left open, while the monochrome filter
  // is matched by its full name for the dark scheme.
  const std::string accent = "filter:url(#murvi-accent-";
  const std::string mono = "filter:url(#murvi-monochrome-dark)";
  auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (auto at = html.find(part); at != std::string::npos; at = html.find(part, at + 1)) ++n;
    return n;
  };
  // The bar; the text and the track; the sticker unfiltered.
  EXPECT_EQ(count(accent), 1u) << html;
  EXPECT_EQ(count(mono), 2u) << html;
  EXPECT_TRUE(has(html, "<filter id=\"murvi-monochrome-dark\"")) << html;
  EXPECT_TRUE(has(html, "flood-color=\"rgba(255,128,0,1)\"")) << html;
  const auto sticker = html.find("Sticker");
  const auto text = html.find(">Deep work<");
  // Stops here if the sticker is missing: with npos as its starting point, the backward search
  // below would cover the whole document and report something unrelated.
  ASSERT_NE(sticker, std::string::npos);
  // rfind looks backwards from the sticker, so this says that no monochrome box has opened before
  // it. That is a valid test because the sticker is the first thing the widget draws.
  EXPECT_EQ(html.rfind(mono, sticker), std::string::npos) << "the sticker is filtered";
  EXPECT_NE(html.rfind(mono, text), std::string::npos) << "the text is not";
  EXPECT_FALSE(has(html, "--c-red")) << "the container background is drawn";

  // In full colour nothing is filtered and the background is drawn.
  const std::string full = render(widget, ColorScheme::dark);
  EXPECT_FALSE(has(full, "filter:url(")) << full;
  EXPECT_FALSE(has(full, "accent-filters"));
  EXPECT_TRUE(has(full, "--c-red"));
}

// The layout variables the fill marks rely on: rows grow fx along, columns fy, and layers
// share one grid cell also through style-only boxes.
TEST_F(HtmlRendererTest, TheStylesheetGivesFillMarksTheirMeaningInRowsColumnsAndLayers) {
  // Fill marks and containers meet through CSS variables: a container sets --gx, --gy or --ga, and
  // the rules for the marks read them. A mark's effect thus depends on where its box stands, and
  // both halves have to be kept in step.
  std::string css = HtmlRenderer::stylesheet({});
  // The declarations of the first rule whose selector starts so.
  auto rule = [&](const std::string& selector) {
    // The newline in front ties the match to the start of a line, so a selector in the middle of a
    // longer one is not taken for the rule. A missing rule gives an empty string, and the checks
    // on it then fail.
    auto at = css.find("\n" + selector);
    return at == std::string::npos ? std::string() : css.substr(at, css.find('}', at) - at);
  };
  EXPECT_TRUE(has(rule(".murvi-ui :is(.h,"), "--gx:1")) << rule(".murvi-ui :is(.h,");
  EXPECT_TRUE(has(rule(".murvi-ui :is(.v,"), "--gy:1")) << rule(".murvi-ui :is(.v,");
  // Children of a layered box all get the grid area 1/1, and the general rule for every element
  // reads it, so they lie on top of each other in one cell.
  EXPECT_TRUE(has(rule(".murvi-ui .z>*"), "--ga:1/1"));
  EXPECT_TRUE(has(rule(".murvi-ui *"), "grid-area:var(--ga"));
  // The :not part limits this rule to boxes marked for one axis alone; the next line is its mirror
  // image for y.
  EXPECT_TRUE(has(rule(".murvi-ui .fx:not(.fy)"), "flex-grow:var(--gx"));
  EXPECT_TRUE(has(rule(".murvi-ui .fy:not(.fx)"), "flex-grow:var(--gy"));
  // Inside a scroll view nothing grows along the scrolling axis.
  EXPECT_TRUE(has(rule(".murvi-ui .scroll.v>*"), "--gy:0"));
}

TEST_F(HtmlRendererTest, ButtonStylesAreDrawnWithTheirTint) {
  std::string css = HtmlRenderer::stylesheet({});
  // A style may have a rule of its own or share one with others, so its selector may be followed
  // by a brace or a comma. The delimiter also keeps `glass` from being satisfied by
  // `glassProminent`.
  for (const char* style : {"plain", "bordered", "borderedProminent", "glass", "glassProminent"})
    EXPECT_TRUE(has(css, std::string(".btn.style-") + style + "{") ||
                has(css, std::string(".btn.style-") + style + ","))
        << style;
  auto at = css.find(".btn.style-glassProminent{");
  std::string prominent = css.substr(at, css.find('}', at) - at);
  EXPECT_TRUE(has(prominent, "var(--tint)") && has(prominent, "color:#fff")) << prominent;

  // Style and tint are set outside the frame, not on the button directly, and must still reach it:
  // the style as a class on the button, the tint as a CSS variable that the elements inside
  // inherit.
  std::string html = render(Button(Text("Set Password"), [] {})
                                .frame(std::nullopt, 50)
                                .buttonStyle("glassProminent")
                                .tint(Color::purple()));
  EXPECT_TRUE(has(html, "--tint:var(--c-purple)"));
  std::string button = tagWith(html, "<button");
  EXPECT_TRUE(classesOf(button).count("style-glassProminent")) << button;
  EXPECT_TRUE(has(button, "data-material=\"glass\"")) << button;
}

TEST_F(HtmlRendererTest, GradientFillsOnPathsAreSvgGradientsOfTheirOwn) {
  // A closed outline that starts at the bottom, runs up one side to (10, 0) and back down the
  // other; its control points stay within the 20 by 40 frame it gets below.
  Path petal;
  petal.move({10, 40})
      .addCurve({10, 0}, {0, 30}, {0, 10})
      .addCurve({10, 40}, {20, 10}, {20, 30})
      .closeSubpath();
  LinearGradient fade{{{Color::purple().opacity(0.88), 0},
                       {Color::purple().opacity(0.54), 0.5},
                       {Color::purple().opacity(0.1), 1}},
                      UnitPoint::top(),
                      UnitPoint::bottom()};
  // One gradient is used as a fill and the other as a stroke, on a free path and on a trimmed
  // circle, so both kinds of paint and both kinds of shape are covered.
  View view =
      HStack({PathShape(petal).fill(fade).frame(20, 40),
              Circle().trim(0, 0.5).stroke(RadialGradient::colors({Color::white(), Color::clear()},
                                                                  UnitPoint::center(), 0, 20),
                                           2)});
  std::string html = render(view);

  // The id is read from the output instead of being written down here, so the naming scheme may
  // change; what counts is that definition and reference agree and that ids do not collide.
  const std::string linear = attributeOf(html, "<linearGradient", "id");
  ASSERT_FALSE(linear.empty()) << html;
  // From top to bottom means from the unit point (0.5, 0) to (0.5, 1), written as percentages.
  EXPECT_TRUE(
      has(html,
          "<linearGradient id=\"" + linear +
              "\" gradientUnits=\"userSpaceOnUse\" x1=\"50%\" y1=\"0%\" x2=\"50%\" y2=\"100%\">"));
  EXPECT_TRUE(has(html, "fill=\"url(#" + linear + ")\""));
  // The colour and its opacity go into separate attributes, which lets the stop keep naming a
  // palette variable instead of a resolved colour.
  EXPECT_TRUE(
      has(html, "<stop offset=\"0.5\" stop-color=\"var(--c-purple)\" stop-opacity=\"0.54\"/>"));
  const std::string radial = attributeOf(html, "<radialGradient", "id");
  ASSERT_FALSE(radial.empty()) << html;
  EXPECT_TRUE(has(html, "stroke=\"url(#" + radial + ")\""));
  EXPECT_NE(radial, linear);
  // A CSS gradient is no SVG paint.
  for (const char* paint : {"fill=\"linear-gradient(", "fill=\"radial-gradient(",
                            "stroke=\"linear-gradient(", "stroke=\"radial-gradient("})
    EXPECT_FALSE(has(html, paint)) << paint;
  // The dark page may sit beside the light one: its gradients have names of their own.
  EXPECT_FALSE(has(render(view, ColorScheme::dark), "id=\"" + linear + "\""));
}

TEST_F(HtmlRendererTest, PositionPutsTheViewsCentreAtThePointOfTheSpaceOffered) {
  std::string html = render(ZStack({Text("dot").position(30, 40)}).frame(100, 100));
  std::string positioned = tagWith(html, "class=\"m pos");
  // The positioned box fills the whole 100 by 100 frame, so 30 and 40 are measured from the corner
  // of the space offered and not from the text's own box.
  EXPECT_EQ(fillOf(positioned), "xy");
  EXPECT_TRUE(has(tagWith(html, "class=\"pos-at\""), "left:30px;top:40px"));
  EXPECT_LT(html.find("pos-at"), html.find("dot"));
  std::string css = HtmlRenderer::stylesheet({});
  // left and top put the inner box's corner at the point; the transform then pulls it back by half
  // its own size. A dot of 20 by 10 at (30, 40) ends with its corner at (20, 35) and its centre on
  // the point.
  EXPECT_TRUE(has(css, ".pos-at{position:absolute;") && has(css, "transform:translate(-50%,-50%)"));
}

TEST_F(HtmlRendererTest, ResizableImagesTakeTheirFrameAndSymbolsScaleTheirGlyphToIt) {
  // A resizable symbol in a frame, a plain symbol and a resizable asset, in that order; the
  // position checks below depend on it.
  std::string html = render(VStack(
      {SystemImage("person.crop.circle.badge.plus").resizable().scaledToFit().frame(100, 100),
       SystemImage("gear"), AssetImage("PlayStickerIcon").resizable().frame(24, 24)}));
  std::string frame = tagWith(html, "width:100px;height:100px");
  EXPECT_FALSE(frame.empty());
  std::string fit = tagWith(html, "sym-fit");
  EXPECT_EQ(fillOf(fit), "xy");
  EXPECT_LT(html.find(frame), html.find(fit));
  EXPECT_TRUE(has(html, "<i class=\"sym\" data-symbol=\"gear\""));  // keeps its font size
  // Searching from the gear onwards finds no scaling box, so neither the plain symbol nor the
  // asset after it gets one.
  EXPECT_EQ(html.find("sym-fit", html.find("data-symbol=\"gear\"")), std::string::npos);
  std::string asset = tagWith(html, "data-asset=\"PlayStickerIcon\"");
  EXPECT_TRUE(classesOf(asset).count("fit")) << asset;
  EXPECT_EQ(fillOf(asset), "xy");

  // The address is quoted inside a style attribute that is itself quoted, so its quotes have to
  // appear as entities.
  EXPECT_TRUE(has(asset, "background-image:url(&quot;/assets/PlayStickerIcon.svg&quot;)")) << asset;

  std::string css = HtmlRenderer::stylesheet({});
  // Making the box a size container is what lets the glyph inside use cqh and cqw, hundredths of
  // the box's height and width. In a 100 by 100 frame the font size is min(100, 88) = 88px; in one
  // 200 wide and 100 high it is min(100, 176) = 100px.
  EXPECT_TRUE(has(css, ".sym-fit{container-type:size;"));
  EXPECT_TRUE(has(css, ".sym-fit>.sym{font-size:min(100cqh,88cqw)}"));
}

TEST_F(HtmlRendererTest, AnAssetNameThatCouldLeaveTheAssetFolderIsDrawnAsAnEmptyImage) {
  // A slash would lead to another folder and a quote would end the attribute, so names like these
  // get no image address at all.
  for (const std::string name : {"../index", "a/b", "x\" onerror=\"y", "", " a"}) {
    std::string html = render(AssetImage(name));
    EXPECT_FALSE(has(html, "background-image")) << html;
  }
  // Letters, digits, underscore, hyphen and plus are accepted. The dot is not, since the renderer
  // adds the .svg ending itself, and neither is the percent sign, so a name cannot bring its own
  // encoding.
  EXPECT_TRUE(isAssetName("Murvi_Sticker-2"));
  EXPECT_TRUE(isAssetName("NFC+TimerSticker"));
  EXPECT_FALSE(isAssetName("Murvi.svg"));
  EXPECT_FALSE(isAssetName("a%20b"));
}

// Strategy stickers are named as their strategies are ("Manual + Timer").
TEST_F(HtmlRendererTest, AnAssetNameWithSpacesBecomesAnEncodedAddress) {
  // Spaces inside a name become %20 in the address while the plus signs stay: in the path of an
  // address a plus stands for itself. The data-asset attribute keeps the name as given.
  std::string html = render(AssetImage("Manual + Timer"));
  std::string asset = tagWith(html, "data-asset=\"Manual + Timer\"");
  EXPECT_TRUE(has(asset, "background-image:url(&quot;/assets/Manual%20+%20Timer.svg&quot;)"))
      << asset;
}

// `.font(.title3).fontWeight(.semibold)` is semibold on the phone whichever modifier is inside.
TEST_F(HtmlRendererTest, AWeightSetAroundATextStyleOverridesTheStylesWeight) {
  // In the first order the outer weight sets --fw, which the text style's box inside inherits and
  // prefers to its fallback of 400. In the second the weight's box is the inner one and its own
  // font-weight applies directly. The markup carries the same two declarations in both.
  for (const View& view : {Text("Start").font(Font::title3()).fontWeight(Weight::semibold),
                           Text("Start").fontWeight(Weight::semibold).font(Font::title3())}) {
    std::string html = render(view);
    EXPECT_TRUE(has(html, "font-size:20px;font-weight:var(--fw,400);")) << html;
    EXPECT_TRUE(has(html, "--fw:600;font-weight:600;")) << html;
  }
  // A font with a weight of its own keeps it.
  EXPECT_TRUE(has(render(SystemImage("play.fill").font(Font::system(18, Weight::bold))),
                  "font-size:18px;font-weight:700;"));
  // Weighted runs of a styled text.
  TextRun bold = TextRun::plain("bold");
  // The weight belongs to one run, so it is expected on a span around that run's text and not on
  // the text as a whole.
  bold.weight = Weight::bold;
  EXPECT_TRUE(has(render(Text(std::vector<TextRun>{TextRun::plain("a "), bold})),
                  "<span style=\"font-weight:700;\">bold</span>"));
}

// In CSS a transform, an opacity or a filter makes a box the backdrop of the materials inside
// it, which then blur nothing. Effects that draw nothing are left out; a shape's shadow is a
// box shadow.
TEST_F(HtmlRendererTest, EffectsThatDrawNothingMakeNoBoxThatCutsAMaterialsBackdrop) {
  // Each effect gets its neutral value: scale 1, rotation 0, offset 0 and opacity 1. The shadow is
  // the one that draws something, and as a filter it would cut off the material's backdrop just
  // the same.
  std::string still = render(Capsule(true)
                                 .fill(Material::thin)
                                 .shadow(Color::black().opacity(0.14), 10, 0, 6)
                                 .scaleEffect(1)
                                 .rotationEffect(0)
                                 .offset(0, 0)
                                 .opacity(1));
  EXPECT_FALSE(has(still, "transform:"));
  EXPECT_FALSE(has(still, "opacity:"));
  EXPECT_FALSE(has(still, "filter:drop-shadow"));
  // The shadow stands in the same style as the rounded corners, because a box shadow follows the
  // border radius and so keeps the capsule's outline. Radius 10, x 0 and y 6 become 0px 6px 10px.
  EXPECT_TRUE(has(still, "border-radius:9999px;box-shadow:0px 6px 10px"));

  // The counterpart with values that do change the picture: every effect must now be written. A
  // single scale factor applies to both axes.
  std::string moved =
      render(Text("x").scaleEffect(0.94).rotationEffect(6).offset(2, 3).opacity(0.5).shadow(
          Color::black(), 4));
  for (const char* part :
       {"transform:scale(0.94,0.94)", "transform:rotate(6deg)", "transform:translate(2px,3px)",
        "opacity:0.5", "filter:drop-shadow(0px 0px 4px var(--c-black))"})
    EXPECT_TRUE(has(moved, part)) << part;
}

TEST_F(HtmlRendererTest, ZOrderKeepsFractionalPrioritiesApart) {
  // z-index takes whole numbers, so priorities are multiplied by 1000: 0.75 becomes 750 and 0.25
  // becomes 250. Cut to integers unscaled, both would be 0 and the circles would fall back to
  // document order.
  std::string html = render(ZStack({Circle().zIndex(0.75), Circle().zIndex(0.25), Circle()}));
  EXPECT_TRUE(has(html, "z-index:750;"));
  EXPECT_TRUE(has(html, "z-index:250;"));
}

// A metaball mask: blobs drawn under a blur and an alpha threshold, masking a gradient.
TEST_F(HtmlRendererTest, ACanvasMaskIsAMaskImageAndItsFiltersApplyToWhatIsDrawnAfterThem) {
  // One drawing serves both as a visible canvas and as a mask. It fills an ellipse, then adds two
  // filters, then draws a layer, so the test can tell what each filter reaches.
  auto blobs = [](GraphicsContext& g, Size) {
    Path before;
    before.addEllipse({{0, 0}, {10, 10}});
    g.fill(before, Color::white().opacity(0.5));
    g.addFilter("alphaThreshold", 0.45);
    g.addFilter("blur", 28);
    g.drawLayer([](GraphicsContext& layer) {
      Path blob;
      blob.addEllipse({{20, 10}, {120, 60}});
      layer.fill(blob, Color::white());
    });
  };
  std::string canvas = render(Canvas(blobs).frame(300, 88));
  // The blur applies first, then the threshold; the ellipse drawn before them is unfiltered.
  const std::string filter = attributeOf(canvas, "<filter", "id");
  ASSERT_FALSE(filter.empty()) << canvas;
  // The text right after the opening filter tag, that is, its list of primitives in the order in
  // which SVG applies them.
  const std::string chain = canvas.substr(canvas.find('>', canvas.find("<filter id=")) + 1);
  // rfind with position 0 can match only at the very start, so comparing with 0 asks whether the
  // chain begins with this text. The filter added last, the blur, comes first.
  EXPECT_EQ(
      chain.rfind(
          "<feGaussianBlur stdDeviation=\"28\"/><feComponentTransfer><feFuncA type=\"discrete\" "
          "tableValues=\"0 0",
          0),
      0u)
      << chain.substr(0, 200);
  // The outer group carries the filter and the inner one is the layer, so the filters work on the
  // layer as a whole and not on each path in turn.
  EXPECT_TRUE(has(canvas, "<g filter=\"url(#" + filter + ")\"><g><path"));
  EXPECT_LT(canvas.find("fill-opacity=\"0.5\""), canvas.find("<g filter="));

  std::string masked =
      render(Rectangle().fill(Color::purple()).frame(300, 88).mask(Canvas(blobs).frame(300, 88)));
  std::string box = tagWith(masked, "data-mask=\"true\"");
  // The drawing is embedded as a data address. Its brackets and quotes are percent-encoded, so
  // they cannot end the quoted address or the attribute around it.
  EXPECT_TRUE(has(
      box, "mask-image:url(&quot;data:image/svg+xml,%3Csvg xmlns=%22http://www.w3.org/2000/svg%22"))
      << box;
  EXPECT_TRUE(has(box, "mask-size:100% 100%"));
  EXPECT_FALSE(has(masked, "class=\"canvas\""));  // the mask is no drawing of its own

  // Masks of other views are recorded, not drawn.
  std::string text = render(Rectangle().mask(Text("A")));
  EXPECT_TRUE(has(text, "data-mask=\"true\""));
  EXPECT_FALSE(has(text, "mask-image"));
}

TEST_F(HtmlRendererTest, ListRowsHoldTheirContentAtTheLeadingEdge) {
  std::string html = render(List({Text("Plain row").padding(4)}));
  std::string row = tagWith(html, "row-content");
  // The row's content box takes the full width and sets its content at the leading edge, so a
  // short text does not end up centred.
  EXPECT_EQ(fillOf(row), "x");
  EXPECT_TRUE(has(row, "align-items:flex-start")) << row;
  EXPECT_LT(html.find("row-content"), html.find("Plain row"));
}

TEST_F(HtmlRendererTest, DragGesturesAreMarkedForThePageToSendTheirLocation) {
  // The gesture is attached outside the frame, yet the input is expected to name the shape's node,
  // so the page's messages go to the view and not to a wrapper.
  Runtime runtime(
      Rectangle().frame(300, 120).gesture(DragGesture(0).onEnded([](const DragValue&) {})));
  Inspector ui(runtime);
  std::string html = HtmlRenderer().render(runtime.tree());
  std::string drag = tagWith(html, "data-gesture=\"drag\"");
  EXPECT_TRUE(
      has(drag, "data-node=\"" + ui.findKind("Shape").id() + "\" data-action=\"dragEnded\""))
      << drag;
  // The argument 0 travels to the page, which needs it to tell a drag from a tap.
  EXPECT_TRUE(has(drag, "data-minimum-distance=\"0\"")) << drag;
}

// A native list draws no swatch inside its rows: options that stand for colours open as a menu
// of rows, each its colour's circle beside its name, and the closed row shows the chosen one.
TEST_F(HtmlRendererTest, APickerOfColoursDrawsEachOptionsSwatchBesideItsName) {
  const Color red = Color::rgb(1, 0, 0), teal = Color::rgb(0, 0.5, 0.5);
  // Builds the expected swatch with the renderer's own colour function, so the test fixes the
  // structure around the colour and not how a colour is written.
  auto swatchOf = [](const Color& c) {
    Json j = c;
    return "<span class=\"swatch\" style=\"background:" + cssColorText(j) + "\"></span>";
  };
  std::string html = render(Picker<std::string>(
      "Theme Color", Binding<std::string>::constant("Teal"),
      {{"Red", "Red", std::nullopt, red}, {"Teal", "Teal", std::nullopt, teal}}));
  EXPECT_FALSE(has(html, "<select"));
  EXPECT_TRUE(classesOf(tagWith(html, "<details")).count("color-picker"));
  EXPECT_TRUE(has(html, "<span>Theme Color</span>"));
  // The binding holds "Teal", so the closed row must show the second option with its swatch.
  EXPECT_TRUE(
      has(html, "<span class=\"picker-value h\">" + swatchOf(teal) + "<span>Teal</span></span>"));
  // Rows are addressed by their index among the options and not by their tag: data-value is 0 for
  // red and 1 for teal, and just the row that matches the binding has the class `selected`.
  for (const auto& [index, color, name] :
       std::vector<std::tuple<int, Color, std::string>>{{0, red, "Red"}, {1, teal, "Teal"}}) {
    std::string row = tagWith(html, "data-value=\"" + std::to_string(index) + "\"");
    EXPECT_TRUE(has(row, "data-action=\"select\"")) << row;
    EXPECT_EQ(classesOf(row).count("selected"), index == 1 ? 1u : 0u) << row;
    // Joining the row's tag, the swatch and the name proves that they follow each other directly,
    // so every colour stands beside its own name.
    EXPECT_TRUE(has(html, row + swatchOf(color) + "<span>" + name + "</span>")) << name;
  }

  // Options without colours keep the plain list.
  std::string plain =
      render(Picker<int>("Mode", Binding<int>::constant(0), {{0, "Timer"}, {1, "NFC"}}));
  EXPECT_TRUE(has(plain, "<select"));
  EXPECT_FALSE(has(plain, "swatch"));
}

TEST_F(HtmlRendererTest, DisabledControlsAreRenderedDisabled) {
  // disabled() is set on the stack, so the toggle must take the state over from the view around
  // it.
  Runtime runtime(VStack({Toggle("Strict", Binding<bool>::constant(true))}).disabled());
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "checked data-node="));
  EXPECT_TRUE(has(html, "data-action=\"toggle\" disabled"));
}

// A frame goes to every open page: a password typed into a secure field must not be in it.
TEST_F(HtmlRendererTest, ASecureFieldSendsOnlyHowManyCharactersItHolds) {
  struct Case {
    std::string text;
    std::string length;
  };
  // The second password has 8 characters in 10 bytes, since two of them take two bytes each in
  // UTF-8; the length must count characters.
  for (const auto& [text, length] :
       std::vector<Case>{{"hunter2", "7"}, {"p\xC3\xA4ssw\xC3\xB6rd", "8"}, {"", "0"}}) {
    std::string html = render(VStack({SecureField("Password", Binding<std::string>::constant(text)),
                                      TextField("Name", Binding<std::string>::constant("Ada"))}));
    std::string secure = tagWith(html, "type=\"password\"");
    ASSERT_FALSE(secure.empty()) << html;
    // Every string contains the empty one, so these two checks make sense only for a text that
    // holds something.
    if (!text.empty()) {
      EXPECT_FALSE(has(html, text)) << html;
      // The escaped form is looked for as well, because a password with special characters would
      // appear in the markup in that shape.
      EXPECT_FALSE(has(html, escapeHtml(text))) << html;
    }
    EXPECT_FALSE(has(secure, "value=")) << secure;
    EXPECT_TRUE(has(secure, "data-length=\"" + length + "\"")) << secure;
    // The ordinary field beside it does send its value, which shows that leaving it out is
    // particular to the secure field.
    EXPECT_TRUE(has(tagWith(html, "type=\"text\""), "value=\"Ada\"")) << html;
  }
}

TEST_F(HtmlRendererTest, SystemSymbolsUseTheIconFontAndUnmappedNamesShowThemselves) {
  Runtime runtime(HStack({SystemImage("gear"), SystemImage("no.such.symbol")}));
  // document() writes the whole page, stylesheet and font rule included, which is why this test
  // uses it: the font's address would not be seen in the output of render() alone.
  HtmlOptions options;
  options.iconFontUrl = std::string("file://") + HtmlRenderer::kIconFontFile;
  std::string html = HtmlRenderer(options).document(runtime.tree());
  EXPECT_TRUE(has(html, "data-symbol=\"gear\" aria-hidden=\"true\">\xef\x80\x93</i>"));  // U+F013
  EXPECT_TRUE(has(html, "class=\"sym-missing\" data-symbol=\"no.such.symbol\">no.such.symbol<"));
  EXPECT_TRUE(
      has(html, "url('file:///usr/share/fonts/woff/fork-awesome/forkawesome-webfont.woff2')"));
}

TEST_F(HtmlRendererTest, LightAndDarkPickTheirPaletteForNamedColours) {
  Runtime runtime(Text("x").foreground(Color::secondary().opacity(0.2)));
  HtmlOptions dark;
  dark.scheme = ColorScheme::dark;
  // The tree is rendered twice without being changed. The colour text refers to a palette
  // variable, so which palette applies is decided by the class on the root.
  std::string light = HtmlRenderer().render(runtime.tree());
  std::string night = HtmlRenderer(dark).render(runtime.tree());
  EXPECT_TRUE(has(light, "class=\"murvi-ui light\""));
  EXPECT_TRUE(has(night, "class=\"murvi-ui dark\""));
  EXPECT_TRUE(has(light, "color:color-mix(in srgb, var(--c-secondary) 20%, transparent)"));
  std::string css = HtmlRenderer::stylesheet(dark);
  EXPECT_TRUE(has(css, ".murvi-ui.dark{") && has(css, "--c-systemBackground:#000000"));
  // Every named colour the screens use is defined in both palettes; an undefined one draws
  // nothing at all.
  auto palette = [&](const char* scheme) {
    // Takes the declarations of one scheme's block, up to its closing brace, so a name defined in
    // one palette cannot stand in for the other.
    auto at = css.find(std::string(".murvi-ui.") + scheme + "{");
    return css.substr(at, css.find('}', at) - at);
  };
  for (const char* name :
       {"secondarySystemFill", "systemFill", "tertiarySystemFill", "quaternarySystemFill",
        "separator", "quaternary", "systemGray", "tertiarySystemBackground"}) {
    // The prefix and the colon enclose the whole name; otherwise `quaternary` would already be
    // satisfied by quaternarySystemFill.
    EXPECT_TRUE(has(palette("light"), std::string("--c-") + name + ":")) << name;
    EXPECT_TRUE(has(palette("dark"), std::string("--c-") + name + ":")) << name;
  }
}

TEST_F(HtmlRendererTest, MaterialsGlassAndHapticsAreApproximatedNotDropped) {
  // The material and the glass have a rough equivalent in CSS, while a haptic has none and is left
  // as a data attribute for the page.
  Runtime runtime(Button("Tip", [] {})
                      .background(Material::ultraThin, RoundedRectangle(16, true))
                      .glassEffect(RoundedRectangle(16, true))
                      .sensoryFeedback(HapticFeedback::impactLight, 1));
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "data-material=\"ultraThin\""));
  EXPECT_TRUE(has(html, "backdrop-filter:blur(8px)"));
  EXPECT_TRUE(has(html, "data-material=\"glass\""));
  EXPECT_TRUE(has(html, "data-haptic=\"impactLight\""));
  EXPECT_TRUE(has(html, "border-radius:16px"));
}

TEST_F(HtmlRendererTest, PresentationsAreLayeredWithTheirDetentAndDismissInput) {
  // A binding that starts as true, so the sheet is open at the first render.
  auto shown = Binding<bool>::variable(true);
  Runtime runtime(Text("root").sheet(shown, [] {
    return Text("sheet body")
        .presentationDetents({Detent::height(333), Detent::large()})
        .presentationDragIndicator(Visibility::visible);
  }));
  Inspector ui(runtime);
  std::string html = HtmlRenderer().render(runtime.tree());
  std::string sheet = ui.presentation("Sheet").id();
  // The sheet opens at the first detent listed, 333 high. The large one is 808 in this window, as
  // the list of heights in the next check shows.
  EXPECT_TRUE(has(html, "class=\"sheet\" data-node=\"" + sheet + "\" style=\"height:333px;\""));
  EXPECT_TRUE(has(html, "data-detent-heights=\"[333,808]\" data-dismissable>"));
  // The grabber's tap goes on to the next taller detent, and from the tallest to the shortest.
  EXPECT_TRUE(has(
      html,
      "class=\"grabber\" data-node=\"" + sheet +
          "\" data-action=\"selectDetent\" data-value=\"{&quot;kind&quot;:&quot;large&quot;}\""));
  EXPECT_LT(html.find("root"), html.find("sheet body"));
  // The selection goes through the inspector as input from the page would, and alters the
  // runtime's state; the old markup knows nothing of it, so the tree is rendered again.
  ui.presentation("Sheet").selectDetent(Detent::large());
  html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "style=\"height:808px;\""));
  // At the tallest detent the grabber offers the shortest again. The JSON value is written as
  // 333.0, since heights are floating-point numbers.
  EXPECT_TRUE(has(html,
                  "data-action=\"selectDetent\" "
                  "data-value=\"{&quot;kind&quot;:&quot;height&quot;,&quot;value&quot;:333.0}\""));
}

TEST_F(HtmlRendererTest, ASheetWithOneDetentIsDismissedFromItsGrabberUnlessThatIsDisabled) {
  for (bool locked : {false, true}) {
    auto shown = Binding<bool>::variable(true);
    Runtime runtime(Text("root").sheet(shown, [locked] {
      return Text("sheet body")
          .presentationDetents({Detent::medium()})
          .presentationDragIndicator(Visibility::visible)
          .interactiveDismissDisabled(locked);
    }));
    Inspector ui(runtime);
    std::string html = HtmlRenderer().render(runtime.tree());
    // When locked, the tag must end directly after the heights; otherwise data-dismissable
    // follows. Matching up to the `>` makes the attribute's absence part of the check.
    EXPECT_TRUE(
        has(html,
            "style=\"height:426px;\" data-detents=\"[{&quot;kind&quot;:&quot;medium&quot;}]\" "
            "data-detent-heights=\"[426]\"" +
                std::string(locked ? ">" : " data-dismissable>")))
        << html;
    // The grabber's markup is the same in both runs, so the attribute on the sheet is what tells
    // the page whether it may be dismissed.
    EXPECT_TRUE(has(html, "class=\"grabber\" data-node=\"" + ui.presentation("Sheet").id() +
                              "\" data-action=\"dismiss\">"));
  }
}

TEST_F(HtmlRendererTest, ChartsDrawTheirMarksOverAPlotAreaWithTicksAndSelectableBands) {
  ChartOptions options;
  // Giving the chart a selection binding is what makes its bands selectable; the empty Json means
  // that nothing is chosen yet.
  options.xSelection = Binding<Json>::variable(Json());
  Runtime runtime(
      Chart({BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Minutes", 40))
                 .foregroundStyle(Color::orange())},
            options));
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "<div class=\"chart"));
  EXPECT_TRUE(has(html, "<svg class=\"chart-plot\""));
  EXPECT_TRUE(has(html, ">40</span>"));
  EXPECT_TRUE(has(html, "fill=\"var(--c-orange)\""));
  // The band sends its category back as JSON, so the text Mon keeps its quotes, escaped for the
  // attribute.
  EXPECT_TRUE(has(html, "data-action=\"select\" data-value=\"&quot;Mon&quot;\""));
  // By default the y axis sits on the trailing side with a grid line and a tick at each mark.
  EXPECT_TRUE(has(html, "data-y-axis=\"trailing\""));
  EXPECT_TRUE(has(html, "class=\"grid\""));
  EXPECT_TRUE(has(html, "class=\"chart-tick y\""));
}

TEST_F(HtmlRendererTest, ChartAxesDrawOnlyTheMarksAskedForOnTheirSideAroundAPaddedPlot) {
  ChartOptions options;
  options.yAxisMarks = AxisMarks::valueLabelsOnly(AxisMarkPosition::leading);
  options.xAxisMarks = AxisMarks::valueLabelsOnly();
  // Of the four insets the last is the trailing one. It reappears below as the 10px column after
  // the plot.
  options.plotAreaPadding = EdgeInsets{0, 0, 0, 10};
  Runtime runtime(Chart(
      {BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Minutes", 40))}, options));
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "data-y-axis=\"leading\""));
  EXPECT_TRUE(has(html, "class=\"chart-label y leading\""));
  EXPECT_TRUE(has(html, ">Mon</span>"));
  EXPECT_FALSE(has(html, "class=\"grid\""));
  EXPECT_FALSE(has(html, "chart-tick"));
  // The plot is the flexible minmax column. The 0px and 10px on either side of it are the leading
  // and trailing padding, and the auto columns outside them take the width their content needs.
  EXPECT_TRUE(has(html, "grid-template-columns:auto auto 0px minmax(0,1fr) 10px auto auto;"));
}

TEST_F(HtmlRendererTest, ChartValueLabelsCanBeWrittenByTheCaller) {
  ChartOptions options;
  // The caller turns seconds into minutes: 3000 / 60 gives "50m". An empty string for 0 asks for
  // no label, which the last check confirms.
  options.yAxisLabel = [](double v) {
    return v == 0 ? std::string() : std::to_string(int(v / 60)) + "m";
  };
  Runtime runtime(Chart(
      {BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Seconds", 3000))}, options));
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, ">50m</span>"));
  EXPECT_FALSE(has(html, ">3000</span>"));
  EXPECT_FALSE(has(html, ">0</span>"));  // no label for 0
}

TEST_F(HtmlRendererTest, AFieldWhoseFocusTheAppFollowsSaysWhetherItHoldsIt) {
  auto focused = Binding<bool>::variable(true);
  auto other = Binding<bool>::variable(false);
  auto text = Binding<std::string>::variable("");
  std::string html =
      render(VStack({TextField("Minutes", text).focused(focused),
                     TextField("Message", text).focused(other), TextField("Name", text)}));
  EXPECT_TRUE(has(html, "data-focused=\"true\""));
  EXPECT_TRUE(has(html, "data-focused=\"false\""));
  // A field the app does not follow says nothing.
  std::size_t marks = 0;
  for (auto at = html.find("data-focused"); at != std::string::npos;
       at = html.find("data-focused", at + 1))
    ++marks;
  // Three fields and two marks: the third has no focus binding, so it must carry neither true nor
  // false.
  EXPECT_EQ(marks, 2u);
}

TEST_F(HtmlRendererTest, AnOverlayLetsTapsThroughWhereItDrawsNothing) {
  auto text = Binding<std::string>::variable("");
  // The outline is laid over the field and covers all of it, so unless it lets taps through, the
  // field beneath could not be tapped.
  std::string html =
      render(TextField("Minutes", text).overlay(RoundedRectangle(8).strokeBorder(Color::red(), 1)));
  EXPECT_TRUE(has(html, "class=\"layer over\""));
  EXPECT_TRUE(has(html, "pointer-events:none;"));  // the outline alone
}

TEST_F(HtmlRendererTest, ProgressRingsAndTrimmedShapesAreSvgStrokes) {
  Runtime runtime(VStack({ProgressView(0.25).progressViewStyle("circular"),
                          Circle().trim(0, 0.5).stroke(Color::blue(), 6, "round")}));
  std::string html = HtmlRenderer().render(runtime.tree());
  // The first number is the share of the outline that is drawn and the second a gap as long as the
  // whole outline, so 0.25 draws a quarter once and does not repeat.
  EXPECT_TRUE(has(html, "stroke-dasharray=\"0.25 1\""));
  EXPECT_TRUE(has(html, "stroke-dasharray=\"0.5 1\""));
  EXPECT_TRUE(has(html, "stroke-linecap=\"round\""));
}

TEST_F(HtmlRendererTest, LeadingToolbarItemsSitBeforeTheTitleAndTheOthersAfterIt) {
  // The trailing item is listed first and the leading ones after it, so the order in the output
  // must come from each item's placement and not from the list.
  std::string html = render(NavigationStack(Text("Body").navigationTitle("Details").toolbar(
      {ToolbarItem("topBarTrailing", Button("Done", [] {})),
       ToolbarItem("topBarLeading", Button("Back", [] {})),
       ToolbarItem("cancellationAction", Button("Cancel", [] {}))})));
  const auto back = html.find(">Back<"), cancel = html.find(">Cancel<"),
             title = html.find(">Details<"), done = html.find(">Done<");
  // These stop the test when a text is missing. npos is the largest possible position, so a lost
  // Done button would otherwise pass as standing after the title.
  ASSERT_NE(back, std::string::npos);
  ASSERT_NE(cancel, std::string::npos);
  ASSERT_NE(title, std::string::npos);
  ASSERT_NE(done, std::string::npos);
  EXPECT_LT(back, title);
  EXPECT_LT(cancel, title);
  EXPECT_GT(done, title);
}

}  // namespace
}  // namespace platform::ui
