/*
 * Lets the user choose a number of opens, the minutes each lasts and an optional reset interval,
 * then hands the three to a callback as one record. Stored bytes first pass through
 * normalizedSettings, whose values become the fields of the view; body seeds its state from those
 * fields. The three group builders edit that state through bindings, converting where a control
 * needs another number type. Nothing leaves the sheet until the action button reads the current
 * state, reports it and dismisses.
 */
#include "app/unlock/soft_unblock_configuration_view.h"

#include <algorithm>
#include <cmath>

#include "app/ui/action_button.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using namespace platform::ui;
namespace foundation = platform::foundation;

namespace {

Font countFont() { return Font::system(40, Weight::bold, Design::rounded); }

// Needs no singular for one minute, because the slider starts at 5; its top value, 60, reads as "1
// hour".
std::string minutesText(std::int64_t minutes) {
  return minutes == 60 ? "1 hour" : std::to_string(minutes) + " minutes";
}

std::string hoursText(std::int64_t hours) {
  return hours == 1 ? "1 hour" : std::to_string(hours) + " hours";
}

// An absent interval means the opens never come back in this session, which is different from any
// number of hours. One hour has its own sentence to avoid "every 1 hours".
std::string resetExplanation(const std::optional<std::int64_t>& hours) {
  if (!hours) return "Your opens do not reset during this session.";
  if (*hours == 1) return "You get all your opens back every hour.";
  return "You get all your opens back every " + std::to_string(*hours) + " hours.";
}

View rangeLabels(const std::string& low, const std::string& high) {
  return HStack({Text(low).font(Font::caption2()).foreground(Color::secondary()), Spacer(),
                 Text(high).font(Font::caption2()).foreground(Color::secondary())});
}

// How many times blocked apps may open.
View allowedOpensGroup(Binding<std::int64_t> opens) {
  // The stepper works on int while the state holds 64-bit integers, so this binding converts both
  // ways. The stepper's range of 1 to 10 fits either type.
  Binding<int> opensBinding([opens] { return static_cast<int>(opens.get()); },
                            [opens](const int& v) { opens.set(v); });
  // Replaces the stepper's plain title with the large count, and picks "open" or "opens" from the
  // same value.
  View stepperLabel =
      HStack({Text(std::to_string(opens.get()))
                  .font(countFont())
                  .contentTransition(Transition::numericText())
                  .identifier("opensCount"),
              Text(opens.get() == 1 ? "open" : "opens").foreground(Color::secondary())},
             VerticalAlignment::firstTextBaseline);
  return VStack({Text("Allowed Opens").font(Font::headline()),
                 Text("Each time you open a blocked app or category, it uses one.")
                     .font(Font::caption())
                     .foreground(Color::secondary()),
                 Stepper("Allowed Opens", opensBinding, 1, 10, 1)
                     .withChildren({stepperLabel})
                     .sensoryFeedback(HapticFeedback::selection, Json(opens.get()))
                     .identifier("opensStepper")},
                HorizontalAlignment::leading, 12);
}

// How long each open lasts.
View openTimeGroup(Binding<std::int64_t> minutes, const Color& themeColor) {
  // The slider works on double while the state holds whole minutes. Truncating drops any fraction
  // the slider delivers, so 14.9 would be stored as 14; the multiples of 5 it steps through are
  // kept exactly.
  Binding<double> minutesSlider(
      [minutes] { return static_cast<double>(minutes.get()); },
      [minutes](const double& v) { minutes.set(static_cast<std::int64_t>(std::trunc(v))); });
  return VStack({Text("Open Time").font(Font::headline()),
                 Text(minutesText(minutes.get()))
                     .font(countFont())
                     .contentTransition(Transition::numericText())
                     .identifier("openTime"),
                 Slider(minutesSlider, 5, 60, 5)
                     .tint(themeColor)
                     .sensoryFeedback(HapticFeedback::selection, Json(minutes.get()))
                     .identifier("openTimeSlider"),
                 rangeLabels("5m", "1h")},
                HorizontalAlignment::leading, 12);
}

// Whether the opens come back, and after how many hours; switching it off remembers the hours.
View resetOpensGroup(Binding<std::optional<std::int64_t>> interval,
                     Binding<std::int64_t> lastInterval, const Color& themeColor) {
  // The switch has no state of its own: it is on exactly when an interval is present. Switching on
  // copies the remembered hours into the interval, and switching off clears the interval but
  // leaves the remembered hours alone. With 8 hours chosen, off and on again gives 8.
  Binding<bool> resetOn([interval] { return interval.get().has_value(); },
                        [interval, lastInterval](const bool& on) {
                          if (on)
                            interval.set(lastInterval.get());
                          else
                            interval.set(std::nullopt);
                        });
  std::vector<View> resetViews{
      HStack({Text("Reset Opens").font(Font::headline()), Spacer(),
              Toggle("Reset Opens", resetOn)
                  .labelsHidden()
                  .tint(themeColor)
                  .identifier("resetOpens")}),
      Text(resetExplanation(interval.get()))
          .font(Font::caption())
          .foreground(Color::secondary())
          .identifier("resetExplanation"),
  };
  // The hours, slider and range labels exist only while resetting is on, so the dereferences of
  // the interval in this block have a value.
  if (interval.get()) {
    Binding<double> hoursSlider(
        [interval, lastInterval] {
          // The slider may read this binding after the interval has been cleared; the remembered
          // hours then stand in for the missing value.
          return static_cast<double>(interval.get().value_or(lastInterval.get()));
        },
        [interval, lastInterval](const double& v) {
          auto hours = static_cast<std::int64_t>(std::trunc(v));
          // Both values must change together. If only the interval were set, switching the reset
          // off and on would bring back an older choice.
          interval.set(hours);
          lastInterval.set(hours);
        });
    // Also serves as the slider's accessibility value, so assistive technology announces "6 hours"
    // and not a bare number.
    std::string text = hoursText(*interval.get());
    resetViews.push_back(Text(text)
                             .font(countFont())
                             .contentTransition(Transition::numericText())
                             .identifier("resetInterval"));
    resetViews.push_back(Slider(hoursSlider, 1, 24, 1)
                             .tint(themeColor)
                             .sensoryFeedback(HapticFeedback::selection, Json(*interval.get()))
                             .accessibilityValue(text)
                             .identifier("resetIntervalSlider"));
    resetViews.push_back(rangeLabels("1h", "24h"));
  }
  return VStack(resetViews, HorizontalAlignment::leading, 12);
}

}  // namespace

