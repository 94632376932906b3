// Preference keys: values reported up the tree, combined by the key, read by an ancestor.
#include "platform/ui/preference_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using PreferenceKeyTest = UiFixture;

// Reports combine to the larger one, so their order does not matter, and 0 is the value when there
// are none.
const PreferenceKey<double> tallest{
    "tallest", 0, [](const double& a, const double& b) { return std::max(a, b); }};
const PreferenceKey<std::string> title{"title", ""};

using Seen = std::shared_ptr<std::vector<double>>;

// Two measured parts whose heights the test changes; the column watches the tallest.
struct Measured {
  // Shared with the test, which reads what the callback has recorded after each tap.
  Seen seen;
  View body(Context& ctx) const {
    auto first = ctx.state<double>("first", 100);
    auto second = ctx.state<double>("second", 312);
    auto shown = ctx.state<bool>("shown", true);
    Seen seen = this->seen;
    std::vector<View> parts{Text("a").preference(tallest, first.get())};
    // While the second part is hidden it is not built at all, so its height is no longer among the
    // reports.
    if (shown.get()) parts.push_back(Text("b").preference(tallest, second.get()));
    parts.push_back(Button("grow first", [first] { first.set(150); }).identifier("growFirst"));
    parts.push_back(Button("grow second", [second] { second.set(400); }).identifier("growSecond"));
    parts.push_back(Button("hide second", [shown] { shown.set(false); }).identifier("hide"));
    // The watcher sits on the column, around the parts that report, and so hears their combination
    // and not each height.
    return VStack(parts).onPreferenceChange<double>(
        tallest, [seen](const double& h) { seen->push_back(h); });
  }
};

TEST_F(PreferenceKeyTest, AnAncestorGetsTheCombinedReportsWhenTheCombinationChanges) {
  auto seen = std::make_shared<std::vector<double>>();
  Runtime runtime(embed(Measured{seen}));
  Inspector ui(runtime);
  ui.settle();
  // One entry, max(100, 312) = 312: the two reports are combined before the watcher is told.
  EXPECT_EQ(*seen, std::vector<double>{312});

  ui.findIdentifier("growFirst").tap();  // 150 is still below the tallest
  EXPECT_EQ(*seen, std::vector<double>{312});
  ui.findIdentifier("growSecond").tap();
  EXPECT_EQ(*seen, (std::vector<double>{312, 400}));
  ui.findIdentifier("hide").tap();  // the report leaves with its view
  // The first part has kept the 150 set earlier, so that is what remains once 400 is gone, not its
  // initial 100.
  EXPECT_EQ(*seen, (std::vector<double>{312, 400, 150}));
}

// Modifier order decides who hears a report. On "body" the watcher is applied before the
// preference and so lies inside it; in the sheet the preference comes first and the watcher wraps
// it.
TEST_F(PreferenceKeyTest, ReportsOutsideTheWatcherOrInsideAPresentationDoNotReachIt) {
  // The callbacks hold these vectors by reference, so they are declared ahead of the runtime and
  // outlive it.
  std::vector<std::string> outer, inSheet;
  auto shown = Binding<bool>::variable(true);
  Runtime runtime(VStack({Text("body")
                              .onPreferenceChange<std::string>(
                                  title, [&](const std::string& t) { outer.push_back(t); })
                              .preference(title, std::string("outside the watcher")),
                          Text("presenter")
                              .sheet(shown,
                                     [&] {
                                       return Text("sheet")
                                           .preference(title, std::string("in the sheet"))
                                           .onPreferenceChange<std::string>(
                                               title,
                                               [&](const std::string& t) { inSheet.push_back(t); });
                                     })})
                      .onPreferenceChange<std::string>(
                          title, [&](const std::string& t) { outer.push_back("column: " + t); }));
  Inspector ui(runtime);
  ui.settle();
  // The inner watcher and the column both write to this vector, the column with a prefix. A single
  // prefixed entry shows that the inner watcher stayed silent and that the sheet's title did not
  // climb to the column.
  EXPECT_EQ(outer, std::vector<std::string>{"column: outside the watcher"});
  EXPECT_EQ(inSheet, std::vector<std::string>{"in the sheet"});
}

// A watcher that never gets a report is not told anything: the key's default is no news.
TEST_F(PreferenceKeyTest, TheDefaultValueIsNoChange) {
  std::vector<double> seen;
  // A plain shared number, not view state: changing it notifies nobody, so the test calls update()
  // after each change.
  auto height = std::make_shared<double>(0);
  Runtime runtime(
      View("Group")
          .withBuilder([height](Context&) { return Text("x").preference(tallest, *height); })
          .onPreferenceChange<double>(tallest, [&](const double& h) { seen.push_back(h); }));
  Inspector ui(runtime);
  EXPECT_TRUE(seen.empty());
  *height = 20;
  runtime.update();
  *height = 0;
  runtime.update();
  // The same 0 that went unreported at the start is reported now, because it follows 20 and is a
  // change.
  EXPECT_EQ(seen, (std::vector<double>{20, 0}));
}

}  // namespace
}  // namespace platform::ui
