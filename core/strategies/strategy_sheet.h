#pragma once
// The sheets a strategy hands its caller to present: the camera code scanner and the three
// start-settings sheets. A strategy describes the sheet (its inputs and the callback that carries
// on with the start or stop); the app's unlock screens turn the description into the view, and
// call the callback on the main run loop with what the user chose. Core therefore never depends
// on the screens, and a test can read a sheet's inputs and answer it directly.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/model/strategy_timer_data.h"

namespace murvi {

// What the camera scanner reports: the decoded text, or why nothing was read.
struct CodeScanResult {
  std::string string;
  bool operator==(const CodeScanResult&) const = default;
};
struct CodeScanError {
  enum class Kind { initError, badInput, badOutput, permissionDenied };
  Kind kind = Kind::badInput;
  std::string localizedDescription;
  bool operator==(const CodeScanError&) const = default;
};
using CodeScanOutcome = std::variant<CodeScanResult, CodeScanError>;

// The camera sheet for QR codes and barcodes (shown as `LabeledCodeScannerView`).
struct CodeScannerSheet {
  std::string heading;
  std::string subtitle;
  std::optional<std::string> simulatedData;
  std::function<void(const CodeScanOutcome&)> onScanResult;
};

// The timer-length sheet (shown as `TimerDurationView`); all lengths in minutes.
struct TimerDurationSheet {
  std::string profileName;
  std::string actionTitle;
  std::function<void(const StrategyTimerData&)> onDurationSelected;
  double durationMinutes = 60;
  bool isSliding = false;
  bool hideStopButton = false;
  double minMinutes = 15;
  double maxMinutes = 1439;
  double smallIncrement = 5;
  double largeIncrement = 15;
  std::vector<double> snapPoints;
  double snapThreshold = 10;
};

// The pause-length sheet (shown as `PauseDurationView`); all lengths in minutes.
struct PauseDurationSheet {
  std::string profileName;
  std::string title;
  std::optional<std::string> description;
  std::string actionTitle;
  std::function<void(std::int64_t minutes)> onDurationSelected;
  double durationMinutes = 15;
  bool isSliding = false;
  double minMinutes = 5;
  double maxMinutes = 60;
  double smallIncrement = 5;
  std::vector<double> snapPoints;
  double snapThreshold = 3;
};

// The temporary-access settings sheet (shown as `SoftUnblockConfigurationView`).
struct SoftUnblockConfigurationSheet {
  using OnStart =
      std::function<void(std::int64_t accessDurationInMinutes, std::int64_t maximumUnblockCount,
                         std::optional<std::int64_t> allowanceResetIntervalInHours)>;
  std::string profileName;
  std::string actionTitle;
  OnStart onStart;
  std::int64_t maximumUnblockCount = 3;
  std::int64_t accessDurationInMinutes = 15;
  std::optional<std::int64_t> allowanceResetIntervalInHours;
  // The window the sheet offers again when the user turns the reset back on.
  std::int64_t lastAllowanceResetIntervalInHours = 6;
};

using StrategySheet = std::variant<CodeScannerSheet, TimerDurationSheet, PauseDurationSheet,
                                   SoftUnblockConfigurationSheet>;

}  // namespace murvi