// Brings stored settings into the ranges the controls can show. A record of 90 minutes, 0 opens
// and a 48-hour reset becomes 60 minutes, 1 open and no reset.
SoftUnblockStrategyData SoftUnblockConfigurationView::normalizedSettings(
    const std::optional<foundation::Data>& data) {
  std::optional<SoftUnblockStrategyData> stored;
  if (data) stored = foundation::decodeFromData<SoftUnblockStrategyData>(*data);
  // Covers both absent data and data that fails to decode, since either leaves the optional empty.
  // The order is minutes, opens, reset hours.
  if (!stored) return SoftUnblockStrategyData{15, 3, std::nullopt};
  SoftUnblockStrategyData normalized;
  normalized.accessDurationInMinutes =
      std::clamp<std::int64_t>(stored->accessDurationInMinutes, 5, 60);
  normalized.maximumUnblockCount = std::clamp<std::int64_t>(stored->maximumUnblockCount, 1, 10);
  auto hours = stored->allowanceResetIntervalInHours;
  // An interval outside the range is dropped, not clamped: 48 hours turns the reset off instead of
  // becoming 24. The fresh record has no interval until this line sets one.
  if (hours && *hours >= 1 && *hours <= 24) normalized.allowanceResetIntervalInHours = hours;
  return normalized;
}

