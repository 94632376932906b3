// The alert with one text field: what it shows, confirming, cancelling and re-presentation.
#include "app/ui/text_field_alert.h"

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Collects the confirmed texts. The test and the screen share one instance, so the list can be
// read after the callback has run.
struct Spy {
  std::vector<std::string> confirmed;
};

// A screen that places the alert with its own flag and text.
struct RenameScreen {
  std::shared_ptr<Spy> spy;
  std::optional<std::string> message;
  View body(Context& ctx) const {
    auto shown = ctx.state<bool>("shown", false);
    auto name = ctx.state<std::string>("name", "Work");
    // A local copy lets the confirm callback own the pointer without capturing this screen object.
    // The state handles are likewise captured by value in the button actions.
    auto spy = this->spy;
    return VStack({
        Text("name=" + name.get()).identifier("name"),
        Text(shown.get() ? "flag on" : "flag off").identifier("flag"),
        Button("Rename", [shown] { shown.set(true); }).identifier("rename"),
        Button("Clear flag", [shown] { shown.set(false); }).identifier("clearFlag"),
        Button("Change text", [name] { name.set(name.get() + "!"); }).identifier("changeText"),
        TextFieldAlert{shown, "Rename Profile", message, name, "Profile name", "Save", "Cancel",
                       [spy](const std::string& t) { spy->confirmed.push_back(t); }}
            .view(),
    });
  }
};

// Each test gets a fresh spy, so confirmed texts never carry over.
struct TextFieldAlertTest : ComponentFixture {
  std::shared_ptr<Spy> spy = std::make_shared<Spy>();
};

TEST_F(TextFieldAlertTest, ShowsTitleFieldAndButtonsCancelFirstWithoutAMessage) {
  auto runtime = run(embed(RenameScreen{spy, std::nullopt}));
  Inspector ui(*runtime);
  // Placing the alert in the tree presents nothing; it comes up only when the flag turns on.
  EXPECT_TRUE(ui.presentations().empty());
  ui.findIdentifier("rename").tap();

  auto alert = ui.presentation("Alert");
  auto content = alert.findKind("AlertContent");
  EXPECT_EQ(content.props()["title"], "Rename Profile");
  // Without a message the property is absent altogether, which differs from an empty message.
  EXPECT_FALSE(content.props().contains("message"));
  auto items = content.children();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind(), "TextField");
  EXPECT_EQ(items[0].props()["text"], "Work");
  EXPECT_EQ(items[0].props()["placeholder"], "Profile name");
  EXPECT_EQ(items[1].text(), "Cancel");
  EXPECT_EQ(items[2].text(), "Save");
}

TEST_F(TextFieldAlertTest, ConfirmingWritesTheFieldBackAndReportsIt) {
  auto runtime = run(embed(RenameScreen{spy, std::string("Pick a name")}));
  Inspector ui(*runtime);
  ui.findIdentifier("rename").tap();
  EXPECT_EQ(ui.presentation("Alert").findKind("AlertContent").props()["message"], "Pick a name");
  // An empty text can be confirmed: it is written back and reported as it is, replacing "Work",
  // and is not taken for a cancel.
  ui.findIdentifier("textFieldAlert.field").type("");
  ui.findIdentifier("textFieldAlert.confirm").tap();

  EXPECT_EQ(ui.findIdentifier("name").text(), "name=");
  EXPECT_EQ(spy->confirmed, std::vector<std::string>{""});
  // Confirming also clears the caller's flag, so a later tap on the rename button can turn it on
  // again.
  EXPECT_EQ(ui.findIdentifier("flag").text(), "flag off");
  EXPECT_TRUE(ui.presentations().empty());
}

TEST_F(TextFieldAlertTest, CancellingAfterEditingKeepsTheBoundText) {
  auto runtime = run(embed(RenameScreen{spy, std::nullopt}));
  Inspector ui(*runtime);
  ui.findIdentifier("rename").tap();
  ui.findIdentifier("textFieldAlert.field").type("Gym");
  ui.findIdentifier("textFieldAlert.cancel").tap();

  // Typing changes only the alert's own draft. The bound text is written on confirm, so cancelling
  // has nothing to undo and reports nothing.
  EXPECT_EQ(ui.findIdentifier("name").text(), "name=Work");
  EXPECT_TRUE(spy->confirmed.empty());
  EXPECT_EQ(ui.findIdentifier("flag").text(), "flag off");
  EXPECT_TRUE(ui.presentations().empty());
}

TEST_F(TextFieldAlertTest, UpdatesWhileUpNeitherStackNorResetTheAlert) {
  auto runtime = run(embed(RenameScreen{spy, std::nullopt}));
  Inspector ui(*runtime);
  // Three changes arrive while the alert is open: the bound text becomes "Work!", the flag goes
  // off, and the flag goes on again. The alert must stay the only one and keep the draft "Gym".
  ui.findIdentifier("rename").tap();
  ui.findIdentifier("textFieldAlert.field").type("Gym");
  ui.findIdentifier("changeText").tap();  // the bound text changes under the open alert
  ui.findIdentifier("clearFlag").tap();   // clearing the flag from outside does not close it
  ui.findIdentifier("rename").tap();

  ASSERT_EQ(ui.presentations().size(), 1u);
  EXPECT_EQ(ui.findIdentifier("textFieldAlert.field").props()["text"], "Gym");
  ui.findIdentifier("textFieldAlert.confirm").tap();
  // The confirmed draft replaces the bound text completely, including the "!" added while the
  // alert was open.
  EXPECT_EQ(ui.findIdentifier("name").text(), "name=Gym");

  // Asking again opens it with the current text.
  ui.findIdentifier("rename").tap();
  EXPECT_EQ(ui.findIdentifier("textFieldAlert.field").props()["text"], "Gym");
}

}  // namespace
}  // namespace murvi
