// A navigation stack driven by a typed path: pushes by links and by the path, destinations
// chosen by the pushed value's type, pops by back and to the root.
#include <gtest/gtest.h>

#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

struct ProfileId {
  std::string value;
  bool operator==(const ProfileId&) const = default;
};

// The path lives in the state of this body, and the stack, the buttons and the depth label share
// it through one binding. Both destinations are declared on the root content, one for ProfileId
// and one for int, so the type of a pushed value picks the page.
struct Browser {
  View body(Context& ctx) const {
    auto path = ctx.state<NavigationPath>("path", NavigationPath());
    return NavigationStack(
        path, VStack({
                         NavigationLink("Work", ProfileId{"work"}).identifier("openWork"),
                         Button("Open three",
                                [path] {
                                  // get() fills a local copy here, so the append shows nowhere
                                  // until set() writes the whole path back.
                                  NavigationPath p = path.get();
                                  p.append(3);
                                  path.set(p);
                                })
                             .identifier("openThree"),
                         Text("depth " + std::to_string(path.get().count())).identifier("depth"),
                     })
                  .navigationDestination<ProfileId>([path](const ProfileId& id) {
                    // The link below carries an int, so the page it opens comes from the int
                    // destination of the root, not from this builder.
                    return VStack({
                        Text("Profile " + id.value).identifier("profile"),
                        NavigationLink("Sessions", 7).identifier("openSeven"),
                        Button("Home",
                               [path] {
                                 NavigationPath p = path.get();
                                 // Emptying the path pops to the root from whatever depth the
                                 // button is tapped at.
                                 p.removeAll();
                                 path.set(p);
                               })
                            .identifier("home"),
                    });
                  })
                  .navigationDestination<int>([](const int& n) {
                    return Text("Number " + std::to_string(n)).identifier("number");
                  }));
  }
};

using NavigationPathTest = UiFixture;

TEST_F(NavigationPathTest, ValuesPushTheDestinationOfTheirTypeAndPopBackToTheRoot) {
  Runtime runtime(embed(Browser{}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.navigationDepth(), 0u);

  ui.findIdentifier("openWork").tap();
  EXPECT_EQ(ui.navigationDepth(), 1u);
  EXPECT_EQ(ui.findIdentifier("profile").text(), "Profile work");
  // The root's label is still found while the profile page covers it.
  EXPECT_EQ(ui.findIdentifier("depth").text(), "depth 1");  // the link wrote the path

  ui.findIdentifier("openSeven").tap();  // declared on the root, serves every level
  EXPECT_EQ(ui.navigationDepth(), 2u);
  EXPECT_EQ(ui.findIdentifier("number").text(), "Number 7");

  // Dismissing from a node inside a page pops the page that holds it, here the int page on top,
  // and leaves the profile page.
  ui.findIdentifier("number").dismiss();  // back
  EXPECT_EQ(ui.navigationDepth(), 1u);
  EXPECT_FALSE(ui.hasIdentifier("number"));

  // The profile page is on top again, so its link can push a second time. Home then has two levels
  // to remove, which tells a pop to the root from a single step back.
  ui.findIdentifier("openSeven").tap();
  ui.findIdentifier("home").tap();  // pop to the root
  EXPECT_EQ(ui.navigationDepth(), 0u);
  EXPECT_EQ(ui.findIdentifier("depth").text(), "depth 0");

  ui.findIdentifier("openThree").tap();  // pushed by writing the path
  EXPECT_EQ(ui.findIdentifier("number").text(), "Number 3");
  const std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_NE(html.find("data-action=\"dismiss\">&#x2039; Back"), std::string::npos);
}

TEST_F(NavigationPathTest, AListOfOneTypeDrivesTheStackAndAValueWithoutADestinationShowsNothing) {
  // The binding already holds two values, so the stack starts two pages deep without a tap.
  auto pushed = Binding<std::vector<std::string>>::variable({"a", "b"});
  Runtime runtime(View("Group").withBuilder([pushed](Context&) {
    return NavigationStack(
        pushed, Text("root").navigationDestination<std::string>([](const std::string& s) {
          return Text("page " + s).identifier("page." + s);
        }));
  }));
  Inspector ui(runtime);
  EXPECT_EQ(ui.navigationDepth(), 2u);
  EXPECT_TRUE(ui.hasIdentifier("page.b"));
  ui.findIdentifier("page.b").dismiss();
  // Going back removed the last element from the bound vector itself: {"a", "b"} became {"a"}.
  EXPECT_EQ(pushed.get(), std::vector<std::string>{"a"});

  // A path holding a type no one declared a destination for stops there.
  auto mixed = std::make_shared<NavigationPath>();
  // The double in the middle has no destination. "a" is shown, the walk ends at 2.5, and "c" stays
  // hidden although its own type has one, so the depth is 1 and not 2.
  mixed->append(std::string("a"));
  mixed->append(2.5);
  mixed->append(std::string("c"));
  Runtime other(
      NavigationStack(Binding<NavigationPath>([mixed] { return *mixed; },
                                              [mixed](const NavigationPath& p) { *mixed = p; }),
                      Text("root").navigationDestination<std::string>(
                          [](const std::string& s) { return Text("page " + s); })));
  Inspector otherUi(other);
  EXPECT_EQ(otherUi.navigationDepth(), 1u);
  EXPECT_FALSE(otherUi.hasText("page c"));
}

struct SearchScreen {
  View body(Context& ctx) const {
    // The search field writes this state and the loop below reads it, so typing rebuilds the rows.
    auto text = ctx.state<std::string>("text", "");
    std::vector<View> rows;
    // The match is a case-sensitive substring search. An empty text is found at position 0 of each
    // name, so the list starts unfiltered.
    for (const char* name : {"Work", "Study", "Workout"})
      if (std::string(name).find(text.get()) != std::string::npos) rows.push_back(Text(name));
    return NavigationStack(List(rows).identifier("rows").searchable(text, "Search profiles"));
  }
};

TEST_F(NavigationPathTest, ASearchFieldFiltersAsItIsTypedAndIsDrawnAboveItsList) {
  Runtime runtime(embed(SearchScreen{}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Work Study Workout");
  ui.findKind("SearchField").type("Work");
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Work Workout");
  EXPECT_EQ(ui.findKind("SearchField").props()["text"], "Work");
  const std::string html = HtmlRenderer().render(runtime.tree());
  const auto field = html.find("type=\"search\" placeholder=\"Search profiles\" value=\"Work\"");
  ASSERT_NE(field, std::string::npos) << html;
  // The offsets in the HTML give the drawing order. Searching for the longer name between its tag
  // brackets avoids a match on the field's value, which is "Work".
  EXPECT_LT(field, html.find(">Workout<"));
}

}  // namespace
}  // namespace platform::ui
