// Sheets, covers, alerts, dialogs and navigation as nodes that tests find and dismiss.
#include <gtest/gtest.h>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

// The button sets the binding, the binding shows the sheet, and closing the sheet writes false
// back and runs the last callback, which counts the dismissals.
struct SheetHost {
  Binding<bool> shown;
  std::shared_ptr<int> dismissals;
  View body(Context& ctx) const {
    // Kept in the host and passed to the sheet as its selection binding, so a detent the user
    // picks ends up in this state, where the test reads it.
    auto detent = ctx.state<Detent>("detent", Detent::medium());
    // A lambda cannot capture a member by name. The local copy gives the callback its own share of
    // the counter instead of a pointer to this struct.
    auto dismissals = this->dismissals;
    return Button("Open", [s = shown] { s.set(true); })
        .identifier("open")
        .sheet(
            shown,
            [detent] {
              return embed(SheetContent{})
                  .presentationDetents({Detent::medium(), Detent::large(), Detent::height(333)},
                                       detent)
                  .presentationDragIndicator(Visibility::visible);
            },
            [dismissals] { ++*dismissals; });
  }
  struct SheetContent {
    View body(Context& ctx) const {
      // Taken from the context inside the sheet, so calling it closes the sheet around this
      // content without knowing the host's binding.
      auto dismiss = ctx.dismiss();
      return VStack(
          {Text("In sheet"), Button("Close", [dismiss] { dismiss(); }).identifier("close")});
    }
  };
};

using PresentationTest = UiFixture;

TEST_F(PresentationTest, SheetIsANodeWithItsDetentsAndDismissalWritesBackTheBinding) {
  auto shown = Binding<bool>::variable(false);
  auto dismissals = std::make_shared<int>(0);
  Runtime runtime(embed(SheetHost{shown, dismissals}));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.presentations().empty());
  ui.findIdentifier("open").tap();
  auto sheet = ui.presentation("Sheet");
  EXPECT_TRUE(sheet.findText("In sheet").exists());
  EXPECT_EQ(sheet.props()["detents"],
            Json::parse(R"([{"kind":"medium"},{"kind":"large"},{"kind":"height","value":333.0}])"));
  EXPECT_EQ(sheet.props()["dragIndicator"], "visible");
  EXPECT_EQ(sheet.props()["selectedDetent"]["kind"], "medium");
  sheet.selectDetent(Detent::large());
  // The sheet is looked up again after the selection, so that its props are read from the current
  // tree.
  EXPECT_EQ(ui.presentation("Sheet").props()["selectedDetent"]["kind"], "large");
  EXPECT_EQ(ui.state<Detent>(ui.findKind("SheetHost"), "detent"), Detent::large());
  ui.presentation("Sheet").dismiss();
  EXPECT_FALSE(shown.get());
  EXPECT_TRUE(ui.presentations().empty());
  EXPECT_EQ(*dismissals, 1);
}

// A sheet whose detents the view offers without a selection binding; the offer shrinks to the
// large detent alone while `compact` is on.
struct UnboundSheetHost {
  Binding<bool> shown;
  Binding<bool> compact;
  View body(Context& ctx) const {
    // The count belongs to the host but is shown and changed inside the sheet, so a tap on "again"
    // redraws the sheet's content while the sheet stays open.
    auto count = ctx.state<int>("count", 0);
    return Text("root").sheet(shown, [count, compact = compact] {
      return VStack({Text("Count " + std::to_string(count.get())).identifier("count"),
                     Button("Again", [count] { count.set(count.get() + 1); }).identifier("again")})
          .presentationDetents(compact.get()
                                   ? std::vector<Detent>{Detent::large()}
                                   : std::vector<Detent>{Detent::height(280), Detent::large()})
          .presentationDragIndicator(Visibility::visible);
    });
  }
};

