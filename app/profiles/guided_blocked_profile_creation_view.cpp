/*
 * Runs the guided creation of a profile as a sequence of cards over one shared draft. The current
 * step is a state slot whose numeric value drives the caption, the content, the transition and the
 * meaning of the main button. Next and Back only move that value, while the button on the last
 * step saves the draft and closes the screen. A save that throws keeps the screen open with the
 * draft intact, whereas a saved profile with a refused schedule shows the reason first and closes
 * with the alert.
 */
#include "app/profiles/guided_blocked_profile_creation_view.h"

#include "app/editor/blocked_profile_draft.h"
#include "app/editor/blocked_profile_notifications_fields.h"
#include "app/editor/blocked_profile_safeguard_fields.h"
#include "app/editor/blocked_profile_selection_fields.h"
#include "app/profiles/guided_profile_review_content.h"
#include "app/profiles/profile_picker_sheets.h"
#include "app/ui/action_button.h"
#include "app/ui/theme_manager.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

namespace ui = platform::ui;
using Step = GuidedProfileStep;

namespace {

// Used both for the change of step and for the area that shows it, so the two must stay the same
// for heading and card to move as one.
const ui::Animation kStepSpring = ui::Animation::spring(0.28, 0.84, 0.04);

// What the helpers and button closures share. Copies are cheap and stay current: the draft is held
// by shared pointer, and the bindings read and write the view's state slots, so a closure that
// kept a copy still sees the step of the moment.
struct GuidedState {
  BlockedProfileDraftPtr draft;
  ui::Binding<Step> currentStep;
  ui::Binding<bool> showingActivityPicker;
  ui::Binding<bool> showingDomainPicker;
  ui::Binding<bool> showingSchedulePicker;
  ui::Binding<bool> showingStrategyPicker;
  ui::Binding<std::optional<std::string>> alertMessage;
  // Positive when moving forward, negative when moving back. It is kept as state because the
  // transition is built on a later pass than the tap that chose the direction.
  ui::Binding<double> navigationDirection;
  // The profile is saved and the alert only tells what went wrong: closing it closes the screen.
  ui::Binding<bool> closeAfterAlert;
};

// The enum's order is the order on screen, counted from 0 (name) to 10 (review). The arithmetic
// here relies on the values having no gaps and on kStepCount matching their number, so a new step
// needs the count raised as well.
int position(Step step) { return static_cast<int>(step); }

void goToNextStep(const GuidedState& s) {
  const int at = position(s.currentStep.get());
  // With eleven steps the last index is 10, so the move stops there and the cast below cannot
  // yield a value outside the enum.
  if (at >= GuidedBlockedProfileCreationView::kStepCount - 1) return;
  // Set before the step, so that the pass which draws the new step already finds the right
  // direction.
  s.navigationDirection.set(1.0);
  ui::withAnimation(kStepSpring, [&] { s.currentStep.set(static_cast<Step>(at + 1)); });
}

void goToPreviousStep(const GuidedState& s) {
  const int at = position(s.currentStep.get());
  // The first step has nothing before it; going on would cast -1 to a step.
  if (at == 0) return;
  // As in goToNextStep, the direction has to be in place before the step changes.
  s.navigationDirection.set(-1.0);
  ui::withAnimation(kStepSpring, [&] { s.currentStep.set(static_cast<Step>(at - 1)); });
}

// Saves the draft and ends in one of three ways: an exception shows its text and stays, a refused
// schedule shows the reason and closes afterwards, and full success closes at once.
void createProfile(const GuidedState& s, platform::data::ModelContext* context,
                   const ui::DismissAction& dismiss) {
  try {
    s.draft->save(nullptr, *context, nullptr);
  } catch (const std::exception& e) {
    // Nothing closes here and the draft keeps its values, so the user can go back, correct a field
    // and press the button again.
    s.alertMessage.set(std::string(e.what()));
    return;
  }
  // A refused schedule does not throw; the draft records it during the save. The profile exists by
  // now, so staying on the screen would invite the user to create it a second time.
  if (auto refused = s.draft->scheduleRegistrationError.get()) {
    // Set before the message, so the alert cannot be up without the flag its closing relies on.
    s.closeAfterAlert.set(true);
    s.alertMessage.set(*refused);
    return;
  }
  dismiss();
}

// The first transition is for the view that enters, the second for the one that leaves. With
// direction 1.0 the new step comes in from the bottom and the old one goes out at the top; with
// -1.0 the edges swap. Only the entering view also grows, from 0.985 to full size.
ui::Transition stepTransition(double direction) {
  const bool forward = direction > 0;
  return ui::Transition::asymmetric(
      ui::Transition::move(forward ? ui::Edge::bottom : ui::Edge::top)
          .combined(ui::Transition::opacity())
          .combined(ui::Transition::scale(0.985, ui::UnitPoint::top())),
      ui::Transition::move(forward ? ui::Edge::top : ui::Edge::bottom)
          .combined(ui::Transition::opacity()));
}

// The frame comes first so that even narrow content fills the width, then the padding, then the
// background, which therefore covers the padding too. Clipping comes last, because it has to round
// the background's corners.
ui::View stepCard(ui::View content) {
  return ui::VStack({std::move(content)}, ui::HorizontalAlignment::leading)
      .frame(ui::Frame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
      .padding(16)
      .background(ui::ColorView(ui::Color::secondarySystemGroupedBackground()))
      .clipShape(ui::RoundedRectangle(28, true));
}

// Picks the field group for the current step. All groups write to the same draft, so nothing has
// to be handed over when the step changes, and going back shows what was entered.
ui::View stepContent(const GuidedState& s) {
  const auto& d = s.draft;
  switch (s.currentStep.get()) {
    case Step::name:
      return BlockedProfileNameFields{d, false, false}.view();
    case Step::strategy:
      return BlockedProfileStrategyFields{d, s.showingStrategyPicker, false, true}.view();
    case Step::apps:
      return BlockedProfileAppsFields{d, s.showingActivityPicker, false, true}.view();
    case Step::domains:
      return BlockedProfileDomainsFields{d, s.showingDomainPicker, false, true}.view();
    case Step::strictUnlocks:
      return BlockedProfileStrictUnlocksFields{d, false}.view();
    case Step::schedule:
      return BlockedProfileScheduleFields{d, s.showingSchedulePicker, false}.view();
    case Step::breaks:
      return BlockedProfileBreaksFields{d, false, true, 5, 60}.view();
    case Step::strictSafeguards:
      return BlockedProfileStrictSafeguardsFields{d, false, true}.view();
    case Step::sessionSafeguards:
      return BlockedProfileSessionSafeguardsFields{d, false, true}.view();
    case Step::notifications:
      // There is no stored profile during creation, hence the null pointer.
      return BlockedProfileNotificationsFields{d, nullptr, false, true}.view();
    case Step::review:
      return GuidedProfileReviewContent{d}.view();
  }
  // Reached only by a value outside the enum, since each step returns above.
  return ui::EmptyView();
}

// Builds the caption, title and sentence above the card. Title and sentence also take the draft,
// because the breaks step reads differently for some strategies.
ui::View header(const GuidedState& s) {
  const auto step = s.currentStep.get();
  const int at = position(step);
  // Positions count from 0 and the caption from 1: the strategy step has position 1 and reads
  // "Step 2 of 11".
  const auto caption = "Step " + std::to_string(at + 1) + " of " +
                       std::to_string(GuidedBlockedProfileCreationView::kStepCount);
  // Lets the old wording blend into the new one when the text changes within the same view.
  const auto interpolate = [](ui::View v) {
    return v.modifier("contentTransition",
                      ui::Json{{"transition", ui::Json{{"kind", "interpolate"}}}});
  };
  return ui::VStack(
      {
          ui::Text(caption)
              .font(ui::Font::caption())
              .fontWeight(ui::Weight::semibold)
              .foreground(ui::Color::primary())
              .contentTransition(ui::Transition::numericText())
              .animation(ui::Animation::easeInOut(0.16), ui::Json(at))
              .identifier("guidedStepCaption"),
          interpolate(ui::Text(GuidedBlockedProfileCreationView::headerTitle(step, *s.draft))
                          .font(ui::Font::largeTitle())
                          .fontWeight(ui::Weight::bold)
                          .foreground(ui::Color::primary())
                          .identifier("guidedTitle")),
          interpolate(ui::Text(GuidedBlockedProfileCreationView::headerSubtitle(step, *s.draft))
                          .font(ui::Font::body())
                          .foreground(ui::Color::secondary())
                          .modifier("lineSpacing", ui::args::Number{3})
                          .identifier("guidedSubtitle")),
      },
      ui::HorizontalAlignment::leading, 8);
}

// The step's heading and card, moving in from the side the user travels to.
ui::View stepArea(const GuidedState& s) {
  const auto step = s.currentStep.get();
  const auto transition = stepTransition(s.navigationDirection.get());
  // Gives the animation a value to compare: it runs when the step changes, not when a field in the
  // card does.
  const auto stepKey = ui::Json(position(step));
  // The ids contain the position, so a new step replaces the views where it would otherwise update
  // them, and only a replaced view runs its transition. From apps to domains, "card-2" leaves and
  // "card-3" enters. Heading and card carry separate ids because each moves on its own.
  return ui::ScrollView(
             ui::VStack({header(s)
                             .id(ui::Json("header-" + std::to_string(position(step))))
                             .transition(transition),
                         ui::VStack({stepCard(stepContent(s))}, ui::HorizontalAlignment::leading)
                             .id(ui::Json("card-" + std::to_string(position(step))))
                             .transition(transition)
                             .padding(ui::Edge::top, 20)},
                        ui::HorizontalAlignment::leading, 0)
                 .padding(20))
      .modifier("scrollDismissesKeyboard", ui::args::Name{"interactively"})
      .animation(kStepSpring, stepKey);
}

// "Next", or on the last step "Create Profile".
ui::View primaryButton(const GuidedState& s, const ui::Color& themeColor,
                       platform::data::ModelContext* context, const ui::DismissAction& dismiss) {
  const auto step = s.currentStep.get();
  // Worked out once per pass and captured by the action, so that the title on the button and what
  // a tap does cannot disagree.
  const bool isLast = position(step) == GuidedBlockedProfileCreationView::kStepCount - 1;
  return ActionButton{.title = isLast ? "Create Profile" : "Next",
                      .backgroundColor = themeColor,
                      .iconName = std::nullopt,
                      .iconColor = std::nullopt,
                      .isLoading = false,
                      .isDisabled = !GuidedBlockedProfileCreationView::canAdvance(step, *s.draft),
                      .action =
                          [s, context, dismiss, isLast] {
                            if (isLast) {
                              // The single place in this flow that saves; leaving earlier, by Back
                              // or Cancel, stores nothing.
                              createProfile(s, context, dismiss);
                            } else {
                              goToNextStep(s);
                            }
                          }}
      .view()
      .identifier("guidedPrimary")
      .padding(ui::Edge::horizontal, 20)
      .padding(ui::Edge::bottom, 12);
}

// Back goes a step back; from the first step it leaves as the caller asked, else closes.
std::vector<ui::View> navigationButtons(const GuidedState& s, const ui::DismissAction& dismiss,
                                        std::function<void()> onBackFromFirst) {
  return {
      ui::ToolbarItem("topBarLeading", ui::Button(ui::Label("Back", "chevron.left"),
                                                  [s, dismiss, onBackFromFirst] {
                                                    // Reads the step at the moment of the tap. The test
                                                    // for 0 comes before the call, so goToPreviousStep
                                                    // does not meet its own early return from here.
                                                    if (position(s.currentStep.get()) > 0) {
                                                      goToPreviousStep(s);
                                                    } else if (onBackFromFirst) {
                                                      onBackFromFirst();
                                                    } else {
                                                      dismiss();
                                                    }
                                                  })
                                           .identifier("guidedBack")),
      ui::ToolbarItem("topBarTrailing", ui::Button(ui::SystemImage("xmark"), dismiss)
                                            .accessibilityLabel("Cancel")
                                            .identifier("guidedCancel")),
  };
}

// Whether the error alert shows; closing it after a saved profile closes the screen too.
ui::Binding<bool> errorAlertShown(const GuidedState& s, const ui::DismissAction& dismiss) {
  // The setter outlives this call, so it copies the two bindings it needs; the caller's state
  // reference may be gone by then.
  auto alertMessage = s.alertMessage;
  auto closeAfterAlert = s.closeAfterAlert;
  return ui::Binding<bool>([alertMessage] { return alertMessage.get().has_value(); },
                           [alertMessage, closeAfterAlert, dismiss](const bool& on) {
                             // Only closing matters. The alert is opened by setting a message, and
                             // a bare true would bring no text with it.
                             if (on) return;
                             alertMessage.set(std::nullopt);
                             // The flag tells the two kinds of alert apart: after a failed save it
                             // is false and the user stays on the review, after a refused schedule
                             // it is true and the screen closes.
                             if (closeAfterAlert.get()) {
                               // Cleared before the dismissal, so that a later alert cannot close
                               // the screen by mistake.
                               closeAfterAlert.set(false);
                               dismiss();
                             }
                           });
}

}  // namespace

// The fixed heading of each step, whatever the draft holds. The switch has no default case, which
// lets a compiler that checks enum switches point out a step added without a title.
std::string GuidedBlockedProfileCreationView::title(Step step) {
  switch (step) {
    case Step::name:
      return "Name this profile";
    case Step::strategy:
      return "Choose how it starts and stops";
    case Step::apps:
      return "Choose apps and how to block them";
    case Step::domains:
      return "Choose domains and how to block them";
    case Step::strictUnlocks:
      return "Set physical unlocks";
    case Step::schedule:
      return "Add a schedule";
    case Step::breaks:
      return "Allow breaks";
    case Step::strictSafeguards:
      return "Choose session protection";
    case Step::sessionSafeguards:
      return "Choose session controls";
    case Step::notifications:
      return "Set notifications";
    case Step::review:
      return "Review your profile";
  }
  // Only a value outside the enum gets here; the return keeps the function defined for it.
  return "";
}

// The fixed sentence under the heading, laid out like title, so a new step needs an entry in both.
std::string GuidedBlockedProfileCreationView::subtitle(Step step) {
  switch (step) {
    case Step::name:
      return "Profiles group the apps, websites, schedules, and rules you want to use together.";
    case Step::strategy:
      return "Pick the blocking method that fits this profile. You can mix and match how you "
             "want to start and stop.";
    case Step::apps:
      return "Select the apps or categories this profile should restrict or allow.";
    case Step::domains:
      return "Add specific domains, choose how they're blocked in Safari, and optionally sync "
             "them with Murvi for Mac.";
    case Step::strictUnlocks:
      return "Some strategies let any NFC tag, QR code, or barcode unlock profiles. Physical "
             "unlocks require a specific tag or code. You can add more than one.";
    case Step::schedule:
      return "Schedules can start this profile automatically on selected days.";
    case Step::breaks:
      return "Timed breaks let you pause once during a session without ending the profile.";
    case Step::strictSafeguards:
      return "These settings make it harder to work around restrictions by deleting or "
             "installing apps.";
    case Step::sessionSafeguards:
      return "Control how active sessions can be stopped and whether emergency unblocks are "
             "allowed.";
    case Step::notifications:
      return "Live Activities and reminders can help you manage your session.";
    case Step::review:
      return "Create the profile now, or go back to adjust any section.";
  }
  return "";
}

std::string GuidedBlockedProfileCreationView::headerTitle(Step step,
                                                          const BlockedProfileDraft& draft) {
  // Asked anew on each pass, so going back and picking another strategy changes the heading when
  // the user returns to this step. The step itself is not skipped, which keeps the count at eleven
  // for every strategy.
  if (step == Step::breaks && !draft.supportsBreaks()) return "Breaks are off";
  return title(step);
}

std::string GuidedBlockedProfileCreationView::headerSubtitle(Step step,
                                                             const BlockedProfileDraft& draft) {
  // The condition must match the one in headerTitle, or heading and sentence would contradict each
  // other. The text names Temporary Access outright, so another strategy without breaks would be
  // described by it too.
  if (step == Step::breaks && !draft.supportsBreaks()) {
    return "Temporary Access already gives short opens for blocked apps and categories, so "
           "timed breaks are not needed.";
  }
  return subtitle(step);
}

// The name is the only field that holds the user back. The other steps can be passed untouched,
// leaving the draft's own defaults, and the review's button is enabled because its step is not the
// name.
bool GuidedBlockedProfileCreationView::canAdvance(Step step, const BlockedProfileDraft& draft) {
  // Not trimmed: a name of blanks lets the user on; the save decides about it.
  return step != Step::name || !draft.name->empty();
}

ui::View GuidedBlockedProfileCreationView::body(ui::Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto draftSlot = ctx.state<BlockedProfileDraftPtr>("draft", nullptr);
  // Created once and then kept in the slot, so the entries survive each rebuild. It is built
  // without a profile, since this flow does not edit an existing one.
  if (!draftSlot.get()) draftSlot.set(std::make_shared<BlockedProfileDraft>());
  const GuidedState s{
      .draft = draftSlot.get(),
      .currentStep = ctx.state<Step>("currentStep", Step::name),
      .showingActivityPicker = ctx.state<bool>("showingActivityPicker", false),
      .showingDomainPicker = ctx.state<bool>("showingDomainPicker", false),
      .showingSchedulePicker = ctx.state<bool>("showingSchedulePicker", false),
      .showingStrategyPicker = ctx.state<bool>("showingStrategyPicker", false),
      .alertMessage = ctx.state<std::optional<std::string>>("alertMessage", std::nullopt),
      .navigationDirection = ctx.state<double>("navigationDirection", 1.0),
      .closeAfterAlert = ctx.state<bool>("closeAfterAlert", false)};
  // The fields change the draft in place, which the slot's unchanged pointer would not reveal.
  // Observing the object is what enables Next once a name is typed.
  ctx.observe(*s.draft);
  const auto dismiss = ctx.dismiss();
  // The picker sheets hang on the whole screen and not on the card, because the card is replaced
  // at each step and would take its sheets with it. The alert sits outside them and takes its text
  // from the message read on this pass, with a general text if there is none.
  auto screen =
      withProfilePickerSheets(
          ui::VStack({stepArea(s), primaryButton(s, theme.themeColor(), context, dismiss)},
                     ui::HorizontalAlignment::center, 0)
              .background(ui::ColorView(ui::Color::systemGroupedBackground()).ignoresSafeArea())
              .toolbar(navigationButtons(s, dismiss, onBackFromFirst)),
          s.draft,
          {s.showingActivityPicker, s.showingDomainPicker, s.showingSchedulePicker,
           s.showingStrategyPicker})
          .alert("Error", errorAlertShown(s, dismiss),
                 {ui::Button("OK", [] {}).identifier("guidedErrorOk")},
                 s.alertMessage.get().value_or("An unknown error occurred"));
  // The stack supplies the bar in which Back and Cancel appear.
  return ui::NavigationStack(screen);
}

}  // namespace murvi
