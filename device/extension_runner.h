#pragma once
// Runs a one-shot program of the device (an extension) with the device directory and collects
// the one JSON result it prints. A program that hangs is killed after a timeout, as the system
// ends an extension that takes too long.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"

namespace murvi::device {

struct ExtensionRun {
  int exitStatus = -1;  // -1: could not be started; 128+N: killed by signal N
  bool timedOut = false;
  std::string output;                                // standard output, capped
  std::optional<platform::foundation::Json> result;  // the last output line that is JSON
};

ExtensionRun runExtension(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments, double timeoutSeconds = 10);

}  // namespace murvi::device
