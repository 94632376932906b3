// Sheets that open as tall as their measured content.
#include "app/ui/content_sized_sheet.h"

#include "app/ui/content_sized_sheet_scroll_view.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Checks how a sheet derives its detents from the heights its blocks report. SheetHost puts the
// sheet up, open() starts a runtime over it, measure() and inset() send the events a layout would
// send, and detents() and selected() then read the presentation's current props. open() has to run
// first, since the other helpers go through the inspector it creates. The small functions here
// turn a Detent into JSON, the form in which the props are compared.
Json height(double h) { return Detent::height(h); }
Json large() { return Detent::large(); }
Json medium() { return Detent::medium(); }

// A screen that opens a sheet of one or two measured blocks, or of unmeasured content; the
// sheet's "Drop last" button takes its last block away.
struct SheetHost {
  std::vector<Detent> fallback;
  int measuredBlocks = 1;
  View body(Context& ctx) const {
    auto shown = ctx.state<bool>("shown", true);
    // The member only gives the starting count; the button changes this state, and the sheet is
    // rebuilt from it.
    auto blocks = ctx.state<int>("blocks", measuredBlocks);
    auto fallback = this->fallback;
    return Text("Home").sheet(shown, [fallback, blocks] {
      std::vector<View> children;
      for (int i = 0; i < blocks.get(); ++i)
        children.push_back(ContentSizedSheetScrollView{[i] {
                             return VStack({Text("Block " + std::to_string(i))})
                                 .identifier("content" + std::to_string(i));
                           }}.view());
      // Plain text reports no height, so with no blocks left the fallback detents come into play.
      if (blocks.get() == 0) children.push_back(Text("Unmeasured"));
      children.push_back(Button("Drop last", [blocks] { blocks.set(blocks.get() - 1); }));
      return contentSizedSheet(VStack(children), fallback);
    });
  }
};

struct ContentSizedSheetTest : ComponentFixture {
  // Declared before ui so that the inspector, which works on this runtime, is destroyed first.
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  void open(std::vector<Detent> fallback, int blocks = 1) {
    runtime = run(embed(SheetHost{std::move(fallback), blocks}));
    ui = std::make_unique<Inspector>(*runtime);
  }
  void measure(int block, double h) {
    ui->findIdentifier("content" + std::to_string(block))
        .send("size", Json{{"width", 393}, {"height", h}});
  }
  void inset(int block, double top) {
    // The size belongs to the content, but the inset goes to the node around it.
    ui->findIdentifier("content" + std::to_string(block))
        .parent()
        ->send("safeAreaInsets", Json{{"top", top}});
  }
  Json detents() { return ui->presentation("Sheet").props()["detents"]; }
  Json selected() { return ui->presentation("Sheet").props()["selectedDetent"]; }
};

TEST_F(ContentSizedSheetTest, OpensAtTheContentHeightPlusTheTopInsetRoundedUp) {
  open({Detent::medium(), Detent::large()});
  measure(0, 312.4);
  inset(0, 20);
  // 312.4 plus 20 is 332.4, rounded up to 333. The measured height replaces medium, while large
  // stays on offer.
  EXPECT_EQ(detents(), Json::array({height(333), large()}));
  EXPECT_EQ(selected(), height(333));
  EXPECT_EQ(ui->presentation("Sheet").props()["dragIndicator"], "visible");
  auto scroll = ui->findKind("ScrollView");
  EXPECT_EQ(scroll.modifier("scrollIndicators")["visibility"], "visible");
  EXPECT_EQ(scroll.modifier("scrollBounceBehavior")["behavior"], "basedOnSize");
}

TEST_F(ContentSizedSheetTest, FollowsTheContentUntilTheUserDragsToLarge) {
  open({Detent::medium(), Detent::large()});
  measure(0, 200);
  EXPECT_EQ(selected(), height(200));
  measure(0, 260);  // the sheet follows its content as it grows
  EXPECT_EQ(selected(), height(260));

  ui->presentation("Sheet").selectDetent(large());
  // After the drag the new height is still offered, but the user's choice of large is kept.
  measure(0, 400);
  EXPECT_EQ(detents(), Json::array({height(400), large()}));
  EXPECT_EQ(selected(), large());
}

TEST_F(ContentSizedSheetTest, UnmeasuredSheetsUseTheFallbackDetents) {
  open({Detent::medium(), Detent::large()}, 0);
  EXPECT_EQ(detents(), Json::array({medium(), large()}));
  // A sheet never measured opens at the first fallback detent.
  EXPECT_EQ(selected(), medium());
  open({Detent::large()}, 0);
  EXPECT_EQ(detents(), Json::array({large()}));
  EXPECT_EQ(selected(), large());
}

TEST_F(ContentSizedSheetTest, TheTallerOfTwoMeasuredChildrenWins) {
  open({Detent::large()}, 2);
  measure(0, 150);
  measure(1, 220);
  EXPECT_EQ(selected(), height(220));
  // The first block grows, but 180 is still below the other's 220.
  measure(0, 180);
  EXPECT_EQ(selected(), height(220));
}

TEST_F(ContentSizedSheetTest, AChildThatLeftTheSheetNoLongerHoldsItsHeight) {
  open({Detent::medium(), Detent::large()}, 2);
  measure(0, 150);
  measure(1, 220);
  EXPECT_EQ(selected(), height(220));
  ui->findText("Drop last").tap();
  ui->settle();
  ASSERT_FALSE(ui->hasIdentifier("content1"));
  // The maximum falls back to the first block's last report, 150, without a new measurement.
  EXPECT_EQ(detents(), Json::array({height(150), large()}));
  EXPECT_EQ(selected(), height(150));

  ui->findText("Drop last").tap();  // no measured child is left
  ui->settle();
  EXPECT_EQ(detents(), Json::array({medium(), large()}));
  // The fallback list returns, yet large is selected, not its first entry, because this sheet had
  // been measured before.
  EXPECT_EQ(selected(), large());
}

TEST_F(ContentSizedSheetTest, AReportedZeroSelectsLargeAndRestoresTheFallback) {
  open({Detent::medium(), Detent::large()});
  measure(0, 240);
  measure(0, 0);
  EXPECT_EQ(detents(), Json::array({medium(), large()}));
  EXPECT_EQ(selected(), large());
}

}  // namespace
}  // namespace murvi