// Normalises first, so the sheet opens with values its controls can represent. When no interval is
// stored, the remembered one starts at 6, which is what the switch brings up when first turned on.
SoftUnblockConfigurationView SoftUnblockConfigurationView::fromStoredSettings(
    std::string profileName, std::string actionTitle,
    const std::optional<foundation::Data>& strategyData,
    std::function<void(const SoftUnblockStrategyData&)> onStart) {
  auto settings = normalizedSettings(strategyData);
  return SoftUnblockConfigurationView{
      .profileName = std::move(profileName),
      .actionTitle = std::move(actionTitle),
      .onStart = std::move(onStart),
      .maximumUnblockCount = settings.maximumUnblockCount,
      .accessDurationInMinutes = settings.accessDurationInMinutes,
      .allowanceResetIntervalInHours = settings.allowanceResetIntervalInHours,
      .lastAllowanceResetIntervalInHours = settings.allowanceResetIntervalInHours.value_or(6),
  };
}

View SoftUnblockConfigurationView::body(Context& ctx) const {
  auto& themeManager = ctx.environment<ThemeManager>();
  auto dismiss = ctx.dismiss();
  Color themeColor = themeManager.themeColor();
  // The fields give the starting values; from here on the edits live in state, and the const view
  // itself does not change.
  auto opens = ctx.state<std::int64_t>("maximumUnblockCount", maximumUnblockCount);
  auto minutes = ctx.state<std::int64_t>("accessDurationInMinutes", accessDurationInMinutes);
  auto interval = ctx.state<std::optional<std::int64_t>>("allowanceResetIntervalInHours",
                                                         allowanceResetIntervalInHours);
  // Kept apart from the interval because the interval becomes empty when the reset is switched off
  // and could not remember the hours.
  auto lastInterval = ctx.state<std::int64_t>("lastAllowanceResetIntervalInHours",
                                              lastAllowanceResetIntervalInHours);

  View header = VStack({Text("Temporary Access").font(Font::title2()).fontWeight(Weight::bold),
                        Text("Choose how many times blocked apps can open, and for how long.")
                            .font(Font::callout())
                            .foreground(Color::secondary())},
                       HorizontalAlignment::leading, 8);
  View opensGroup = allowedOpensGroup(opens);
  View durationGroup = openTimeGroup(minutes, themeColor);
  View resetGroup = resetOpensGroup(interval, lastInterval, themeColor);

  View scroll = ScrollView(VStack({header, opensGroup, durationGroup, resetGroup},
                                  HorizontalAlignment::leading, 28)
                               .padding(Edge::horizontal, 24)
                               .padding(Edge::top, 24)
                               .padding(Edge::bottom, 16),
                           Axis::vertical, true)
                    .scrollIndicators(Visibility::visible);
  // Copied so that the button's handler owns the callback and does not reach back into this view
  // object.
  auto report = onStart;
  View action =
      ActionButton{.title = actionTitle,
                   .backgroundColor = themeColor,
                   .iconName = "checkmark.circle.fill",
                   .action =
                       [report, opens, minutes, interval, dismiss] {
                         // Read when the button is pressed, so the record holds the latest edits.
                         // The order matters: minutes come before opens, and both are 64-bit
                         // integers, so swapping them would still compile.
                         SoftUnblockStrategyData data{minutes.get(), opens.get(), interval.get()};
                         // The callback may be empty; the sheet then just closes. Reporting comes
                         // before dismissing, so the caller has the choice before the sheet is
                         // told to go.
                         if (report) report(data);
                         dismiss();
                       }}
          .view()
          .padding(Edge::horizontal, 24)
          .padding(Edge::top, 12)
          .padding(Edge::bottom, 16)
          .identifier("softUnblockAction");

  View cancel = Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                    .accessibilityLabel("Cancel")
                    .identifier("softUnblockCancel");
  // The action sits below the scroll view, not inside it, so it stays in place while the groups
  // scroll.
  return NavigationStack(VStack({scroll, action}, HorizontalAlignment::center, 0)
                             .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                             .toolbar({ToolbarItem("topBarLeading", cancel)}));
}

}  // namespace murvi
