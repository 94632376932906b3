/*
 * Builds the timer, pause, temporary-access and code-scanner sheets from two kinds of input. For a
 * profile being edited, the stored bytes are decoded by kind into starting values, and the
 * confirmed choice is encoded and written back through the strategyData binding. For a sheet
 * handed over by a strategy, the variant's type selects the view, and the callback carried in the
 * sheet receives the answer. A separate host wraps a ready-made view in a content-sized sheet and
 * translates its detents.
 */
#include "app/unlock/strategy_start_settings_view.h"

#include "app/ui/content_sized_sheet.h"
#include "app/unlock/labeled_code_scanner_view.h"
#include "app/unlock/pause_duration_view.h"
#include "app/unlock/soft_unblock_configuration_view.h"
#include "app/unlock/timer_duration_view.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using namespace platform::ui;
namespace foundation = platform::foundation;

// The first match wins, so the order of the tests is the rule: a strategy that reports both a
// timer and a pause mode gets the timer settings.
std::optional<StrategyStartSettingsKind> forStrategy(const BlockingStrategy* strategy) {
  if (!strategy) return std::nullopt;
  if (strategy->hasTimer()) return StrategyStartSettingsKind::timer;
  if (strategy->hasPauseMode()) return StrategyStartSettingsKind::pauseTimer;
  if (strategy->isTemporaryAccess()) return StrategyStartSettingsKind::temporaryAccess;
  return std::nullopt;
}

namespace {

template <class T>
std::optional<foundation::Data> encoded(const T& value) {
  // An encoding error becomes an empty optional here, so it does not escape from the button
  // handler that called this.
  try {
    return foundation::encodeToData(value);
  } catch (const foundation::EncodingError&) {
    return std::nullopt;
  }
}

}  // namespace

View StrategyStartSettingsView::body(Context&) const {
  // The name is placed inside sentences such as "Select how long you want this profile to last.",
  // which an empty name would leave with a gap.
  const std::string name = profileName.empty() ? "this profile" : profileName;
  auto stored = strategyData.get();
  // The callbacks below capture this copy of the binding, so they can write the draft without
  // referring to this view object.
  auto data = strategyData;
  switch (kind) {
    case StrategyStartSettingsKind::timer: {
      double minutes = 60;
      bool hide = false;
      // There are three starting points: no stored data gives 60 minutes, data that does not
      // decode gives 15, and a decoded record gives its own minutes and stop-button choice.
      if (stored) {
        auto timer = foundation::decodeFromData<StrategyTimerData>(*stored);
        minutes = timer ? static_cast<double>(timer->durationInMinutes) : 15;
        hide = timer ? timer->hideStopButton : false;
      }
      return TimerDurationView{
          .profileName = name,
          .actionTitle = "Save Settings",
          .onDurationSelected =
              [data](const StrategyTimerData& chosen) { data.set(encoded(chosen)); },
          .durationMinutes = minutes,
          .hideStopButton = hide,
          .minMinutes = 15,
          .maxMinutes = 1439,
          .smallIncrement = 5,
          .snapPoints = {15, 30, 45, 60, 90, 120, 180, 240, 360, 480, 720, 1440},
          .snapThreshold = 10}
          .view();
    }
    case StrategyStartSettingsKind::pauseTimer: {
      double minutes = 15;
      // Unlike the timer, absent and undecodable data end alike here: both keep the 15 minutes set
      // above.
      if (stored) {
        if (auto pause = foundation::decodeFromData<StrategyPauseTimerData>(*stored)) {
          minutes = static_cast<double>(pause->pauseDurationInMinutes);
        }
      }
      return PauseDurationView{
          .profileName = name,
          .title = "Pause Duration",
          .description = std::nullopt,
          .actionTitle = "Save Settings",
          .onDurationSelected =
              [data](std::int64_t chosen) {
                // The pause sheet reports a bare number of minutes, so it is wrapped in the record
                // that the branch above decodes the next time the settings open.
                data.set(encoded(StrategyPauseTimerData{.pauseDurationInMinutes = chosen}));
              },
          .durationMinutes = minutes,
          .minMinutes = 5,
          .maxMinutes = 60,
          .smallIncrement = 5,
          .snapPoints = {5, 10, 15, 20, 30, 45, 60},
          .snapThreshold = 3}
          .view();
    }
    // Passes the raw bytes on without decoding them, because fromStoredSettings applies the
    // defaults and ranges itself.
    case StrategyStartSettingsKind::temporaryAccess:
      return SoftUnblockConfigurationView::fromStoredSettings(
                 name, "Save Settings", stored,
                 [data](const SoftUnblockStrategyData& chosen) {
                   data.set(SoftUnblockStrategyData::encodedData(
                       chosen.accessDurationInMinutes, chosen.maximumUnblockCount,
                       chosen.allowanceResetIntervalInHours));
                 })
          .view();
  }
  // The cases above return, so this is reached only when kind matches none of them.
  return EmptyView();
}

