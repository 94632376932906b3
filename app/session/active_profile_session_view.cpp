/*
 * Draws the screen of a running session: a close button, the petals with the time, the session's
 * details and its buttons. body() reads the shared objects and its own state, finds the session
 * that belongs to this profile, and hands the pieces to helpers that each build one part of the
 * view. Times, pause and break flags and button callbacks arrive as fields of the view, whereas
 * the session comes from StrategyManager and may be null. An expired countdown can replace the
 * usual buttons with a single reset. The alert and sheets are attached last, around the finished
 * screen.
 */
#include "app/session/active_profile_session_view.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/session/active_session_action_button.h"
#include "app/session/emergency_view.h"
#include "app/session/motivational_messages.h"
#include "app/session/soft_unblock_active_grants_card.h"
#include "app/ui/active_session_petal_view.h"
#include "app/ui/duration_text.h"
#include "app/ui/glass_availability.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "app/unlock/strategy_start_settings_view.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

namespace {

// Both bounds are included, giving 0 to 99, the same range that body() checks and the message
// timer wraps in. The generator is static, so it is seeded once and later calls continue its
// sequence.
int randomMessageIndex() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 99)(generator);
}

std::string shortTime(Date date) {
  DateFormatter formatter;
  formatter.timeStyle = DateFormatter::Style::shortStyle;
  return formatter.string(date);
}

// The label and identifier are added after the branch, so the glass form and the fallback, a
// material circle with a thin border, are found under the same name.
View closeButton(const Context& ctx, DismissAction dismiss) {
  View label = SystemImage("xmark")
                   .font(Font::system(18, Weight::semibold))
                   .frame(40, 40)
                   .contentShape(Circle())
                   .foreground(Color::primary());
  View button = Button(label, [dismiss] { dismiss(); });
  if (ctx.env(env::glassEffectsAvailable))
    button = button.buttonStyle("glass").modifier("buttonBorderShape", Json{{"shape", "circle"}});
  else
    button = ActiveSessionPressStyle::apply(
        button.background(Circle().fill(Material::ultraThin))
            .overlay(Circle().strokeBorder(Color::primary().opacity(0.1), 1)));
  return button.accessibilityLabel("Close").identifier("sessionClose");
}

View stateSticker(const std::string& image, const std::string& label) {
  return HStack({AssetImage(image).resizable().scaledToFit().frame(16, 16),
                 Text(label)
                     .font(Font::subheadline())
                     .fontWeight(Weight::semibold)
                     .foreground(Color::secondary())},
                VerticalAlignment::center, 5)
      .identifier("sessionState");
}

// The petals with the time in their middle, and when a scheduled session ends.
View timerArea(const ActiveProfileSessionView& v, Color theme, std::optional<Date> scheduleEnd) {
  // The text shows displayTime, while the petals below run on elapsedTime; the two are separate
  // fields and need not be equal.
  const double displayTime = v.displayTime;
  // The time stays on one line and may shrink to half its size, from 64 to 32 points, when a long
  // value does not fit.
  std::vector<View> timerStack{Text(formatClockTime(displayTime))
                                   .font(Font::system(64, Weight::bold, Design::monospaced))
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.5)
                                   .contentTransition(Transition::numericText(false))
                                   .animation(Animation::defaultAnimation(), displayTime)
                                   .accessibilityLabel("Session time")
                                   .accessibilityValue(formatClockTime(displayTime))
                                   .identifier("sessionTime")};
  if (scheduleEnd)
    timerStack.push_back(Text("Ends at " + shortTime(*scheduleEnd))
                             .font(Font::subheadline())
                             .foreground(Color::secondary())
                             .identifier("sessionScheduleEnd"));
  const double elapsedTime = v.elapsedTime;
  // Cut to whole seconds, so the petals get a new tick once a second: 12.2 and 12.9 both give 12.
  // Zero or a negative time gives 0.
  const long long tick = elapsedTime > 0 ? static_cast<long long>(std::floor(elapsedTime)) : 0;
  // The minimum and maximum height are equal, so the area stays 300 high whether or not the end
  // time is shown.
  return ZStack({ActiveSessionPetalView{.color = theme, .timerTick = tick}
                     .view()
                     .frame(Frame{.maxWidth = 360, .maxHeight = 300})
                     .drawingGroup(),
                 VStack(timerStack, HorizontalAlignment::center, 8).padding(Edge::horizontal, 16)})
      .frame(Frame{.maxWidth = infinity, .minHeight = 300, .maxHeight = 300});
}

