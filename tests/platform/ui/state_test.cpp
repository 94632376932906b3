// State, identity, environment and observation through the runtime.
#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using platform::foundation::Date;
using platform::foundation::RunLoop;

// Holds only its input, title; the count lives in the runtime's state under the name "count". A
// rebuilt Counter therefore finds its old count again as long as the component keeps its identity.
struct Counter {
  std::string title;
  View body(Context& ctx) const {
    auto count = ctx.state<int>("count", 0);
    // The button's closure copies the state handle because it runs after body has returned, when a
    // reference to the local would dangle.
    return VStack({
        Text(title + ": " + std::to_string(count.get())).identifier("value"),
        Button("Add", [count] { count.set(count.get() + 1); }).identifier("add"),
    });
  }
};

// The tests fill the fields by position, as in CounterHost{0, false}, so their order matters. The
// key becomes the explicit identity of the embedded counter, and the ticks are state of the host's
// own, which lets a test re-evaluate the parent without touching the count.
struct CounterHost {
  int key = 0;
  bool showsCounter = true;
  View body(Context& ctx) const {
    auto ticks = ctx.state<int>("ticks", 0);
    return VStack({
        Text("ticks " + std::to_string(ticks.get())),
        Button("Tick", [ticks] { ticks.set(ticks.get() + 1); }).identifier("tick"),
        showsCounter ? embed(Counter{"Count"}).id(key) : EmptyView(),
    });
  }
};

using StateTest = UiFixture;

TEST_F(StateTest, StateSurvivesReevaluationOfItsParent) {
  Runtime runtime(embed(CounterHost{}));
  Inspector ui(runtime);
  ui.findIdentifier("add").tap();
  ui.findIdentifier("add").tap();
  ui.findIdentifier("tick").tap();  // the parent re-evaluates and rebuilds the counter's inputs
  EXPECT_EQ(ui.findIdentifier("value").text(), "Count: 2");
  // Shows that the host's own state did change; without it the surviving count would prove
  // nothing.
  EXPECT_TRUE(ui.hasText("ticks 1"));
}

TEST_F(StateTest, ChangingTheExplicitIdResetsState) {
  Runtime runtime(embed(CounterHost{0}));
  Inspector ui(runtime);
  ui.findIdentifier("add").tap();
  EXPECT_EQ(ui.findIdentifier("value").text(), "Count: 1");
  // A new root with the same key comes first, to show that replacing the root does not clear the
  // count by itself.
  runtime.setRoot(embed(CounterHost{0}));
  runtime.update();
  EXPECT_EQ(ui.findIdentifier("value").text(), "Count: 1");
  // Under key 1 the counter is a different component, so its state starts from the initial 0.
  runtime.setRoot(embed(CounterHost{1}));
  runtime.update();
  EXPECT_EQ(ui.findIdentifier("value").text(), "Count: 0");
}

TEST_F(StateTest, StateOfARemovedComponentIsForgotten) {
  Runtime runtime(embed(CounterHost{}));
  Inspector ui(runtime);
  ui.findIdentifier("add").tap();
  // The update between the two roots gives an evaluation without the counter, which is when its
  // state is dropped. The key stays 0 throughout, so the reset cannot come from a changed
  // identity.
  runtime.setRoot(embed(CounterHost{0, false}));
  runtime.update();
  EXPECT_FALSE(ui.hasIdentifier("value"));
  runtime.setRoot(embed(CounterHost{0, true}));
  runtime.update();
  EXPECT_EQ(ui.findIdentifier("value").text(), "Count: 0");
}

TEST_F(StateTest, StateIsReadableThroughTheInspector) {
  Runtime runtime(embed(Counter{"C"}));
  Inspector ui(runtime);
  ui.findIdentifier("add").tap();
  EXPECT_EQ(ui.state<int>(ui.findKind("Counter"), "count"), 1);
  // A state name the component never declared reads as nullopt rather than throwing.
  EXPECT_EQ(ui.state<int>(ui.findKind("Counter"), "missing"), std::nullopt);
}

// The first function makes the name itself the row's key, so two equal names would give two rows
// the same key.
struct Rows {
  std::vector<std::string> names;
  View body(Context&) const {
    return VStack({ForEach(
        names, [](const std::string& n) { return n; },
        [](const std::string& n) { return embed(Counter{n}); })});
  }
};

TEST_F(StateTest, RowsKeepTheirStateWhenReorderedByKey) {
  Runtime runtime(embed(Rows{{"a", "b"}}));
  Inspector ui(runtime);
  // Both rows hold a button identified "add", so the search starts from the parent of b's text to
  // reach b's own button.
  ui.findText("b: 0").parent()->findIdentifier("add").tap();
  runtime.setRoot(embed(Rows{{"b", "a"}}));
  runtime.update();
  // Were state kept by position, the 1 tapped into the second row would now read "a: 1".
  EXPECT_TRUE(ui.hasText("b: 1"));
  EXPECT_TRUE(ui.hasText("a: 0"));
}

class Timer : public Observable {
 public:
  // Takes its owner so that an assignment such as seconds = 5 is announced through the Observable;
  // 0 is the initial value.
  Published<int> seconds{this, 0};
};

struct TimerReader {
  View body(Context& ctx) const {
    // Looks the object up by its type; this read during body is what ties the view to the timer's
    // later changes.
    auto& timer = ctx.environment<Timer>();
    return Text("elapsed " + std::to_string(timer.seconds.get()));
  }
};

