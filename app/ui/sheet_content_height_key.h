#pragma once
// The measured height of a sheet's content, carried from the measuring scroll view up to the
// sheet's presentation. Several reporters combine to the largest value. The presentation puts
// a reporter into the environment; measuring views below it call it.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/environment.h"

namespace murvi {

struct SheetContentHeightKey {
  static constexpr double defaultValue = 0;
  static double reduce(double value, double next) { return std::max(value, next); }

  // (identity of the reporting view, height in points); none when the view has left the sheet,
  // so that its last height no longer counts.
  using Reporter = std::function<void(const std::string& reporter, std::optional<double> height)>;
  static inline const platform::ui::EnvironmentKey<Reporter> reporter{"murvi.sheetContentHeight",
                                                                      nullptr};
};

}  // namespace murvi
