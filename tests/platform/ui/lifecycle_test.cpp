// Appear, disappear, change, task and timer hooks.
#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using platform::foundation::Clock;
using platform::foundation::RunLoop;

// Shared by pointer between a test and the hooks of its views, so lines written by a view that has
// since been replaced can still be read.
struct Log {
  std::vector<std::string> lines;
};

struct Watched {
  std::shared_ptr<Log> log;
  int value = 0;
  bool initial = false;
  View body(Context&) const {
    // The hooks capture a copy of the pointer rather than this, so they do not depend on the view
    // value staying alive.
    auto log = this->log;
    return Text("v" + std::to_string(value))
        .onAppear([log] { log->lines.push_back("appear"); })
        .onDisappear([log] { log->lines.push_back("disappear"); })
        .onChange<int>(
            value,
            [log](const int& o, const int& n) {
              log->lines.push_back("change " + std::to_string(o) + "->" + std::to_string(n));
            },
            initial);
  }
};

using LifecycleTest = UiFixture;

// The second root carries the same value and adds no line, neither a change nor another appear:
// replacing the root with a view of the same type keeps its place in the tree.
TEST_F(LifecycleTest, ChangeRunsOnLaterChangesButNotOnFirstRender) {
  auto log = std::make_shared<Log>();
  Runtime runtime(embed(Watched{log, 1}));
  runtime.update();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"appear"}));
  runtime.setRoot(embed(Watched{log, 1}));
  runtime.update();
  runtime.setRoot(embed(Watched{log, 2}));
  runtime.update();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"appear", "change 1->2"}));
}

TEST_F(LifecycleTest, ChangeWithInitialAlsoRunsOnFirstRender) {
  auto log = std::make_shared<Log>();
  Runtime runtime(embed(Watched{log, 7, true}));
  runtime.update();
  // With initial set, the first run has no earlier value, so the hook gets the current one as both
  // old and new, after the appear hook.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"appear", "change 7->7"}));
}

TEST_F(LifecycleTest, DisappearRunsWhenTheViewLeavesTheTree) {
  auto log = std::make_shared<Log>();
  Runtime runtime(embed(Watched{log, 1}));
  runtime.update();
  runtime.setRoot(Text("other"));
  runtime.update();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"appear", "disappear"}));
}

// A task that finishes later: it logs its start, waits five seconds on the main run loop, then
// stores its key in state, which changes the text. Giving the task the key ties its lifetime to
// that value.
struct Loader {
  std::shared_ptr<Log> log;
  std::string key;
  View body(Context& ctx) const {
    auto loaded = ctx.state<std::string>("loaded", "none");
    auto log = this->log;
    std::string key = this->key;
    return Text("loaded " + loaded.get())
        .task(key, [log, key, loaded](const std::function<bool()>& cancelled) {
          log->lines.push_back("start " + key);
          RunLoop::main().after(5, [log, key, loaded, cancelled] {
            // Cancelling does not remove the pending timer. The closure still fires and has to ask
            // for itself, which is why the cancelled line appears only once the five seconds are
            // over.
            if (cancelled()) return log->lines.push_back("cancelled " + key);
            loaded.set(key);
          });
        });
  }
};

TEST_F(LifecycleTest, TaskRunsOnTheMainRunLoopAndUpdatesState) {
  auto log = std::make_shared<Log>();
  Runtime runtime(embed(Loader{log, "a"}));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("loaded none"));
  EXPECT_TRUE(log->lines.empty());  // posted, not run inline
  // The task must run before the clock moves, because it is the task that sets the timer; the
  // second settle then draws the state it stored.
  ui.settle();
  Clock::advance(5);
  ui.settle();
  EXPECT_TRUE(ui.hasText("loaded a"));
}

TEST_F(LifecycleTest, TaskIsCancelledWhenItsKeyChanges) {
  auto log = std::make_shared<Log>();
  Runtime runtime(embed(Loader{log, "a"}));
  Inspector ui(runtime);
  ui.settle();
  runtime.setRoot(embed(Loader{log, "b"}));
  runtime.update();
  ui.settle();
  Clock::advance(5);
  ui.settle();
  // Both timers are due at the same advance. The first task was cancelled when the key changed,
  // but logs it only when its timer fires, hence after "start b".
  EXPECT_EQ(log->lines, (std::vector<std::string>{"start a", "start b", "cancelled a"}));
  EXPECT_TRUE(ui.hasText("loaded b"));
}