TEST_F(StateTest, PublishedChangeReEvaluatesScreensThatReadTheManager) {
  // Declared before the runtime, and so destroyed after it, because the runtime goes on following
  // this very object.
  Timer timer;
  Runtime runtime(embed(TimerReader{}));
  runtime.environmentObject(timer);
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("elapsed 0"));
  // Taken after the first text check has evaluated the tree, so the difference counts only what
  // the change causes.
  auto before = runtime.evaluationCount();
  timer.seconds = 5;
  ui.settle();
  EXPECT_TRUE(ui.hasText("elapsed 5"));
  EXPECT_EQ(runtime.evaluationCount(), before + 1);
}

TEST_F(StateTest, ScreensThatDoNotReadAManagerIgnoreItsChanges) {
  Timer timer;
  Runtime runtime(embed(Counter{"C"}));
  runtime.environmentObject(timer);
  Inspector ui(runtime);
  // Makes the first evaluation happen before the count is taken; otherwise it could be mistaken
  // for a reaction to the timer.
  ui.dump();
  auto before = runtime.evaluationCount();
  timer.seconds = 5;
  ui.settle();
  EXPECT_EQ(runtime.evaluationCount(), before);
}

// Time-driven content redraws on its schedule, except an animation: the page plays that one,
// and the program draws it again only when something else changed.
TEST_F(StateTest, ATimelineRedrawsOnItsScheduleButAnAnimationIsLeftToThePage) {
  struct Case {
    TimelineSchedule schedule;
    bool redrawn;
    bool playedByPage;
  };
  // The third case differs from the second only in the true passed last, and is then neither
  // redrawn by the program nor played by the page.
  for (const Case& c : {Case{TimelineSchedule::periodic(1), true, false},
                        Case{TimelineSchedule::animation(1.0 / 60), false, true},
                        Case{TimelineSchedule::animation(1.0 / 60, true), false, false}}) {
    // The three cases share one main run loop, and work left by one case's runtime must not run in
    // the next.
    RunLoop::main().reset();
    Runtime runtime(TimelineView(c.schedule, [](Date now) {
      return Text(std::to_string(static_cast<long>(now.timeIntervalSinceReferenceDate)));
    }));
    Inspector ui(runtime);
    ui.settle();
    const auto before = runtime.evaluationCount();
    // Time moves only by these steps, and settling after each lets work that has come due run: the
    // one-second schedule is due at every step.
    for (int second = 0; second < 3; ++second) {
      platform::foundation::Clock::advance(1);
      ui.settle();
    }
    EXPECT_EQ(runtime.evaluationCount() > before, c.redrawn) << c.schedule.kind;
    const std::string html = HtmlRenderer().render(runtime.tree());
    EXPECT_EQ(html.find("timeline-animation") != std::string::npos, c.playedByPage)
        << c.schedule.kind;
  }
}

TEST_F(StateTest, AMissingEnvironmentObjectIsReportedWithItsReader) {
  Runtime runtime(embed(TimerReader{}));
  // The runtime is built outside the check, so the error must come from evaluating the tree, not
  // from construction.
  EXPECT_THROW(runtime.tree(), MissingEnvironmentObject);
}

inline const EnvironmentKey<std::string> greetingKey{"greeting", "hello"};

struct Greeter {
  View body(Context& ctx) const {
    return Text(ctx.env(greetingKey) + (ctx.reduceMotion() ? " still" : " moving") +
                (ctx.colorScheme() == ColorScheme::dark ? " dark" : " light"));
  }
};

TEST_F(StateTest, EnvironmentValuesFlowDownAndDefaultWhereUnset) {
  // Only the second greeter has overrides, so the first shows the key's default "hello". The
  // colour scheme is set on the runtime's own environment and reaches both.
  Runtime runtime(VStack({embed(Greeter{}), embed(Greeter{})
                                                .environment(greetingKey, std::string("hi"))
                                                .environment(env::reduceMotion, true)}));
  runtime.environment().set(env::colorScheme, ColorScheme::dark);
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("hello moving dark"));
  EXPECT_TRUE(ui.hasText("hi still dark"));
}

TEST_F(StateTest, ComputedBindingsReadAndWriteThroughTheirSource) {
  auto minutes = Binding<int>::variable(90);
  // The setter also receives the current minutes but ignores them, since the hours determine the
  // result: 90 / 60.0 reads as 1.5, and writing 2 stores int(2 * 60) = 120.
  Binding<double> hours = minutes.map<double>([](const int& m) { return m / 60.0; },
                                              [](int, const double& h) { return int(h * 60); });
  EXPECT_DOUBLE_EQ(hours.get(), 1.5);
  hours.set(2);
  EXPECT_EQ(minutes.get(), 120);
}

TEST_F(StateTest, NodeIdentitiesAreStableAcrossEvaluations) {
  Runtime runtime(embed(CounterHost{}));
  Inspector ui(runtime);
  // Kept as a string of its own, since the tap causes a new evaluation and it is the identity that
  // must last.
  std::string id = ui.findIdentifier("add").id();
  ui.findIdentifier("tick").tap();
  EXPECT_EQ(ui.findIdentifier("add").id(), id);
  EXPECT_NE(id.find("Counter#0"), std::string::npos) << id;
}

}  // namespace
}  // namespace platform::ui
