/*
 * Draws a running session for the lock screen, StandBy and the Dynamic Island from the activity's
 * attributes and pushed state. Dates come from LiveActivityStateValues, so the places agree on
 * start and end. The lock-screen entry builds a content view whose body picks the StandBy layout
 * or the lock-screen row. The island's methods each return one region, assembled from a shared
 * ring or logo, status symbol or timer. Wherever a pause and a break are told apart the pause is
 * tested first, matching the choice of the timer's start.
 */
#include "extensions/widget/controls/murvi_live_activity_views.h"

#include "app/ui/active_session_petal_view.h"
#include "app/ui/theme_manager.h"
#include "extensions/widget/controls/live_activity_state_values.h"
#include "extensions/widget/home_widget/session_timer_text.h"
#include "platform/foundation/date_texts.h"
#include "platform/ui/evaluation_clock.h"
#include "platform/widgets/widget_snapshot.h"
#include "platform/widgets/widget_view.h"

namespace murvi {

namespace ui = platform::ui;
namespace widgets = platform::widgets;
namespace foundation = platform::foundation;
using ui::View;
using Values = LiveActivityStateValues;

namespace {

ui::Color theme(const MurviWidgetAttributes::ContentState& state) {
  return ThemeManager::colorNamed(state.themeColorName);
}

std::string shortTime(foundation::Date date) { return foundation::DateTexts().shortTime(date); }

View countdown(const SessionTimer::Range& range) {
  return ui::TimerText(range.lower, range.upper, true);
}

}  // namespace

// ---- StandBy ----

View MurviStandByActivityView::centreElement() const {
  auto timer = Values::sessionTimer(state);
  auto symbol = [](const std::string& name) {
    return ui::SystemImage(name)
        .font(ui::Font::system(54, ui::Weight::medium))
        .accessibilityHidden();
  };
  View element = ui::EmptyView();
  // A countdown wins over the symbols, so a paused session with time left to show keeps its digits
  // here and the subtitle names the state. The pause or cup symbol appears when the timer has no
  // countdown range.
  if (auto range = timer.countdownRange()) {
    element = countdown(*range);
  } else if (state.isPauseActive) {
    element = symbol("pause.fill");
  } else if (state.isBreakActive) {
    element = symbol("cup.and.saucer.fill");
  } else {
    element = SessionTimerText{timer}.timerText();
  }
  // Applied to whichever element was chosen. Long timer text stays on one line and may shrink to
  // half size, from 48 down to 24 points.
  return element.font(ui::Font::system(48, ui::Weight::bold, ui::Design::monospaced))
      .monospacedDigit()
      .lineLimit(1)
      .minimumScaleFactor(0.5)
      .multilineTextAlignment(ui::TextAlignment::center)
      .frame(ui::Frame{.maxWidth = ui::infinity});
}

View MurviStandByActivityView::subtitle() const {
  auto style = [](View v) {
    return v.font(ui::Font::system(11, ui::Weight::medium))
        .foreground(ui::Color::white().opacity(0.65));
  };
  // A pause or break takes the place of the end time, so the line below the timer says one thing
  // at a time. With neither a state nor an expected end it stays empty.
  if (state.isPauseActive || state.isBreakActive) {
    bool paused = state.isPauseActive;
    return style(ui::HStack({ui::AssetImage(paused ? "PauseStickerIcon" : "CoffeeStickerIcon")
                                 .resizable()
                                 .scaledToFit()
                                 .frame(13, 13)
                                 .accessibilityHidden(),
                             ui::Text(paused ? "Paused" : "On a Break")},
                            ui::VerticalAlignment::center, 4));
  }
  if (state.expectedEndTime) return style(ui::Text("Ends at " + shortTime(*state.expectedEndTime)));
  return ui::EmptyView();
}

View MurviStandByActivityView::body(ui::Context&) const {
  // The petals are laid out at 360 by 300 and drawn at 0.4 of that, which is 144 by 120. The
  // second frame states the shrunken size, since scaling alone leaves the layout size as it was.
  // Change the three together, along with the stack's height of 120.
  auto art =
      ui::ZStack({ActiveSessionPetalView{.color = theme(state)}
                      .view()
                      .frame(360, 300)
                      .scaleEffect(0.4)
                      .frame(144, 120),
                  ui::VStack({centreElement(), subtitle()}, ui::HorizontalAlignment::center, 4)})
          .frame(std::nullopt, 120);
  auto names = ui::VStack({ui::Text(profileName)
                               .font(ui::Font::system(15, ui::Weight::bold))
                               .lineLimit(1)
                               .minimumScaleFactor(0.75),
                           ui::Text(message)
                               .font(ui::Font::system(11))
                               .foreground(ui::Color::white().opacity(0.65))
                               .lineLimit(1)},
                          ui::HorizontalAlignment::center, 3);
  return ui::VStack({art, names}, ui::HorizontalAlignment::center, 0)
      .foreground(ui::Color::white())
      .padding(ui::Edge::horizontal, 20)
      .padding(ui::Edge::vertical, 2)
      .frame(ui::Frame{.maxWidth = ui::infinity});
}

// ---- Lock screen ----

View MurviLiveActivityContentView::statusBlock(const std::string& sticker,
                                               const std::string& label) const {
  std::vector<View> block{
      ui::HStack({ui::AssetImage(sticker).resizable().scaledToFit().frame(28, 28),
                  ui::Text(label)
                      .font(ui::Font::subheadline())
                      .fontWeight(ui::Weight::semibold)
                      .foreground(ui::Color::primary())},
                 ui::VerticalAlignment::center, 6)};
  // Without a countdown range the block is just the sticker and its label, so a pause or break
  // with no end shows no time.
  if (auto range = Values::sessionTimer(state).countdownRange()) {
    block.push_back(countdown(*range)
                        .font(ui::Font::title())
                        .fontWeight(ui::Weight::semibold)
                        .foreground(theme(state))
                        .multilineTextAlignment(ui::TextAlignment::trailing));
  }
  return ui::VStack(block, ui::HorizontalAlignment::trailing, 4);
}

View MurviLiveActivityContentView::lockScreenRow() const {
  auto leading = ui::VStack(
      {ui::HStack({MurviWidgetLiveActivity::logo(state, 20).accessibilityHidden(),
                   ui::Text("Murvi")
                       .font(ui::Font::headline())
                       .fontWeight(ui::Weight::bold)
                       .foreground(ui::Color::primary())},
                  ui::VerticalAlignment::center, 4),
       ui::Text(attributes.name).font(ui::Font::subheadline()).foreground(ui::Color::primary()),
       ui::Text(attributes.message).font(ui::Font::caption()).foreground(ui::Color::secondary())},
      ui::HorizontalAlignment::leading, 8);
  // Just one of the three forms fills the trailing side. The pause and break blocks add their own
  // countdown, while a plain session shows the timer text by itself.
  View status = ui::EmptyView();
  if (state.isPauseActive) {
    status = statusBlock("PauseStickerIcon", "Paused");
  } else if (state.isBreakActive) {
    status = statusBlock("CoffeeStickerIcon", "On a Break");
  } else {
    status = SessionTimerText{Values::sessionTimer(state)}
                 .view()
                 .font(ui::Font::title())
                 .fontWeight(ui::Weight::semibold)
                 .foreground(theme(state))
                 .multilineTextAlignment(ui::TextAlignment::trailing);
  }
  // A timer text keeps its own width; the names give way.
  return ui::HStack(
             {leading, ui::Spacer(),
              ui::VStack({status}, ui::HorizontalAlignment::trailing, 4).fixedSize(true, false)},
             ui::VerticalAlignment::center, 16)
      .padding(ui::Edge::horizontal, 16)
      .padding(ui::Edge::vertical, 12);
}

View MurviLiveActivityContentView::body(ui::Context& ctx) const {
  // Whether the system shows the activity full screen is read from the environment, which is at
  // hand when the body runs; that is why the choice is made here and not in `lockScreen`.
  bool fullscreen = ctx.env(widgets::isActivityFullscreen);
  View content = fullscreen
                     ? MurviStandByActivityView{attributes.name, attributes.message, state}.view()
                     : lockScreenRow();
  // StandBy's white text needs the black background. The lock-screen row passes no tint and uses
  // the primary and secondary colours instead.
  return widgets::activityBackgroundTint(
      content, fullscreen ? std::optional(ui::Color::black()) : std::nullopt);
}

// ---- The widget and the island ----

View MurviWidgetLiveActivity::logo(const State& state, double size) {
  return ui::AssetImage(Values::logoImageName(state))
      .resizable()
      .scaledToFit()
      .frame(size, size)
      .accessibilityLabel("Murvi");
}

ui::Color MurviWidgetLiveActivity::keylineTint(const State& state) { return theme(state); }

View MurviWidgetLiveActivity::lockScreen(const MurviWidgetAttributes& attributes,
                                         const State& state) const {
  return MurviLiveActivityContentView{attributes, state}.view();
}

View MurviWidgetLiveActivity::ringOrLogo(const State& state, double size) const {
  // The ring needs a start and an end still ahead at evaluation time. Once the end has passed, or
  // if there is none, the plain logo returns, even though the trailing side still shows the pause
  // or break symbol while its flag is set.
  auto interval = Values::pauseOrBreakInterval(state, ui::evaluationNow());
  if (!interval) return logo(state, size);
  // The logo shrinks to two thirds to sit inside the ring: 16 in the compact size of 24, 12 in the
  // minimal size of 18. The outer frame keeps the full size, so the region does not change when
  // the ring comes or goes.
  return ui::ZStack({ui::TimerProgressView(interval->lower, interval->upper, true)
                         .progressViewStyle("circular"),
                     logo(state, size * 2 / 3)})
      .frame(size, size)
      .tint(theme(state))
      .accessibilityLabel(std::string(state.isPauseActive ? "Paused" : "On a break") + ", ends " +
                          shortTime(interval->upper));
}

// The inner frame is the symbol's square, the outer one the width of the timer it stands in for.
// In the expanded view a 24-point symbol sits in a 30-point square within 76 points, so switching
// between symbol and timer leaves the width alone.
View MurviWidgetLiveActivity::statusSymbol(const std::string& name, double fontSize, double frame,
                                           double width, const State& state) const {
  return ui::SystemImage(name)
      .font(ui::Font::system(fontSize, ui::Weight::semibold))
      .foreground(theme(state))
      .frame(frame, frame)
      .frame(width, std::nullopt);
}

View MurviWidgetLiveActivity::timer(const State& state, double fontSize, double minimumScale,
                                    double width) const {
  return SessionTimerText{Values::sessionTimer(state)}
      .view()
      .font(ui::Font::system(fontSize, ui::Weight::semibold, ui::Design::rounded))
      .monospacedDigit()
      .lineLimit(1)
      .minimumScaleFactor(minimumScale)
      .modifier("allowsTightening", ui::Json{{"on", true}})
      .foreground(theme(state))
      .frame(width, std::nullopt)
      .contentTransition(ui::Transition::numericText(false));
}

View MurviWidgetLiveActivity::expandedLeading(const MurviWidgetAttributes& attributes,
                                              const State& state) const {
  return ui::HStack(
      {logo(state, expandedLogoSize),
       ui::VStack({ui::Text("Murvi")
                       .font(ui::Font::system(18, ui::Weight::bold, ui::Design::rounded))
                       .foreground(ui::Color::primary())
                       .lineLimit(1),
                   ui::Text(attributes.name)
                       .font(ui::Font::system(14, ui::Weight::medium, ui::Design::rounded))
                       .foreground(ui::Color::secondary())
                       .lineLimit(1)},
                  ui::HorizontalAlignment::leading, 1)},
      ui::VerticalAlignment::center, 8);
}

// The symbol replaces the timer during a pause or break, so no remaining time is shown in this
// region then.
View MurviWidgetLiveActivity::expandedTrailing(const State& state) const {
  if (state.isPauseActive) return statusSymbol("pause.fill", 24, 30, expandedTimerWidth, state);
  if (state.isBreakActive)
    return statusSymbol("cup.and.saucer.fill", 24, 30, expandedTimerWidth, state);
  return timer(state, expandedTimerFontSize, 0.76, expandedTimerWidth);
}

View MurviWidgetLiveActivity::compactLeading(const State& state) const {
  return ringOrLogo(state, compactLogoSize);
}

// Same choice as the expanded trailing side in smaller sizes, with a spoken label added because
// the symbol has no text beside it.
View MurviWidgetLiveActivity::compactTrailing(const State& state) const {
  if (state.isPauseActive) {
    return statusSymbol("pause.fill", 16, 20, compactTimerWidth, state)
        .accessibilityLabel("Paused");
  }
  if (state.isBreakActive) {
    return statusSymbol("cup.and.saucer.fill", 16, 20, compactTimerWidth, state)
        .accessibilityLabel("On a break");
  }
  return timer(state, compactTimerFontSize, 0.68, compactTimerWidth);
}

// The minimal presentation has a single spot, so the ring around the logo is its one sign of a
// pause or break.
View MurviWidgetLiveActivity::minimal(const State& state) const {
  return ringOrLogo(state, minimalLogoSize);
}

}  // namespace murvi
