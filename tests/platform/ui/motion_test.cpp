// Motion: the changes an animation covers are marked on the tree with where they move from,
// and drawn as CSS animations the page plays without further frames.
#include <gtest/gtest.h>

#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/motion_marks.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A ring that pulses once switched on: grows and fades, repeating, after a delay.
struct PulsingRing {
  View body(Context& ctx) const {
    auto pulse = ctx.state<bool>("pulse", false);
    auto other = ctx.state<int>("other", 0);
    return VStack({
        Circle()
            .frame(220, 220)
            .scaleEffect(pulse.get() ? 1.3 : 1.0)
            .opacity(pulse.get() ? 0 : 0.6)
            .animation(Animation::easeOut(2).repeatForever(false).delay(0.6), pulse.get())
            .identifier("ring"),
        Button("Pulse", [pulse] { pulse.set(!pulse.get()); }).identifier("pulse"),
        Text("other " + std::to_string(other.get())),
        Button("Other", [other] { other.set(other.get() + 1); }).identifier("other"),
        // Moves with a value its animation does not watch: at once.
        Rectangle()
            .opacity(pulse.get() ? 0.2 : 1)
            .animation(Animation::linear(1), other.get())
            .identifier("unwatched"),
    });
  }
};

// Fades and slides in when it comes on screen, as the state it sets inside withAnimation says.
struct FadesIn {
  View body(Context& ctx) const {
    auto opacity = ctx.state<double>("opacity", 0);
    auto offset = ctx.state<double>("offset", 30);
    return Text("Hello")
        .opacity(opacity.get())
        .offset(0, offset.get())
        .identifier("arriving")
        .onAppear([opacity, offset] {
          withAnimation(Animation::spring(0.5, 0.6, 0).delay(0.2), [&] {
            opacity.set(1);
            offset.set(0);
          });
        });
  }
};

using MotionTest = UiFixture;

TEST_F(MotionTest, AChangeUnderAnAnimationWhoseValueChangedMovesFromWhereItWas) {
  Runtime runtime(embed(PulsingRing{}));
  Inspector ui(runtime);
  EXPECT_FALSE(ui.findIdentifier("ring").props().contains("motion"));
  ui.findIdentifier("pulse").tap();
  const Json motion = ui.findIdentifier("ring").props()["motion"];
  ASSERT_EQ(motion.size(), 2u);  // the scale and the opacity
  bool scale = false, opacity = false;
  for (const auto& [index, m] : motion.items()) {
    EXPECT_EQ(m["animation"]["curve"], "easeOut");
    EXPECT_EQ(m["animation"]["repeat"]["forever"], true);
    EXPECT_EQ(m["run"], 1);
    if (m["from"].contains("scale")) scale = m["from"]["scale"] == Json({1.0, 1.0});
    if (m["from"].contains("opacity")) opacity = m["from"]["opacity"] == 0.6;
  }
  EXPECT_TRUE(scale);
  EXPECT_TRUE(opacity);
  const std::string html = HtmlRenderer().render(runtime.tree());
  EXPECT_TRUE(has(html,
                  "opacity:0;--from-opacity:0.6;animation:murvi-o1 2s "
                  "cubic-bezier(0,0,0.58,1) 0.6s infinite normal both;"));
  EXPECT_TRUE(has(html, "--from-transform:matrix(1,0,0,1,0,0);animation:murvi-t1 2s"));
  // The other view's animation watches a value that did not change: its change is not played.
  EXPECT_FALSE(ui.findIdentifier("unwatched").props().contains("motion"));
}

