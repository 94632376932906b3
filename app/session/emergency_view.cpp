/*
 * Runs the emergency unblock sheet in two layers. The outer view copies the allowance from the
 * strategy manager's settings into view state, when it appears and whenever the scene becomes
 * active, and supplies the two callbacks that change it. The inner view draws from those plain
 * values and keeps one integer that says which alert, if any, is up. A choice goes from a button,
 * through an alert where one is needed, to a callback, which works on the settings and then
 * refreshes the copies or closes the sheet.
 */
#include "app/session/emergency_view.h"

#include "app/ui/action_button.h"
#include "app/ui/break_glass_button.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

namespace {

// Each option also serves as the value of the alert that confirms it, so options must stay
// positive to be told apart from the two constants below.
constexpr int kPeriodOptions[] = {2, 4, 6, 8};

// The alert that is showing: 0 none, -1 the last unblock, n > 0 a change to n weeks.
constexpr int kNoConfirmation = 0;
constexpr int kLastUnblock = -1;

// Always plural, which fits the options, the smallest being 2.
std::string weeksText(int weeks) { return std::to_string(weeks) + " weeks"; }

}  // namespace

std::string EmergencyAccessContent::counterText(int remaining) {
  if (remaining == 0) return "No unblocks left";
  if (remaining == 1) return "1 unblock left";
  return std::to_string(remaining) + " unblocks left";
}

std::string EmergencyAccessContent::nextResetText(Date date) {
  DateFormatter formatter;
  formatter.dateFormat = "MMM d";
  return formatter.string(date);
}

// With a known reset date the message names the day and the time, finer than the counter's month
// and day. Without one it only says that the last unblock is used up.
std::string EmergencyAccessContent::lastUnblockMessage(const std::optional<Date>& nextResetDate) {
  if (!nextResetDate) return "This ends your session and uses your last emergency unblock.";
  DateFormatter formatter;
  formatter.dateStyle = DateFormatter::Style::mediumStyle;
  formatter.timeStyle = DateFormatter::Style::shortStyle;
  return "This ends your session. No emergency unblocks until " + formatter.string(*nextResetDate) +
         ".";
}

