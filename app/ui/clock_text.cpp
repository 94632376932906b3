#include "app/ui/clock_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace murvi {

std::string sessionClockText(double seconds) {
  // Not-a-number and negative times read as zero; huge ones are held below overflow.
  std::int64_t whole = 0;
  if (seconds > 0)
    whole = seconds >= 9.0e15 ? std::int64_t(9.0e15) : std::int64_t(std::trunc(seconds));
  char text[40];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  return text;
}

}  // namespace murvi