TEST_F(MotionTest, APlayingChangeStaysMarkedUntilItsValueChangesAgain) {
  Runtime runtime(embed(PulsingRing{}));
  Inspector ui(runtime);
  ui.findIdentifier("pulse").tap();
  const Json first = ui.findIdentifier("ring").props()["motion"];
  // Another change of the screen draws the ring the same: the page's animation goes on.
  ui.findIdentifier("other").tap();
  EXPECT_EQ(ui.findIdentifier("ring").props()["motion"], first);
  // Switched off again: a new run, back from the pulsed values, under the other name.
  ui.findIdentifier("pulse").tap();
  const Json second = ui.findIdentifier("ring").props()["motion"];
  for (const auto& [index, m] : second.items()) {
    EXPECT_EQ(m["run"], 2);
    if (m["from"].contains("opacity")) {
      EXPECT_EQ(m["from"]["opacity"], 0.0);
    }
  }
  EXPECT_TRUE(has(HtmlRenderer().render(runtime.tree()), "animation:murvi-o0 "));
}

TEST_F(MotionTest, StateSetInsideWithAnimationOnAppearMovesFromTheFirstDrawing) {
  Runtime runtime(embed(FadesIn{}));
  Inspector ui(runtime);
  const Json motion = ui.findIdentifier("arriving").props()["motion"];
  ASSERT_EQ(motion.size(), 2u);
  for (const auto& [index, m] : motion.items()) {
    EXPECT_EQ(m["animation"]["curve"], "spring");
    EXPECT_EQ(m["animation"]["delay"], 0.2);
    if (m["from"].contains("opacity")) {
      EXPECT_EQ(m["from"]["opacity"], 0.0);
    }
    if (m["from"].contains("offset")) {
      EXPECT_EQ(m["from"]["offset"], Json({0.0, 30.0}));
    }
  }
  const std::string html = HtmlRenderer().render(runtime.tree());
  // A spring is played as its sampled curve, overshooting its end with this damping.
  EXPECT_TRUE(has(html, "opacity:1;--from-opacity:0;animation:murvi-o1 "));
  EXPECT_TRUE(has(html, "s linear(0, "));
  EXPECT_TRUE(has(html, "--from-transform:translate(0px,30px);"));
  EXPECT_TRUE(has(html, "0.2s 1 normal both;"));
}

TEST_F(MotionTest, StateSetOutsideWithAnimationChangesAtOnce) {
  struct Plain {
    View body(Context& ctx) const {
      auto shown = ctx.state<bool>("shown", false);
      return Text("Hello").opacity(shown.get() ? 1 : 0).identifier("plain").onAppear([shown] {
        shown.set(true);
      });
    }
  };
  Runtime runtime(embed(Plain{}));
  Inspector ui(runtime);
  EXPECT_FALSE(ui.findIdentifier("plain").props().contains("motion"));
}

TEST_F(MotionTest, ADelayBeforeTheRepeatWaitsBeforeEveryRun) {
  struct Sweep {
    View body(Context& ctx) const {
      auto on = ctx.state<bool>("on", false);
      return Rectangle()
          .offset(on.get() ? 100 : -50, 0)
          .animation(Animation::linear(1.15).delay(2.5).repeatForever(false), on.get())
          .onAppear([on] { on.set(true); });
    }
  };
  Runtime runtime(embed(Sweep{}));
  const std::string html = HtmlRenderer().render(runtime.tree());
  // 2.5 s held at the start of each 3.65 s run, then a straight sweep; no delay of its own.
  EXPECT_TRUE(has(html,
                  "--from-transform:translate(-50px,0px);animation:murvi-t1 3.65s linear(0, "
                  "0 68.4932%, 0.031 69.4777%"));
  EXPECT_TRUE(has(html, "1 100%) 0s infinite normal both;"));
}

// An entrance of three changes in one component, each under its own animation, as a welcome
// screen makes them: the one view whose scale and opacity come from different changes moves
// each with its own.
struct Entrance {
  View body(Context& ctx) const {
    auto scale = ctx.state<double>("scale", 0.5);
    auto shown = ctx.state<bool>("shown", false);
    auto turn = ctx.state<double>("turn", 0);
    return VStack({
                      Text("Title").opacity(shown.get() ? 1 : 0).identifier("title"),
                      Circle()
                          .scaleEffect(scale.get())
                          .opacity(shown.get() ? 1 : 0)
                          .identifier("logo"),
                      Rectangle().rotationEffect(turn.get()).identifier("ring"),
                  })
        .onAppear([scale, shown, turn] {
          withAnimation(Animation::spring(0.8, 0.6, 0).delay(0.2), [&] { scale.set(1); });
          withAnimation(Animation::easeOut(0.6).delay(0.3), [&] { shown.set(true); });
          withAnimation(Animation::linear(10).repeatForever(false), [&] { turn.set(360); });
        });
  }
};

