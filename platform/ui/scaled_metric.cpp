/*
 * Looks up a text style's point size in a fixed table, one row per style and one column per text
 * size, and scales lengths by it. ScaledMetric::value divides two lookups in the same row, so a
 * metric keeps its base value at the large size.
 */
#include "platform/ui/scaled_metric.h"

#include <array>
#include <cstddef>

namespace platform::ui {

namespace {

// Both the row length and the modulus in pointSize, which is what keeps the index inside a row.
constexpr std::size_t kSizes = 12;

// The phone's text sizes, from extra small to the fifth accessibility size; the fourth column
// (large) is the default that pointSize(TextStyle) gives.
constexpr std::array<double, kSizes> sizesOf(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle:
      return {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60};
    case TextStyle::title:
      return {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58};
    case TextStyle::title2:
      return {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56};
    case TextStyle::title3:
      return {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55};
    case TextStyle::headline:
    case TextStyle::body:
      return {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};
    case TextStyle::callout:
      return {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51};
    case TextStyle::subheadline:
      return {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49};
    case TextStyle::footnote:
      return {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44};
    case TextStyle::caption:
      return {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43};
    case TextStyle::caption2:
      return {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 40};
  }
  // Reached only when the style matches no case above; the numbers repeat the body row.
  return {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};
}

}  // namespace

// The enumerator's number is the column, so DynamicTypeSize has to run in the table's order. The
// remainder wraps a number past the end: 12 reads column 0.
double pointSize(TextStyle style, DynamicTypeSize size) {
  return sizesOf(style)[static_cast<std::size_t>(size) % kSizes];
}

// A base of 10 relative to body, at the size whose column holds 23, gives 10 * 23 / 17, about
// 13.5.
double ScaledMetric::value(DynamicTypeSize size) const {
  return baseValue * pointSize(relativeTo, size) / pointSize(relativeTo, DynamicTypeSize::large);
}

}  // namespace platform::ui