// Who and what is running: the profile, its strategy, a pause or break, a line of
// encouragement, and for temporary access the grants in use.
std::vector<View> sessionDetails(const ActiveProfileSessionView& v,
                                 const std::shared_ptr<BlockingStrategy>& profileStrategy,
                                 const std::string& strategyName, const std::string& focusMessage,
                                 bool isTemporaryAccess) {
  const auto& profile = v.profile;
  // A null strategy falls back to the app's own sticker, matching the "No Strategy" name that
  // body() passes in.
  std::vector<View> stateRow{
      HStack({AssetImage(profileStrategy ? profileStrategy->stickerImageName() : "MurviStickerLogo")
                  .resizable()
                  .scaledToFit()
                  .font(Font::system(15, Weight::semibold))
                  .foreground(Color::secondary())
                  .frame(20, 20)
                  .accessibilityHidden(),
              Text(strategyName)
                  .font(Font::subheadline())
                  .fontWeight(Weight::semibold)
                  .foreground(Color::secondary())},
             VerticalAlignment::center, 6)
          .identifier("sessionStrategy")};
  // Pause is tested first, so if both flags are set only "Paused" is shown.
  if (v.isPauseActive)
    stateRow.push_back(stateSticker("PauseStickerIcon", "Paused"));
  else if (v.isBreakActive)
    stateRow.push_back(stateSticker("CoffeeStickerIcon", "On a Break"));
  std::vector<View> info{
      Text(profile->name())
          .font(Font::title3())
          .bold()
          .lineLimit(2)
          .identifier("sessionProfileName"),
      HStack(stateRow, VerticalAlignment::center, 12),
      Text(focusMessage)
          .font(Font::subheadline())
          .foreground(Color::secondary())
          .multilineTextAlignment(TextAlignment::leading)
          .lineLimit(2)
          .contentTransition(Transition::opacity())
          .animation(Animation::easeInOut(0.35), focusMessage)
          .identifier("sessionFocusMessage"),
  };
  if (isTemporaryAccess)
    info.push_back(SoftUnblockActiveGrantsCard{profile->id()}.view().padding(Edge::top, 4));
  return info;
}

// A countdown that ran out while the session goes on: only the reset is offered.
View resetBlock(const ActiveProfileSessionView& v) {
  // Stands in for the whole list from sessionButtons(), so no break, emergency or stop button
  // appears next to it.
  return VStack({Text("This timer finished, but the session is still active.")
                     .font(Font::footnote())
                     .fontWeight(Weight::semibold)
                     .foreground(Color::secondary())
                     .multilineTextAlignment(TextAlignment::leading)
                     .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading}),
                 ActiveSessionActionButton{.title = "Reset Session",
                                           .iconName = "arrow.counterclockwise",
                                           .imageName = std::nullopt,
                                           .role = ActiveSessionActionRole::destructive,
                                           .requiresLongPress = false,
                                           .action = v.onExpiredCountdownReset}
                     .view()
                     .identifier("sessionReset")},
                HorizontalAlignment::center, 8);
}

// The break, emergency and stop buttons, and when hard mode lets the session stop.
std::vector<View> sessionButtons(const ActiveProfileSessionView& v,
                                 const BlockedProfileSession* session, Date now,
                                 Binding<bool> showEmergencyView) {
  std::vector<View> actions;
  // Hidden during a pause. The same callback serves both directions: with a break running the
  // title reads "Hold to Stop Break", otherwise "Hold to Start Break", and both need a long press.
  if (v.isBreakAvailable && !v.isPauseActive)
    actions.push_back(ActiveSessionActionButton{
        .title = std::string("Hold to ") + (v.isBreakActive ? "Stop Break" : "Start Break"),
        .iconName = "cup.and.heat.waves.fill",
        .imageName = std::string("CoffeeStickerIcon"),
        .role =
            v.isBreakActive ? ActiveSessionActionRole::warning : ActiveSessionActionRole::standard,
        .requiresLongPress = true,
        .action = v.onBreakTapped}
                          .view()
                          .identifier("sessionBreak"));
  // Can stay empty when the emergency unblock is off and stopping is not allowed; the group below
  // may then still show when the stop becomes available.
  std::vector<View> row;
  if (v.profile->enableEmergencyUnblock())
    row.push_back(
        ActiveSessionActionButton{.title = "Emergency",
                                  .iconName = "exclamationmark.triangle.fill",
                                  .imageName = std::nullopt,
                                  .role = ActiveSessionActionRole::destructive,
                                  .requiresLongPress = false,
                                  .action = [showEmergencyView] { showEmergencyView.set(true); }}
            .view()
            .identifier("sessionEmergency"));
  // An empty result means that stopping is not allowed now, so the button is left out rather than
  // disabled.
  if (auto stop = ActiveProfileSessionView::stopButton(*v.profile, session, v.elapsedTime,
                                                       v.isPauseActive, now))
    row.push_back(ActiveSessionActionButton{.title = stop->title,
                                            .iconName = stop->systemImage,
                                            .imageName = stop->stickerImageName,
                                            .role = ActiveSessionActionRole::standard,
                                            .requiresLongPress = false,
                                            .action = v.onStopTapped}
                      .view()
                      .identifier("sessionStop"));
  std::vector<View> group{HStack(row, VerticalAlignment::center, 12)};
  // The comparison is strict: with an unlock at 15:00 the line is shown up to 14:59:59 and is gone
  // at 15:00:00.
  if (session && session->isActive())
    if (auto unlock = session->hardModeUnlockDate(); unlock && now < *unlock)
      group.push_back(Text("Stop available at " + shortTime(*unlock))
                          .font(Font::caption2())
                          .foreground(Color::secondary())
                          .multilineTextAlignment(TextAlignment::center)
                          .fixedSize(false, true)
                          .identifier("sessionStopAvailable"));
  actions.push_back(VStack(group, HorizontalAlignment::center, 6));
  return actions;
}