TEST_F(LifecycleTest, TaskIsCancelledOnDisappear) {
  auto log = std::make_shared<Log>();
  // The stack stays as the root, so only the loader inside it leaves the tree.
  Runtime runtime(VStack({embed(Loader{log, "a"})}));
  Inspector ui(runtime);
  ui.settle();
  runtime.setRoot(VStack({}));
  runtime.update();
  Clock::advance(5);
  ui.settle();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"start a", "cancelled a"}));
}

TEST_F(LifecycleTest, TaskThatDisappearsBeforeItStartsNeverRuns) {
  auto log = std::make_shared<Log>();
  Runtime runtime(VStack({embed(Loader{log, "a"})}));
  runtime.update();
  // No settle comes between the two updates: it would run the posted task, and the test needs it
  // still waiting when its view goes.
  runtime.setRoot(VStack({}));
  runtime.update();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(log->lines.empty());
}

struct Ticker {
  View body(Context& ctx) const {
    auto n = ctx.state<int>("n", 0);
    return Text("n=" + std::to_string(n.get())).onTimer(1, [n] { n.set(n.get() + 1); });
  }
};

TEST_F(LifecycleTest, TimersFireOnTheDeviceClockAndStopWithTheView) {
  Runtime runtime(embed(Ticker{}));
  Inspector ui(runtime);
  ui.dump();
  // One second at a time with a settle after each, so each tick is drawn before the next: n goes
  // from 0 to 1 to 2.
  Clock::advance(1);
  ui.settle();
  Clock::advance(1);
  ui.settle();
  EXPECT_TRUE(ui.hasText("n=2"));
  runtime.setRoot(Text("gone"));
  runtime.update();
  // The ticker's timer must be gone from the run loop along with its view, leaving nothing
  // scheduled.
  EXPECT_FALSE(RunLoop::main().nextFireDate().has_value());
}

struct Countdown {
  View body(Context&) const {
    // This must equal the time the fixture's clock starts at, since the test expects a full hour
    // left before it advances anything.
    auto start = platform::foundation::Date(700000000);
    return VStack({TimerText(start, start.addingTimeInterval(3600)),
                   TimerText(start, start.addingTimeInterval(3600), false),
                   TimerProgressView(start, start.addingTimeInterval(100), false)});
  }
};

TEST_F(LifecycleTest, TimerTextsAreComputedAtRenderTimeAndRefreshEverySecond) {
  Runtime runtime(embed(Countdown{}));
  Inspector ui(runtime);
  EXPECT_TRUE(ui.hasText("1:00:00"));
  EXPECT_TRUE(ui.hasText("0:00"));
  Clock::advance(75);
  ui.settle();
  // After 75 seconds, 3600 - 75 = 3525 seconds remain, or 58:45. The text counting up shows 1:15,
  // and the progress is 75 of 100 seconds.
  EXPECT_TRUE(ui.hasText("58:45"));
  EXPECT_TRUE(ui.hasText("1:15"));
  EXPECT_DOUBLE_EQ(ui.findKind("ProgressView").props()["fraction"].get<double>(), 0.75);
  Clock::advance(7200);  // past the end: clamped
  ui.settle();
  // The same two strings as at the start, but from opposite texts: the countdown now rests at zero
  // and the one counting up at its full hour.
  EXPECT_TRUE(ui.hasText("0:00"));
  EXPECT_TRUE(ui.hasText("1:00:00"));
}

TEST_F(LifecycleTest, SensoryFeedbackPlaysWhenItsTriggerChanges) {
  auto value = Binding<int>::variable(0);
  Runtime runtime(Button("x", [value] {
                    value.set(value.get() + 1);
                  }).sensoryFeedback(HapticFeedback::impactLight, value.get()));
  Inspector ui(runtime);
  ui.dump();
  EXPECT_TRUE(runtime.haptics().empty());
  // The trigger is a plain number read when the root was built, so the change from 0 to 1 comes
  // from a new root; the button is never tapped.
  runtime.setRoot(Button("x", [] {}).sensoryFeedback(HapticFeedback::impactLight, 1));
  runtime.update();
  EXPECT_EQ(runtime.haptics(), (std::vector<HapticFeedback>{HapticFeedback::impactLight}));
}

}  // namespace
}  // namespace platform::ui
