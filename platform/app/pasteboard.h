#pragma once
// The general pasteboard: what a program copies for the user to paste elsewhere. The device
// keeps it in its system folder ("system/pasteboard.json"), so every program of the device
// sees the same one and the phone's page can show it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/date.h"

namespace platform::app {

class Pasteboard {
 public:
  static constexpr const char* kFileName = "pasteboard.json";

  static Pasteboard& general();

  // The copied text; nullopt when nothing has been copied.
  std::optional<std::string> string() const;
  bool hasStrings() const { return string().has_value(); }
  // Replaces what the pasteboard holds.
  void setString(const std::string& text);
  // Counts every change, so a reader can tell a new copy of the same text.
  std::int64_t changeCount() const;

  // What the system shows: the text, its change count, and when it was copied.
  struct Contents {
    std::optional<std::string> string;
    std::int64_t changeCount = 0;
    std::optional<foundation::Date> copiedAt;
    bool operator==(const Contents&) const = default;
  };
  static Contents contents();
};

}  // namespace platform::app
