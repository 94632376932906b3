// The HTML renderer: structure, inputs carrying node identities, palettes, approximations.
#include "platform/ui/html_renderer.h"

#include <gtest/gtest.h>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using HtmlRendererTest = UiFixture;

bool has(const std::string& html, const std::string& part) { return html.find(part) != std::string::npos; }

TEST_F(HtmlRendererTest, StacksAreFlexBoxesAndInputsCarryTheirNodeIdentity) {
  Runtime runtime(VStack({Text("a < b"), HStack({Button("Go", [] {}).identifier("go")}, VerticalAlignment::top, 4)},
                         HorizontalAlignment::leading, 12));
  Inspector ui(runtime);
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "class=\"v\" style=\"align-items:flex-start;gap:12px\""));
  EXPECT_TRUE(has(html, "class=\"h\" style=\"align-items:flex-start;gap:4px\""));
  EXPECT_TRUE(has(html, "a &lt; b"));
  EXPECT_TRUE(has(html, "data-node=\"" + ui.findIdentifier("go").id() + "\" data-action=\"tap\"")) << html;
}

TEST_F(HtmlRendererTest, DisabledControlsAreRenderedDisabled) {
  Runtime runtime(VStack({Toggle("Strict", Binding<bool>::constant(true))}).disabled());
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "checked data-node="));
  EXPECT_TRUE(has(html, "data-action=\"toggle\" disabled"));
}

TEST_F(HtmlRendererTest, SystemSymbolsUseTheIconFontAndUnmappedNamesShowThemselves) {
  Runtime runtime(HStack({SystemImage("gear"), SystemImage("no.such.symbol")}));
  HtmlOptions options;
  options.iconFontUrl = std::string("file://") + HtmlRenderer::kIconFontFile;
  std::string html = HtmlRenderer(options).document(runtime.tree());
  EXPECT_TRUE(has(html, "data-symbol=\"gear\" aria-hidden=\"true\">\xef\x80\x93</i>"));  // U+F013
  EXPECT_TRUE(has(html, "class=\"sym-missing\" data-symbol=\"no.such.symbol\">no.such.symbol<"));
  EXPECT_TRUE(has(html, "url('file:///usr/share/fonts/woff/fork-awesome/forkawesome-webfont.woff2')"));
}

TEST_F(HtmlRendererTest, LightAndDarkPickTheirPaletteForNamedColours) {
  Runtime runtime(Text("x").foreground(Color::secondary().opacity(0.2)));
  HtmlOptions dark;
  dark.scheme = ColorScheme::dark;
  std::string light = HtmlRenderer().render(runtime.tree());
  std::string night = HtmlRenderer(dark).render(runtime.tree());
  EXPECT_TRUE(has(light, "class=\"murvi-ui light\""));
  EXPECT_TRUE(has(night, "class=\"murvi-ui dark\""));
  EXPECT_TRUE(has(light, "color:color-mix(in srgb, var(--c-secondary) 20%, transparent)"));
  std::string css = HtmlRenderer::stylesheet(dark);
  EXPECT_TRUE(has(css, ".murvi-ui.dark{") && has(css, "--c-systemBackground:#000000"));
}

TEST_F(HtmlRendererTest, MaterialsGlassAndHapticsAreApproximatedNotDropped) {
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
  auto shown = Binding<bool>::variable(true);
  Runtime runtime(Text("root").sheet(shown, [] {
    return Text("sheet body").presentationDetents({Detent::height(333), Detent::large()}).presentationDragIndicator(Visibility::visible);
  }));
  Inspector ui(runtime);
  std::string html = HtmlRenderer().render(runtime.tree());
  std::string sheet = ui.presentation("Sheet").id();
  EXPECT_TRUE(has(html, "class=\"sheet\" data-node=\"" + sheet + "\" style=\"height:333px;\""));
  EXPECT_TRUE(has(html, "class=\"grabber\" data-node=\"" + sheet + "\" data-action=\"dismiss\""));
  EXPECT_LT(html.find("root"), html.find("sheet body"));
}

TEST_F(HtmlRendererTest, ChartsAreSvgWithTicksAndSelectableBands) {
  ChartOptions options;
  options.xSelection = Binding<Json>::variable(Json());
  Runtime runtime(Chart({BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Minutes", 40))
                             .foregroundStyle(Color::orange())},
                        options));
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "<svg class=\"chart\""));
  EXPECT_TRUE(has(html, ">40</text>"));
  EXPECT_TRUE(has(html, "fill=\"var(--c-orange)\""));
  EXPECT_TRUE(has(html, "data-action=\"select\" data-value=\"&quot;Mon&quot;\""));
}

TEST_F(HtmlRendererTest, ProgressRingsAndTrimmedShapesAreSvgStrokes) {
  Runtime runtime(VStack({ProgressView(0.25).progressViewStyle("circular"),
                          Circle().trim(0, 0.5).stroke(Color::blue(), 6, "round")}));
  std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html, "stroke-dasharray=\"0.25 1\""));
  EXPECT_TRUE(has(html, "stroke-dasharray=\"0.5 1\""));
  EXPECT_TRUE(has(html, "stroke-linecap=\"round\""));
}

}  // namespace
}  // namespace platform::ui