// Follows one choice through a redraw, a refused detent, an offer that no longer holds it, and a
// close and reopening.
TEST_F(PresentationTest, ASheetWithoutASelectionBindingKeepsTheDetentTheUserChoseUntilItCloses) {
  auto shown = Binding<bool>::variable(true);
  auto compact = Binding<bool>::variable(false);
  Runtime runtime(embed(UnboundSheetHost{shown, compact}));
  Inspector ui(runtime);
  // Finds the sheet anew on each call. Null stands for no selection, in which case the sheet is at
  // the first detent offered.
  auto selected = [&] { return ui.presentation("Sheet").props().value("selectedDetent", Json()); };
  EXPECT_TRUE(selected().is_null()) << ui.dump();  // drawn at the first detent offered

  ui.presentation("Sheet").selectDetent(Detent::large());
  EXPECT_EQ(selected(), Json(Detent::large()));
  ui.findIdentifier("again").tap();  // the content redraws
  EXPECT_EQ(ui.findIdentifier("count").text(), "Count 1");
  EXPECT_EQ(selected(), Json(Detent::large()));

  // A detent the sheet does not offer is refused and changes nothing.
  EXPECT_THROW(ui.presentation("Sheet").selectDetent(Detent::medium()), InspectorError);
  EXPECT_EQ(selected(), Json(Detent::large()));
  ui.presentation("Sheet").selectDetent(Detent::height(280));
  EXPECT_EQ(selected(), Json(Detent::height(280)));

  // When the chosen detent is no longer offered the sheet shows the first one.
  compact.set(true);
  // The offer is now the large detent alone and the choice was height 280, so the selection is
  // dropped.
  runtime.update();
  EXPECT_TRUE(selected().is_null());
  // The wider offer returns before the sheet closes, so the null after reopening is not caused by
  // the compact offer.
  compact.set(false);
  runtime.update();

  // Opened again, the sheet starts afresh.
  ui.presentation("Sheet").dismiss();
  EXPECT_FALSE(shown.get());
  shown.set(true);
  // The binding was set by the test and not by an input, so the runtime is told to evaluate again
  // before settling.
  runtime.invalidate();
  ui.settle();
  EXPECT_TRUE(selected().is_null());
}

// The sheet is open from the start, and the button inside it reaches the binding through the
// dismiss action of its context.
TEST_F(PresentationTest, DismissFromTheEnvironmentClosesTheSheet) {
  auto shown = Binding<bool>::variable(true);
  Runtime runtime(embed(SheetHost{shown, std::make_shared<int>(0)}));
  Inspector ui(runtime);
  ui.findIdentifier("close").tap();
  EXPECT_FALSE(shown.get());
  EXPECT_FALSE(ui.hasText("In sheet"));
}

TEST_F(PresentationTest, ACoverWithInteractiveDismissDisabledRefusesASwipe) {
  auto shown = Binding<bool>::variable(true);
  Runtime runtime(Text("root").fullScreenCover(
      shown, [] { return Text("intro").interactiveDismissDisabled(); }));
  Inspector ui(runtime);
  // The refusal is an exception, and the binding must be untouched afterwards: a refused swipe may
  // not half close the cover.
  EXPECT_THROW(ui.presentation("FullScreenCover").dismiss(), InspectorError);
  EXPECT_TRUE(shown.get());
}

TEST_F(PresentationTest, ItemSheetShowsTheItemAndDismissalClearsIt) {
  // The optional is both switch and content: a value shows the sheet and is handed to the builder,
  // and dismissal resets it to nullopt.
  auto item = Binding<std::optional<std::string>>::variable(std::string("Work"));
  Runtime runtime(Text("root").sheet<std::string>(
      item, [](const std::string& s) { return Text("Editing " + s); }));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.presentation("Sheet").findText("Editing Work").exists());
  ui.presentation("Sheet").dismiss();
  EXPECT_EQ(item.get(), std::nullopt);
}

// Typing goes to a draft, and the bound name changes only when Save copies the draft over, so
// Cancel has nothing to undo.
struct RenameAlert {
  Binding<bool> shown;
  Binding<std::string> name;
  std::shared_ptr<std::vector<std::string>> confirmed;
  View body(Context& ctx) const {
    // The draft starts from the current name, here "Work", so the field opens filled in.
    auto draft = ctx.state<std::string>("draft", name.get());
    auto confirmed = this->confirmed;
    auto name = this->name;
    return Text("Profiles")
        .alert("Rename", shown,
               {TextField("Name", draft),
                Button(
                    "Cancel", [] {}, ButtonRole::cancel),
                Button("Save",
                       [draft, name, confirmed] {
                         // Neither button touches `shown`. The alert closes itself after a
                         // button's action has run.
                         name.set(draft.get());
                         confirmed->push_back(draft.get());
                       })},
               std::string("Choose a new name"));
  }
};

