// The view-kind table: every kind the layer's views resolve to is declared once, and a kind
// it does not declare is drawn and sized as a plain container.
#include "platform/ui/view_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/chart.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using ViewKindTest = UiFixture;

struct Greeting {
  View body(Context&) const { return Text("hello"); }
};

// One of every view the layer builds, each presentation shown.
View everyView() {
  auto on = Binding<bool>::variable(true);
  auto text = Binding<std::string>::variable("");
  auto number = Binding<double>::variable(1);
  auto choice = Binding<int>::variable(0);
  auto date = Binding<foundation::Date>::variable(foundation::Date(700000000));
  return NavigationStack(
      List({
               Section({Text("a"), SystemImage("star"), Label("b", "star")}, std::string("header")),
               ForEachIndex(2, [](int i) { return Text(std::to_string(i)); }),
               DisclosureGroup("more", on, {Divider(), Spacer(), EmptyView()}),
               Group({Rectangle(), ColorView(Color::red()), Canvas([](GraphicsContext&, Size) {}),
                      TimelineView(TimelineSchedule::everyMinute(),
                                   [](foundation::Date) { return Text("now"); })}),
               Button("go", [] {}),
               Toggle("t", on),
               Slider(number, 0, 2),
               Stepper("s", number, 0, 2),
               TextField("f", text),
               SecureField("p", text),
               TextEditor(text),
               Picker<int>("pick", choice, {{0, "zero"}, {1, "one"}}),
               Menu("menu", {Button("item", [] {})}),
               Link("web", "https://example.com"),
               ShareLink("item", Text("share")),
               DatePicker("when", date, DatePickerComponents::date).datePickerStyle("graphical"),
               ProgressView(),
               Chart({BarMark(PlotValue::category("Day", "Mon"), PlotValue::number("Minutes", 2))}),
               NavigationLink("next", Text("next page")),
               VStack({HStack({ZStack({Text("z")})}), LazyHStack({Text("lh")}),
                       LazyVStack(1000, [](std::size_t i) { return Text(std::to_string(i)); }),
                       ScrollView(Text("scroll")), LazyVGrid({GridItem{}}, {Text("g")}),
                       LazyHGrid({GridItem{}}, {Text("h")}), ViewThatFits({Text("fits")}),
                       GeometryReader([](const GeometryProxy&) { return Text("reader"); }),
                       embed(Greeting{})})
                   .sheet(on, [] { return Form({Text("sheet")}); }),
               Text("cover").fullScreenCover(on, [] { return Text("cover"); }),
               Text("alert").alert("Alert", on, {Button("OK", [] {})}, std::string("message")),
               Text("dialog").confirmationDialog("Dialog", on, {Button("Do", [] {})}),
               Text("export").fileExporter(on, "x", "public.json", "x.json",
                                           [](const std::string&) {}),
           })
          .searchable(text)
          .toolbar({ToolbarItem("topBarTrailing", Text("bar"))})
          .navigationDestination(on, [] { return Text("pushed"); }));
}

void collectKinds(const Node& n, std::set<std::string>& kinds) {
  kinds.insert(n.kind);
  for (const auto* nodes : {&n.children, &n.attachments, &n.presentations})
    for (const Node& c : *nodes) collectKinds(c, kinds);
}

TEST_F(ViewKindTest, EveryKindTheViewsResolveToIsDeclaredOnce) {
  std::set<std::string_view> names;
  for (const auto& entry : viewKindTable())
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  Runtime runtime(everyView());
  std::set<std::string> built;
  collectKinds(runtime.tree(), built);
  for (const auto& kind : built) EXPECT_NE(findViewKind(kind), nullptr) << kind;
  // And the table holds nothing the views no longer build (the code scanner is built by the
  // codes layer above this one).
  for (const auto& entry : viewKindTable()) {
    if (entry.name == "CodeScanner") continue;
    EXPECT_TRUE(built.count(std::string(entry.name))) << entry.name << " is never built";
  }
}

// A kind has its own drawing unless the view or presentation holding it draws it, and such a
// kind never reaches the renderer as a view of its own (where it would be drawn as an empty
// box named after it).
TEST_F(ViewKindTest, EveryKindThatDrawsCarriesItsDrawing) {
  for (const auto& entry : viewKindTable())
    EXPECT_EQ(entry.draw == nullptr, entry.drawnByHolder) << entry.name;
  Runtime runtime(everyView());
  const std::string page = HtmlRenderer().render(runtime.tree());
  for (const auto& entry : viewKindTable()) {
    if (!entry.drawnByHolder) continue;
    EXPECT_EQ(page.find("data-kind=\"" + std::string(entry.name) + "\""), std::string::npos)
        << entry.name;
  }
}

TEST_F(ViewKindTest, AnUndeclaredKindIsAPlainContainer) {
  Runtime runtime(View("Host", {}, {Text("inside")}).padding(4));
  const Node& host = runtime.tree();
  EXPECT_EQ(findViewKind("Host"), nullptr);
  EXPECT_NE(HtmlRenderer().render(host).find("<div class=\"c\" data-kind=\"Host\">"),
            std::string::npos);
  EXPECT_EQ(estimateSize(host, {300, 300}).height,
            estimateSize(host.children[0], {300, 300}).height + 8);
}

}  // namespace
}  // namespace platform::ui