View strategySheetView(const StrategySheet& sheet) {
  // The lambda is instantiated once per alternative of the variant, and `if constexpr` compiles
  // just the branch whose fields that sheet type has.
  return std::visit(
      [](const auto& s) -> View {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, CodeScannerSheet>) {
          return LabeledCodeScannerView{s.heading, s.subtitle, s.simulatedData, s.onScanResult}
              .view();
        } else if constexpr (std::is_same_v<S, TimerDurationSheet>) {
          // Limits, increments and snap points come from the strategy, whereas the editing sheet
          // above uses its own fixed ones.
          return TimerDurationView{.profileName = s.profileName,
                                   .actionTitle = s.actionTitle,
                                   .onDurationSelected = s.onDurationSelected,
                                   .durationMinutes = s.durationMinutes,
                                   .isSliding = s.isSliding,
                                   .hideStopButton = s.hideStopButton,
                                   .minMinutes = s.minMinutes,
                                   .maxMinutes = s.maxMinutes,
                                   .smallIncrement = s.smallIncrement,
                                   .largeIncrement = s.largeIncrement,
                                   .snapPoints = s.snapPoints,
                                   .snapThreshold = s.snapThreshold}
              .view();
        } else if constexpr (std::is_same_v<S, PauseDurationSheet>) {
          return PauseDurationView{.profileName = s.profileName,
                                   .title = s.title,
                                   .description = s.description,
                                   .actionTitle = s.actionTitle,
                                   .onDurationSelected = s.onDurationSelected,
                                   .durationMinutes = s.durationMinutes,
                                   .isSliding = s.isSliding,
                                   .minMinutes = s.minMinutes,
                                   .maxMinutes = s.maxMinutes,
                                   .smallIncrement = s.smallIncrement,
                                   .snapPoints = s.snapPoints,
                                   .snapThreshold = s.snapThreshold}
              .view();
        } else {
          // This last branch takes whatever alternative is left, so a new sheet type needs its own
          // branch before it unless it has these same fields. The view reports one record while
          // the sheet's callback takes three arguments, so the adapter unpacks it as minutes,
          // opens, reset hours.
          auto onStart = s.onStart;
          return SoftUnblockConfigurationView{
              .profileName = s.profileName,
              .actionTitle = s.actionTitle,
              .onStart =
                  [onStart](const SoftUnblockStrategyData& d) {
                    // The adapter itself is never empty, so the view's own check always passes; an
                    // empty callback from the strategy has to be caught here.
                    if (onStart)
                      onStart(d.accessDurationInMinutes, d.maximumUnblockCount,
                              d.allowanceResetIntervalInHours);
                  },
              .maximumUnblockCount = s.maximumUnblockCount,
              .accessDurationInMinutes = s.accessDurationInMinutes,
              .allowanceResetIntervalInHours = s.allowanceResetIntervalInHours,
              .lastAllowanceResetIntervalInHours = s.lastAllowanceResetIntervalInHours}
              .view();
        }
      },
      sheet);
}

View BlockingStrategyActionView::body(Context&) const {
  std::vector<Detent> detents;
  for (auto d : presentationDetents) {
    // Anything other than medium becomes large, so a further detent value would need its own case.
    detents.push_back(d == PresentationDetent::medium ? Detent::medium() : Detent::large());
  }
  std::vector<View> children;
  // Without a view the sheet is still built, around an empty stack.
  if (customView) children.push_back(*customView);
  return contentSizedSheet(VStack(children), detents);
}

}  // namespace murvi