TEST_F(MotionTest, EachChangeKeepsTheAnimationItWasMadeWith) {
  Runtime runtime(embed(Entrance{}));
  Inspector ui(runtime);
  const Json spring = Animation::spring(0.8, 0.6, 0).delay(0.2).json();
  const Json fade = Animation::easeOut(0.6).delay(0.3).json();
  const Json turn = Animation::linear(10).repeatForever(false).json();
  EXPECT_EQ(animationsByModifier(ui.findIdentifier("title").node()),
            (std::map<std::string, Json>{{"opacity", fade}}));
  EXPECT_EQ(animationsByModifier(ui.findIdentifier("logo").node()),
            (std::map<std::string, Json>{{"scaleEffect", spring}, {"opacity", fade}}));
  EXPECT_EQ(animationsByModifier(ui.findIdentifier("ring").node()),
            (std::map<std::string, Json>{{"rotationEffect", turn}}));
  // Each moves from where it was before the entrance, and the state is what was set.
  const Json logo = ui.findIdentifier("logo").props()["motion"];
  for (const auto& [index, m] : logo.items()) {
    if (m["from"].contains("scale")) {
      EXPECT_EQ(m["from"]["scale"], Json({0.5, 0.5}));
    } else {
      EXPECT_EQ(m["from"]["opacity"], 0.0);
    }
  }
  EXPECT_EQ(ui.state<double>(ui.findKind("Component"), "scale"), 1.0);
  EXPECT_EQ(ui.state<bool>(ui.findKind("Component"), "shown"), true);
  EXPECT_EQ(ui.findIdentifier("logo").modifier("opacity")["value"], 1);
}

// Shows a line that comes in from below, fading, when the change that inserts it animates.
struct Revealing {
  View body(Context& ctx) const {
    auto shown = ctx.state<bool>("shown", false);
    std::vector<View> rows{
        Button("Reveal",
               [shown] { withAnimation(Animation::easeIn(0.3), [&] { shown.set(true); }); })
            .identifier("reveal"),
        Button("Show", [shown] { shown.set(true); }).identifier("show"),
    };
    if (shown.get())
      rows.push_back(Text("New")
                         .transition(Transition::move(Edge::bottom).combined(Transition::opacity()))
                         .identifier("new"));
    return VStack(rows);
  }
};

TEST_F(MotionTest, AViewInsertedByAnAnimatedChangeComesInByItsTransition) {
  Runtime runtime(embed(Revealing{}));
  Inspector ui(runtime);
  ui.findIdentifier("reveal").tap();
  const Json motion = ui.findIdentifier("new").props()["motion"];
  ASSERT_EQ(motion.size(), 1u);
  const Json& m = motion.begin().value();
  EXPECT_EQ(m["animation"]["curve"], "easeIn");
  EXPECT_EQ(m["from"], Json({{"opacity", 0.0}, {"transform", "translate(0,100%)"}}));
  EXPECT_TRUE(has(HtmlRenderer().render(runtime.tree()),
                  "--from-opacity:0;--from-transform:translate(0,100%);animation:murvi-o1 0.3s "
                  "cubic-bezier(0.42,0,1,1) 0s 1 normal both,murvi-t1 0.3s"));
}

TEST_F(MotionTest, AViewInsertedWithoutAnimationIsThereAtOnce) {
  Runtime runtime(embed(Revealing{}));
  Inspector ui(runtime);
  ui.findIdentifier("show").tap();
  EXPECT_FALSE(ui.findIdentifier("new").props().contains("motion"));
}

}  // namespace
}  // namespace platform::ui