namespace {

// The refill interval menu; choosing another interval asks first.
View resetPeriodMenu(const EmergencyAccessContent& content, Binding<int> confirmation) {
  // Held by value because the button closures outlive this call and its reference to the content.
  const int current = content.resetPeriodInWeeks;
  std::vector<View> menuItems;
  for (int weeks : kPeriodOptions) {
    // Only the interval in force gets the checkmark; a stored interval outside the options leaves
    // all four plain.
    View label = weeks == current ? Label(weeksText(weeks), "checkmark") : Text(weeksText(weeks));
    menuItems.push_back(Button(label, [confirmation, weeks, current] {
                          // Picking the interval already in force does nothing, so it can't
                          // restart the wait. With 4 in force, picking 6 stores 6, which opens the
                          // alert for 6 weeks.
                          if (weeks != current) confirmation.set(weeks);
                        }).identifier("emergencyPeriod." + std::to_string(weeks)));
  }
  return Menu(HStack(
                  {Text(weeksText(current)),
                   SystemImage("chevron.down").font(Font::caption2()).fontWeight(Weight::semibold)},
                  VerticalAlignment::center, 4)
                  .font(Font::subheadline())
                  .fontWeight(Weight::medium)
                  .foreground(Color::secondary())
                  .padding(Edge::horizontal, 12)
                  .padding(Edge::vertical, 8)
                  .background(RoundedRectangle(16, true).fill(Material::ultraThin))
                  .overlay(RoundedRectangle(16, true).strokeBorder(Color::white().opacity(0.15), 1))
                  .padding(Edge::vertical, 4)
                  .contentShape(Rectangle()),
              menuItems)
      .tint(Color::primary())
      .disabled(content.isPerformingEmergencyUnblock)
      .accessibilityLabel("Reset interval")
      .accessibilityValue(weeksText(current))
      .fixedSize()
      .identifier("emergencyPeriodMenu");
}

// How many unblocks are left, and when the allowance refills.
View unblockCounter(const EmergencyAccessContent& content) {
  std::vector<View> counter{Text(EmergencyAccessContent::counterText(content.remainingUnblocks))
                                .font(Font::title3())
                                .fontWeight(Weight::semibold)
                                .identifier("emergencyCounter")};
  // Without a reset date the line is left out and the counter stands alone.
  if (content.nextResetDate)
    counter.push_back(
        Text("Next reset: " + EmergencyAccessContent::nextResetText(*content.nextResetDate))
            .font(Font::subheadline())
            .foreground(Color::secondary())
            .fixedSize(false, true)
            .identifier("emergencyNextReset"));
  return VStack(counter, HorizontalAlignment::leading, 6);
}

// The unblock behind its pane of glass; the last unblock asks first.
View unblockGlass(const EmergencyAccessContent& content, Binding<int> confirmation) {
  // The callback, the count and the loading flag are copied for the button's closure, which
  // therefore acts on the values of the drawing it belongs to. The outer view checks the current
  // ones again before it unblocks.
  auto unblock = content.onUnblock;
  const int remaining = content.remainingUnblocks;
  const bool loading = content.isPerformingEmergencyUnblock;
  return BreakGlassButton{3, nullptr,
                          ActionButton{.title = "Emergency Unblock",
                                       .backgroundColor = Color::red(),
                                       .iconName = std::string("exclamationmark.triangle.fill"),
                                       .iconColor = Color::white(),
                                       .isLoading = content.isPerformingEmergencyUnblock,
                                       .isDisabled = false,
                                       .action =
                                           [unblock, remaining, loading, confirmation] {
                                             if (loading) return;
                                             // Exactly one left opens the alert, whose destructive
                                             // button then calls the same callback. With 3 left
                                             // the unblock runs at once, the glass being the only
                                             // hurdle.
                                             if (remaining == 1) {
                                               confirmation.set(kLastUnblock);
                                               return;
                                             }
                                             if (unblock) unblock();
                                           }}
                              .view()
                              .lineLimit(1)
                              .minimumScaleFactor(0.7)
                              .accessibilityHint("Ends your current session.")
                              .identifier("emergencyUnblock")}
      .view()
      .frame(std::nullopt, 56)
      .identifier("emergencyGlass");
}

// The alert that confirms the last unblock or a new refill interval.
struct Confirmation {
  std::string title;
  std::string message;
  std::vector<View> actions;
};

// Turns the confirmation value into the alert's texts and buttons. For 0 it returns empty ones,
// which is fine because the alert isn't presented then. The buttons don't reset the value
// themselves: that happens when the alert writes false to its presented binding.
Confirmation confirmationAlert(const EmergencyAccessContent& content, int shown) {
  Confirmation alert;
  if (shown == kLastUnblock) {
    auto unblock = content.onUnblock;
    alert.title = "Use your last unblock?";
    alert.message = EmergencyAccessContent::lastUnblockMessage(content.nextResetDate);
    alert.actions = {Button(
                         "Use last unblock",
                         [unblock] {
                           if (unblock) unblock();
                         },
                         ButtonRole::destructive)
                         .identifier("emergencyUseLast"),
                     Button(
                         "Keep it", [] {}, ButtonRole::cancel)
                         .identifier("emergencyKeep")};
  } else if (shown > 0) {
    // The value shown is itself the number of weeks: 6 gives the title "Reset in 6 weeks?" and is
    // passed on as 6.
    auto change = content.onResetPeriodChange;
    alert.title = "Reset in " + std::to_string(shown) + " weeks?";
    alert.message = "This restarts the wait from today.";
    alert.actions = {Button("Change interval",
                            [change, shown] {
                              if (change) change(shown);
                            })
                         .identifier("emergencyChangeInterval"),
                     Button(
                         "Cancel", [] {}, ButtonRole::cancel)
                         .identifier("emergencyCancel")};
  }
  return alert;
}

}  // namespace

View EmergencyAccessContent::body(Context& ctx) const {
  // One integer for both alerts means that they can't be up at the same time.
  auto confirmation = ctx.state<int>("confirmation", kNoConfirmation);

  std::vector<View> body{
      HStack({unblockCounter(*this), Spacer(0), resetPeriodMenu(*this, confirmation)},
             VerticalAlignment::firstTextBaseline, 12)};
  // With nothing left the glass and its button are not built at all, while the counter and the
  // interval menu stay.
  if (remainingUnblocks > 0) body.push_back(unblockGlass(*this, confirmation));

  // Presents the integer as the on/off switch that the alert expects. Writing false clears it;
  // writing true is ignored, since a bare true can't say which alert is meant.
  auto isPresented = Binding<bool>([confirmation] { return confirmation.get() != kNoConfirmation; },
                                   [confirmation](const bool& on) {
                                     if (!on) confirmation.set(kNoConfirmation);
                                   });
  const Confirmation alert = confirmationAlert(*this, confirmation.get());

  return ScrollView(VStack({HStack({AssetImage("FireAlarmSticker")
                                        .resizable()
                                        .scaledToFit()
                                        .frame(44, 44)
                                        .accessibilityHidden(),
                                    Text("Emergency Access").font(Font::title2()).bold()},
                                   VerticalAlignment::center, 8),
                            VStack(body, HorizontalAlignment::leading, 20).padding(16)},
                           HorizontalAlignment::leading, 16)
                        .padding(Edge::horizontal, 16)
                        .padding(Edge::top, 24)
                        .padding(Edge::bottom, 16))
      .scrollIndicators(Visibility::visible)
      .alert(alert.title, isPresented, alert.actions, alert.message)
      .identifier("emergencyAccess");
}

