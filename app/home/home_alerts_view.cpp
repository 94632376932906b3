/*
 * Draws the alerts in two stages: a row of cards, each reporting its alert when tapped, and a
 * detail sheet for a single alert. The two views do not know each other; the owner receives the
 * tapped alert and supplies the sheet with the alert, the action and, if the action cannot run,
 * the reason. Texts and icons come from the alert itself, so neither view looks at its kind.
 */
#include "app/home/home_alerts_view.h"

#include "app/ui/action_button.h"
#include "app/ui/content_sized_sheet_scroll_view.h"
#include "app/ui/section_title.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// A fixed square of 148 points, so all cards line up whatever their texts. The title may take two
// lines and shrink to 0.82 of its size before it is cut. The alert's message is not drawn; it
// serves as the accessibility hint.
View alertCard(const HomeAlert& alert) {
  return VStack({HStack({SystemImage(alert.iconName)
                             .font(Font::system(30, Weight::semibold))
                             .foreground(Color::white())
                             .frame(Frame{.minWidth = 38,
                                          .maxWidth = 38,
                                          .minHeight = 38,
                                          .maxHeight = 38,
                                          .alignment = Alignment::leading}),
                         Spacer(0)}),
                 Spacer(8),
                 VStack({Text(alert.title)
                             .font(Font::headline())
                             .bold()
                             .foreground(Color::white())
                             .lineLimit(2)
                             .minimumScaleFactor(0.82)},
                        HorizontalAlignment::leading, 4)},
                HorizontalAlignment::leading, 0)
      .padding(18)
      .frame(148, 148, Alignment::leading)
      .background(Color::red().opacity(0.8), RoundedRectangle(28, true))
      .accessibilityLabel(alert.title)
      .accessibilityHint(alert.message);
}

}  // namespace

View HomeAlertsView::body(Context&) const {
  if (alerts.empty()) return platform::ui::EmptyView();
  auto tapped = onAlertTapped;
  std::vector<View> cards;
  // Each handler keeps its own copy of the alert, since it runs after this loop has ended. The
  // card is identified by the alert's id, so two alerts with the same id in one list would share
  // an identity.
  for (const auto& alert : alerts)
    cards.push_back(Button(alertCard(alert),
                           [tapped, alert] {
                             if (tapped) tapped(alert);
                           })
                        .buttonStyle("plain")
                        .identifier("homeAlertCard." + alert.id())
                        .id(alert.id()));
  // The row's height equals the height of a card, so the two numbers have to change together.
  return VStack({SectionTitle{"Alerts", std::nullopt, nullptr, std::nullopt}.view(),
                 ScrollView(HStack(cards, VerticalAlignment::center, 12), Axis::horizontal, false)
                     .frame(std::nullopt, 148)},
                HorizontalAlignment::leading, 10)
      .identifier("homeAlerts");
}

// Copies the members into locals first, because the content closure and the button handlers can
// run after this view value is gone; capturing `this` would tie them to its lifetime.
View HomeAlertDetailView::body(Context& ctx) const {
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  auto dismiss = ctx.dismiss();
  auto alert = this->alert;
  auto reason = disabledReason;
  auto primary = onPrimaryAction;
  auto content = [alert, reason, primary, dismiss, theme] {
    std::vector<View> items{
        SystemImage(alert.iconName)
            .font(Font::system(50, Weight::semibold))
            .foreground(Color::red())
            .frame(104, 104),
        VStack({Text(alert.title)
                    .font(Font::title2())
                    .bold()
                    .foreground(Color::primary())
                    .multilineTextAlignment(TextAlignment::center),
                Text(alert.detailMessage)
                    .font(Font::body())
                    .foreground(Color::secondary())
                    .multilineTextAlignment(TextAlignment::center)
                    .fixedSize(false, true)},
               HorizontalAlignment::center, 10)
            .padding(Edge::horizontal, 8),
    };
    // The presence of a reason drives two things: this box with the explanation, and the disabled
    // state of the button below. A reason is therefore the only way to disable the action.
    if (reason)
      items.push_back(
          Text(*reason)
              .font(Font::footnote())
              .foreground(Color::secondary())
              .padding(12)
              .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
              .background(Color::secondarySystemBackground(), RoundedRectangle(12, true))
              .identifier("homeAlertDisabledReason"));
    items.push_back(ActionButton{.title = alert.primaryActionTitle,
                                 .backgroundColor = theme,
                                 .iconName = std::nullopt,
                                 .iconColor = std::nullopt,
                                 .isLoading = false,
                                 .isDisabled = reason.has_value(),
                                 .action =
                                     [primary, dismiss] {
                                       // The action runs before the sheet closes, and the sheet
                                       // closes even when no action was given.
                                       if (primary) primary();
                                       dismiss();
                                     }}
                        .view()
                        .identifier("homeAlertPrimary"));
    return VStack(items, HorizontalAlignment::center, 22).padding(24);
  };
  // The cancel button closes the sheet without running the action.
  return NavigationStack(
             ContentSizedSheetScrollView{content}
                 .view()
                 .navigationTitle("Details")
                 .navigationBarTitleDisplayMode("inline")
                 .toolbar({ToolbarItem("topBarLeading",
                                       Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                           .accessibilityLabel("Cancel")
                                           .identifier("homeAlertCancel"))}))
      .identifier("homeAlertDetail");
}

}  // namespace murvi
