/*
 * Answers questions about an icon option from one constant table, so that an option's raw value,
 * title, preview image and icon name sit together in one row. Lookups by option index the table
 * directly, while the lookup by raw value scans it. The list of options and the two collections of
 * alternate icons are derived from the same rows.
 */
#include "app/settings/app_icon_option.h"

#include <array>

namespace murvi {

namespace {

struct Row {
  AppIconOption option;
  const char* raw;
  const char* title;
  const char* preview;
  const char* icon;  // nullptr: the primary icon
};

// Rows must stand in the order of the enum's values, because row() uses the value as an index: cat
// is 2 and finds the third row. A new option needs its row at the matching place and a larger
// array size.
constexpr std::array<Row, 5> kRows = {{
    {AppIconOption::defaultIcon, "defaultIcon", "Default", "AppIconDefaultPreview", nullptr},
    {AppIconOption::blue, "blue", "Blue", "AppIconBluePreview", "murvi-icon-blue"},
    {AppIconOption::cat, "cat", "Cat", "AppIconCatPreview", "murvi-icon-cat"},
    {AppIconOption::pop, "pop", "Pop", "AppIconPopPreview", "murvi-icon-pop"},
    {AppIconOption::original, "original", "Original", "AppIconOriginalPreview",
     "murvi-icon-original"},
}};

const Row& row(AppIconOption option) { return kRows[static_cast<std::size_t>(option)]; }

}  // namespace

const std::vector<AppIconOption>& allAppIconOptions() {
  static const std::vector<AppIconOption> all = [] {
    std::vector<AppIconOption> v;
    for (const auto& r : kRows) v.push_back(r.option);
    return v;
  }();
  return all;
}

std::string rawValue(AppIconOption option) { return row(option).raw; }

// The match is exact, including case: "blue" finds its option, "Blue" finds none.
std::optional<AppIconOption> appIconOption(const std::string& raw) {
  for (const auto& r : kRows) {
    if (raw == r.raw) return r.option;
  }
  return std::nullopt;
}

std::string title(AppIconOption option) { return row(option).title; }

std::string previewImageName(AppIconOption option) { return row(option).preview; }

std::optional<std::string> iconName(AppIconOption option) {
  if (!row(option).icon) return std::nullopt;
  return std::string(row(option).icon);
}

std::vector<std::string> declaredAlternateIconNames() {
  std::vector<std::string> names;
  for (const auto& r : kRows) {
    if (r.icon) names.emplace_back(r.icon);
  }
  return names;
}

// Options with a null icon are skipped, since they have no name to serve as key.
std::map<std::string, std::string> declaredAlternateIconImages() {
  std::map<std::string, std::string> images;
  for (const auto& r : kRows) {
    if (r.icon) images.emplace(r.icon, r.preview);
  }
  return images;
}

}  // namespace murvi
