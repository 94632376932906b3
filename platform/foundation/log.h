#pragma once
// The unified log: each program writes lines tagged with its subsystem and category to
// system/log.jsonl in the device directory, where the host and tests read them back.
// One JSON object per line: {"time", "subsystem", "category", "level", "message"}.

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/date.h"

namespace platform::foundation {

struct LogEntry {
  Date time;  // the device clock's time of the call
  std::string subsystem;
  std::string category;
  std::string level;  // "info" or "error"
  std::string message;
  bool operator==(const LogEntry&) const = default;
};

class Logger {
 public:
  Logger(std::string subsystem, std::string category)
      : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

  void info(std::string_view message) const { write("info", message); }
  void error(std::string_view message) const { write("error", message); }

  const std::string& subsystem() const { return subsystem_; }
  const std::string& category() const { return category_; }

 private:
  void write(std::string_view level, std::string_view message) const;
  std::string subsystem_;
  std::string category_;
};

// Every entry of the current device's log, oldest first. Lines that do not read as an entry
// (a torn tail after a crash) are skipped.
std::vector<LogEntry> readLog();

}  // namespace platform::foundation