// The controller's errors as an alert, the emergency sheet, and the sheet a strategy asks for
// (a code scanner, or a timer's settings).
View withAlertAndSheets(View screen, StrategyManager& strategy, StrategySheetPresenter& sheets,
                        Binding<bool> showingAlert, Binding<std::string> alertMessage,
                        Binding<bool> showEmergencyView, platform::data::ModelContext* model,
                        bool accessibilitySize) {
  // The OK closure runs after this function has returned and keeps this plain pointer, so the
  // manager must outlive the screen.
  StrategyManager* manager = &strategy;
  return screen
      .onChange<std::string>(
          strategy.errorMessage.get().value_or(""),
          [alertMessage, showingAlert](const std::string&, const std::string& now) {
            // An empty text means that the error was cleared, which the OK button does itself.
            // Without this return, dismissing one alert would raise another with no message.
            if (now.empty()) return;
            // The message is stored before the flag is raised, so the alert has its text when it
            // appears.
            alertMessage.set(now);
            showingAlert.set(true);
          },
          true)
      .alert("Whoops", showingAlert,
             {Button(
                  "OK",
                  [showingAlert, manager] {
                    showingAlert.set(false);
                    // Puts the watched text back to empty, so the same error occurring again
                    // counts as a change and is shown again.
                    manager->errorMessage = std::nullopt;
                  },
                  ButtonRole::cancel)
                  .identifier("sessionAlertOk")},
             alertMessage.get())
      .sheet(showEmergencyView,
             [model, accessibilitySize] {
               // At accessibility text sizes the 280 point height is not offered, since the
               // enlarged text needs the room of the large sheet.
               std::vector<Detent> detents =
                   accessibilitySize ? std::vector<Detent>{Detent::large()}
                                     : std::vector<Detent>{Detent::height(280), Detent::large()};
               return EmergencyView{model}
                   .view()
                   .presentationDetents(detents)
                   .presentationDragIndicator(Visibility::visible);
             })
      .sheet(sheets.showCustomStrategyView.binding(), [sheets = &sheets] {
        // Read when the sheet is built, not when the screen is. If no strategy view is set, the
        // action view receives an empty optional.
        auto sheet = sheets->customStrategyView.get();
        return BlockingStrategyActionView{
            sheet ? std::optional<View>(strategySheetView(*sheet)) : std::nullopt,
            sheets->customStrategyViewPresentationDetents.get()}
            .view();
      });
}

}  // namespace

// Asks sessionStopAction() with the hard mode lock worked out for this moment, and turns a refusal
// into an empty result. A null session counts as not locked. It is static and takes the time as an
// argument, so the outcome depends on what is passed in and not on a live screen.
std::optional<SessionActionButton> ActiveProfileSessionView::stopButton(
    const BlockedProfiles& profile, const BlockedProfileSession* session, double elapsedTime,
    bool isPauseActive, Date now) {
  auto stop = sessionStopAction(profile, elapsedTime, isPauseActive,
                                session && session->isHardModeLocked(now));
  if (!stop.isAllowed) return std::nullopt;
  return stop.button;
}