View EmergencyView::body(Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  // Starts at 0 so that no unblock is offered until the first refresh has read the real count.
  auto remaining = ctx.state<int>("remainingUnblocks", 0);
  auto period = ctx.state<int>("resetPeriodInWeeks", 4);
  auto nextReset = ctx.state<std::optional<Date>>("nextResetDate", std::nullopt);
  auto performing = ctx.state<bool>("isPerformingEmergencyUnblock", false);
  // Plain pointers, copied into the closures below, so the manager and its settings must outlive
  // those callbacks.
  StrategyManager* manager = &strategy;
  EmergencyUnblockSettings* settings = &strategy.emergencyUnblocks();
  auto dismiss = ctx.dismiss();
  auto* model = context;

  auto refresh = [settings, remaining, period, nextReset] {
    // The reset check comes before the reads, so that the three copies reflect its outcome and not
    // the state before it.
    settings->checkEmergencyUnblockReset();
    remaining.set(static_cast<int>(settings->emergencyUnblocksRemaining()));
    period.set(static_cast<int>(settings->emergencyUnblocksResetPeriodInWeeks()));
    nextReset.set(settings->nextEmergencyResetDate());
  };
  // Stores the new interval and restarts the wait from now. The refresh comes last because its
  // reset check has to see both new values together.
  auto changeResetPeriod = [settings, refresh](int weeks) {
    settings->setEmergencyUnblocksResetPeriodInWeeks(weeks);
    settings->setLastEmergencyUnblocksResetDateTimestamp(
        platform::foundation::Clock::now().timeIntervalSinceReferenceDate);
    refresh();
  };
  // Spends one unblock to end the session. The order matters: refuse a repeat, bring the count up
  // to date, check it, mark the work as running, and note the count before the manager changes it.
  auto performEmergencyUnblock = [manager, settings, refresh, remaining, performing, dismiss,
                                  model] {
    if (performing.get()) return;
    // The screen's count may be old, so the decision is made on a fresh one; a reset that has come
    // due is handled first.
    refresh();
    if (remaining.get() <= 0) return;
    // Stays set, as each path from here on ends in dismissing the sheet.
    performing.set(true);
    // Read after the refresh, so that putting it back can't undo a reset the refresh has just
    // made.
    const auto before = settings->emergencyUnblocksRemaining();
    if (model) {
      manager->useEmergencyUnblock(*model);
      // The ended session is still unsaved in the context when its save failed: the unblock
      // did not go through as a recorded stop, so it costs nothing, and the user is told.
      if (model->hasChanges() && settings->emergencyUnblocksRemaining() < before) {
        // With 3 before and 2 after, this writes 3 back. If the count did not drop, there is
        // nothing to give back and no message is set.
        settings->setEmergencyUnblocksRemaining(before);
        manager->errorMessage = std::string(kUnsavedUnblockMessage);
      }
    }
    dismiss();
  };

  return EmergencyAccessContent{.remainingUnblocks = remaining.get(),
                                .resetPeriodInWeeks = period.get(),
                                .nextResetDate = nextReset.get(),
                                .isPerformingEmergencyUnblock = performing.get(),
                                .onResetPeriodChange = changeResetPeriod,
                                .onUnblock = performEmergencyUnblock}
      .view()
      .onAppear(refresh)
      .onChange<int>(static_cast<int>(ctx.scenePhase()), [refresh](const int&, const int& now) {
        // The phase is watched as an integer, hence the cast. Only the change to active refreshes,
        // because a reset may have come due while the app was in the background.
        if (static_cast<ScenePhase>(now) == ScenePhase::active) refresh();
      });
}

}  // namespace murvi
