/*
 * Ties each widget family to its raw name and its display size. Both name lookups walk the same
 * table, so a name written for a listed family reads back as that family.
 */
#include "platform/widgets/widget_family.h"

#include <array>
#include <utility>

namespace platform::widgets {

namespace {
// A new family needs a row here, the count raised, and a case in displaySize; without the row
// rawValue would call it "systemSmall".
constexpr std::array<std::pair<WidgetFamily, std::string_view>, 7> kNames{{
    {WidgetFamily::systemSmall, "systemSmall"},
    {WidgetFamily::systemMedium, "systemMedium"},
    {WidgetFamily::systemLarge, "systemLarge"},
    {WidgetFamily::systemExtraLarge, "systemExtraLarge"},
    {WidgetFamily::accessoryCircular, "accessoryCircular"},
    {WidgetFamily::accessoryRectangular, "accessoryRectangular"},
    {WidgetFamily::accessoryInline, "accessoryInline"},
}};
}  // namespace

std::string_view rawValue(WidgetFamily family) {
  for (const auto& [f, name] : kNames) {
    if (f == family) return name;
  }
  return "systemSmall";
}

std::optional<WidgetFamily> widgetFamilyFromRawValue(std::string_view raw) {
  for (const auto& [f, name] : kNames) {
    if (name == raw) return f;
  }
  // The match is exact, case included, so an unknown or empty name gives no family, whereas
  // rawValue falls back to a default.
  return std::nullopt;
}

ui::Size displaySize(WidgetFamily family) {
  // A 6.1-inch phone's sizes; the content margins are the view's own padding.
  switch (family) {
    case WidgetFamily::systemSmall:
      return {158, 158};
    case WidgetFamily::systemMedium:
      return {338, 158};
    case WidgetFamily::systemLarge:
      return {338, 354};
    case WidgetFamily::systemExtraLarge:
      return {715, 354};
    case WidgetFamily::accessoryCircular:
      return {76, 76};
    case WidgetFamily::accessoryRectangular:
      return {160, 72};
    case WidgetFamily::accessoryInline:
      return {234, 26};
  }
  return {158, 158};
}

}  // namespace platform::widgets