// A countdown that has not expired keeps the usual buttons. Once it has expired, a missing session
// shows the reset at once, and an existing one decides through shouldEndExpiredSession().
bool ActiveProfileSessionView::showsResetBlock(bool isCountdownExpired,
                                               const BlockedProfileSession* session, Date now) {
  if (!isCountdownExpired) return false;
  if (!session) return true;
  return session->shouldEndExpiredSession(now);
}

View ActiveProfileSessionView::body(Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto& sheets = ctx.environment<StrategySheetPresenter>();
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  auto dismiss = ctx.dismiss();
  // Read once and passed on, so the choice of the reset, the stop button and the unlock line all
  // judge the same instant.
  const Date now = ctx.now();
  auto showEmergencyView = ctx.state<bool>("showEmergencyView", false);
  auto showingAlert = ctx.state<bool>("showingAlert", false);
  auto alertMessage = ctx.state<std::string>("alertMessage", "");
  auto focusMessageIndex = ctx.state<int>("focusMessageIndex", randomMessageIndex());

  // Stays null when the profile has no strategy id; the name then becomes "No Strategy" and the
  // temporary access card is left out.
  std::shared_ptr<BlockingStrategy> profileStrategy;
  if (auto id = profile->blockingStrategyId())
    profileStrategy = StrategyManager::getStrategyFromId(*id);
  const std::string strategyName = profileStrategy ? profileStrategy->name() : "No Strategy";
  const bool isTemporaryAccess = profileStrategy && profileStrategy->isTemporaryAccess();
  auto active = strategy.activeSession.get();
  // The manager's session is used only if its profile has the same id as this one; a session of
  // another profile counts as none, so its schedule end and hard mode lock do not show here. The
  // plain pointer is valid because the local "active" holds the session until body() returns.
  const BlockedProfileSession* session =
      active && active->blockedProfile() && active->blockedProfile()->id() == profile->id()
          ? active.get()
          : nullptr;
  const auto scheduleEnd = session ? session->scheduleEndDate() : std::nullopt;
  const int index = focusMessageIndex.get();
  const auto& messages = motivationalMessages();
  // An index outside 0 to 99 is replaced by a random one. Both branches can reach entry 99 without
  // a further check, so the message list must hold at least 100 entries.
  const std::string focusMessage(index >= 0 && index < 100
                                     ? messages[std::size_t(index)]
                                     : messages[std::size_t(randomMessageIndex())]);

  View petalArea = timerArea(*this, theme, scheduleEnd);
  const auto info =
      sessionDetails(*this, profileStrategy, strategyName, focusMessage, isTemporaryAccess);
  // Uses the same session and time as the stop button, so the reset and the usual buttons are
  // never shown together.
  const auto actions = showsResetBlock(isCountdownExpired, session, now)
                           ? std::vector<View>{resetBlock(*this)}
                           : sessionButtons(*this, session, now, showEmergencyView);

  const bool accessibilitySize = isAccessibilitySize(ctx.dynamicTypeSize());
  View details = VStack({VStack(info, HorizontalAlignment::leading, 8)
                             .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading}),
                         VStack(actions, HorizontalAlignment::center, 12)},
                        HorizontalAlignment::leading, 18);
  // At least as tall as the space below the header, so the two flexible spaces share what the
  // content leaves and the petals float in the middle; taller content scrolls.
  View content = GeometryReader([petalArea, details](const GeometryProxy& proxy) {
    // The 16 taken off the height is the bottom padding added back below: with 700 points
    // available, 684 plus 16 fills the space exactly and nothing scrolls needlessly. The lower
    // bound of 0 covers a height under 16, which would otherwise give a negative minimum.
    return ScrollView(
        VStack({Spacer(24), petalArea, Spacer(24), details}, HorizontalAlignment::leading, 0)
            .frame(Frame{.minHeight = std::max(0.0, proxy.size.height - 16)})
            .padding(Edge::bottom, 16),
        Axis::vertical, true);
  });
  View screen =
      VStack({HStack({closeButton(ctx, dismiss), Spacer()}, VerticalAlignment::center), content},
             HorizontalAlignment::leading, 0)
          .padding(Edge::horizontal, 20)
          .padding(Edge::top, 8)
          // Bound to the screen, so the once-a-second redraws keep the same timer.
          .onTimer(focusMessageInterval, [focusMessageIndex] {
            // Wraps from 99 to 0, which keeps the index inside the range checked above. The
            // messages thus start at a random place and then follow in order.
            focusMessageIndex.set((focusMessageIndex.get() + 1) % 100);
          });
  return withAlertAndSheets(screen, strategy, sheets, showingAlert, alertMessage, showEmergencyView,
                            context, accessibilitySize)
      .identifier("activeSession");
}

}  // namespace murvi
