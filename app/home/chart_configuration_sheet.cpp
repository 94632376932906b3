/*
 * Builds the sheet as a list of two sections: a switch for showing the chart, and one radio-style
 * row per chart type. The caller owns both values and passes them in as bindings; a tap on a row
 * sets the type binding, and the checkmark in the toolbar only calls the caller's dismiss
 * callback. The rows take their order, icon, name and description from HabitChartTypes, so a type
 * added to its list gets a row here without further changes.
 */
#include "app/home/chart_configuration_sheet.h"

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Lays out one selectable row: a radio mark on the left, then the icon and name over the
// description. The row holds no selection of its own; it draws the `isSelected` it is given and
// reports a tap through `choose`.
View chartTypeRow(HabitChartType type, bool isSelected, const Color& theme,
                  std::function<void()> choose) {
  // The outer ring is drawn in both states at 22 points, and only the 12-point dot comes and goes,
  // so selecting a row does not shift its text.
  View mark =
      ZStack({Circle().stroke(isSelected ? theme : Color::gray().opacity(0.4), 2).frame(22, 22),
              isSelected ? Circle().fill(theme).frame(12, 12) : platform::ui::EmptyView()});
  View content = HStack({mark.padding(Edge::top, 2),
                         VStack({HStack({SystemImage(HabitChartTypes::symbol(type))
                                             .foreground(theme)
                                             .font(Font::system(16)),
                                         Text(HabitChartTypes::rawValue(type))
                                             .font(Font::system(16, Weight::medium))
                                             .foreground(Color::primary())},
                                        VerticalAlignment::center, 8),
                                 Text(HabitChartTypes::description(type))
                                     .font(Font::system(13))
                                     .foreground(Color::secondary())
                                     .multilineTextAlignment(TextAlignment::leading)
                                     .fixedSize(false, true)},
                                HorizontalAlignment::leading, 4),
                         Spacer()},
                        VerticalAlignment::top, 12)
                     .padding(Edge::vertical, 4);
  // The identifier is built from the raw value, so rewording a type's text changes this identifier
  // too.
  return Button(content, std::move(choose))
      .buttonStyle("plain")
      .listRowSeparator(Visibility::hidden)
      .identifier("chartType." + HabitChartTypes::rawValue(type));
}

}  // namespace

View ChartConfigurationSheet::body(Context& ctx) const {
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  std::vector<View> typeRows;
  // Read once before the loop, so that every row is compared with the same value.
  const HabitChartType current = chartType.get();
  for (auto type : HabitChartTypes::allCases()) {
    // The tap handler runs after body has returned, so it keeps its own copies of the binding and
    // the type.
    auto binding = chartType;
    typeRows.push_back(
        chartTypeRow(type, type == current, theme, [binding, type] { binding.set(type); }));
  }
  auto dismiss = onDismiss;
  return NavigationStack(List({Section({Toggle("Show Chart", showHabitTracker)
                                            .tint(theme)
                                            .listRowInsets(12, 16, 12, 16)
                                            .identifier("chartShowToggle")},
                                       std::string("Visibility")),
                               Section(typeRows, std::string("Chart Type"))})
                             .navigationTitle("Manage chart")
                             .navigationBarTitleDisplayMode("inline")
                             .toolbar({ToolbarItem("topBarTrailing",
                                                   Button(SystemImage("checkmark"),
                                                          [dismiss] {
                                                            // Calling an empty std::function throws, so a sheet
                                                            // built without a callback ignores the tap.
                                                            if (dismiss) dismiss();
                                                          })
                                                       .identifier("chartConfigurationDone"))}))
      .identifier("chartConfiguration");
}

}  // namespace murvi