TEST_F(PresentationTest, AlertWithATextFieldClosesAfterAButton) {
  auto shown = Binding<bool>::variable(true);
  auto name = Binding<std::string>::variable("Work");
  auto confirmed = std::make_shared<std::vector<std::string>>();
  Runtime runtime(embed(RenameAlert{shown, name, confirmed}));
  Inspector ui(runtime);
  auto alert = ui.presentation("Alert");
  // The title and message are carried by the first child of the presentation, not by the
  // presentation node.
  EXPECT_EQ(alert.children()[0].props()["title"], "Rename");
  EXPECT_EQ(alert.children()[0].props()["message"], "Choose a new name");
  EXPECT_THROW(alert.dismiss(), InspectorError);  // alerts close through their buttons only
  alert.findLabel("Name").type("Deep work");
  // Typing changed the draft, so the alert is fetched again for the Save button of the current
  // tree.
  ui.presentation("Alert").findText("Save").tap();
  EXPECT_EQ(name.get(), "Deep work");
  EXPECT_EQ(*confirmed, std::vector<std::string>{"Deep work"});
  EXPECT_FALSE(shown.get());
  EXPECT_TRUE(ui.presentations().empty());
}

TEST_F(PresentationTest, ConfirmationDialogRunsTheChosenAction) {
  auto shown = Binding<bool>::variable(true);
  auto deleted = std::make_shared<bool>(false);
  Runtime runtime(Text("x").confirmationDialog(
      "Delete?", shown,
      {Button(
          "Delete", [deleted] { *deleted = true; }, ButtonRole::destructive)}));
  Inspector ui(runtime);
  ui.presentation("ConfirmationDialog").findText("Delete").tap();
  EXPECT_TRUE(*deleted);
  // The action sets just its own flag; the dialog writes false to the binding by itself.
  EXPECT_FALSE(shown.get());
}

// Two ways to push a page: a link that carries its destination view, and a destination shown while
// a bool state is true.
struct Settings {
  View body(Context& ctx) const {
    auto showsAbout = ctx.state<bool>("about", false);
    return NavigationStack(
        List({NavigationLink("General", embed(Detail{"General"})).identifier("general"),
              Button("About", [showsAbout] { showsAbout.set(true); }).identifier("about")})
            .navigationTitle("Settings")
            .navigationDestination(showsAbout, [] { return Text("About page"); }));
  }
  struct Detail {
    std::string title;
    View body(Context& ctx) const {
      // In a pushed page the same dismiss action that closes a sheet pops the page.
      auto dismiss = ctx.dismiss();
      return VStack({Text(title + " page"),
                     Button("Back", [dismiss] { dismiss(); }).identifier("back")})
          .navigationTitle(title);
    }
  };
};

TEST_F(PresentationTest, NavigationLinksPushAndDismissPops) {
  Runtime runtime(embed(Settings{}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.navigationDepth(), 0u);
  ui.findIdentifier("general").tap();
  EXPECT_EQ(ui.navigationDepth(), 1u);
  EXPECT_TRUE(ui.hasText("General page"));
  ui.findIdentifier("back").tap();
  EXPECT_EQ(ui.navigationDepth(), 0u);
  ui.findIdentifier("about").tap();
  EXPECT_TRUE(ui.hasText("About page"));
  // Here the test goes back from outside the page, which has no button of its own.
  ui.findKind("NavigationDestination").dismiss();
  EXPECT_FALSE(ui.hasText("About page"));
  // Popping must also reset the state behind the destination. Left true, it would still ask for
  // the page.
  EXPECT_EQ(ui.state<bool>(ui.findKind("Settings"), "about"), false);
}

}  // namespace
}  // namespace platform::ui
