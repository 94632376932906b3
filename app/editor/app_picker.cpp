/*
 * Shows the system's activity picker over a binding to the caller's selection and frames it with a
 * toolbar: refresh, a counter that opens an explanation, and a button to finish. The selection
 * goes straight into the binding, so closing the sheet has nothing to save and nothing to undo. A
 * timer flips a flag each second to force a redraw, and each redraw counts the selection anew. The
 * limit only warns: above it the user may still close the sheet through the second alert.
 */
#include "app/editor/app_picker.h"

#include "app/editor/profile_form_texts.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/picker/family_activity_picker.h"

namespace murvi {

using namespace platform::ui;

View AppPicker::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto updateFlag = ctx.state<bool>("updateFlag", false);
  // Serves as the picker's view id further down; replacing it is how the refresh button works.
  auto refreshID = ctx.state<std::string>("refreshID", platform::foundation::UUID().uuidString());
  auto showLimitInfo = ctx.state<bool>("showLimitInfo", false);
  auto showLimitAlert = ctx.state<bool>("showLimitAlert", false);
  auto presented = isPresented;

  const std::size_t count = selectionItemCount(selection.get());
  // The limit itself is allowed: 50 gives 50 < 51 and keeps the theme colour, 51 turns the counter
  // red.
  const bool withinLimit = count < kItemLimit + 1;
  Color counterColor = withinLimit ? theme : Color::red();

  // The 50 in these texts and in the alerts is written out, so a change of kItemLimit has to be
  // carried into them by hand.
  View counter =
      Button(
          HStack({Text(std::to_string(count)).fontWeight(Weight::semibold).foreground(counterColor),
                  Text("/ 50").foreground(Color::secondary()),
                  SystemImage("info.circle").font(Font::caption()).foreground(counterColor)},
                 VerticalAlignment::center, 4)
              .font(Font::subheadline())
              .monospacedDigit(),
          [showLimitInfo] { showLimitInfo.set(true); })
          .accessibilityLabel(std::to_string(count) + " of 50 items selected")
          .accessibilityHint("Shows selection limit details")
          .identifier("appPickerCounter");

  // The handlers capture copies of the bindings instead of this struct, so they do not depend on
  // its lifetime.
  auto sel = selection;
  // The first text is never seen, being clear in colour, but its opacity reads updateFlag. That
  // makes every flip of the flag a real change in the view tree.
  return NavigationStack(
      ZStack({Text("Updating view state because of bug in iOS...")
                  .foreground(Color::clear())
                  .accessibilityHidden()
                  .opacity(updateFlag.get() ? 1 : 0),
              platform::screentime::FamilyActivityPicker{selection}.view().id(refreshID.get())})
          .background(Color::systemGroupedBackground())
          .ignoresSafeArea()
          .tint(theme)
          // The system picker may change the selection without telling the view; a redraw
          // every second keeps the counter honest.
          .onTimer(1, [updateFlag] { updateFlag.set(!updateFlag.get()); })
          .navigationTitle("")
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem("topBarLeading",
                                Button(SystemImage("arrow.clockwise"),
                                       [refreshID] {
                                         // A new id makes the picker a new view, built afresh; the
                                         // selection lives in the binding and is not touched.
                                         refreshID.set(platform::foundation::UUID().uuidString());
                                       })
                                    .accessibilityLabel("Refresh")
                                    .identifier("appPickerRefresh")),
                    ToolbarItem("principal", counter),
                    ToolbarItem("topBarTrailing", Button(SystemImage("checkmark"),
                                                         [sel, presented, showLimitAlert] {
                                                           // Counted again at the tap, since the selection may
                                                           // have changed after the last redraw. The test must
                                                           // agree with withinLimit above, or the counter's
                                                           // colour and this button would contradict each
                                                           // other.
                                                           if (selectionItemCount(sel.get()) <
                                                               kItemLimit + 1) {
                                                             presented.set(false);
                                                           } else {
                                                             // The sheet stays open here; the alert's OK closes
                                                             // it with the large selection, its Cancel returns to
                                                             // the picker.
                                                             showLimitAlert.set(true);
                                                           }
                                                         })
                                                      .accessibilityLabel("Done")
                                                      .identifier("appPickerDone"))})
          .alert("Apple's 50-App Limit", showLimitInfo,
                 {Button(
                     "OK", [] {}, ButtonRole::cancel)},
                 std::string(
                     allowMode
                         ? "Apps inside selected categories each count toward Apple's 50-app limit."
                         : "Select up to 50 apps or categories. Each category counts as one item."))
          .alert("Over 50 App Limit", showLimitAlert,
                 {Button(
                      "Cancel", [] {}, ButtonRole::cancel),
                  Button("OK", [presented] { presented.set(false); })},
                 std::string("You have selected more than 50 apps and sites. This can lead to "
                             "issues due to Apple's "
                             "hard limit of 50.")));
}

}  // namespace murvi
