#pragma once
// The few date texts that a program without ICU shows (weekday letters and names, a month and
// day, a time of day), written from data of its own. For the English locales listed in the .cpp
// each text equals what DateFormatter (ICU) writes for the same locale and zone with the
// pattern or style named beside it; every other locale gets the device's own US English texts.
// The main program formats with DateFormatter.

#include <string>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"

namespace platform::foundation {

class DateTexts {
 public:
  // The calendar's time zone places the date; its locale chooses the words and the clock.
  explicit DateTexts(Calendar calendar = Calendar::current());

  // Whether the texts are exact for the calendar's locale (see above).
  bool isExact() const;

  std::string narrowWeekday(Date date) const;  // "EEEEE" and "ccccc": "T"
  std::string weekdayName(Date date) const;    // "EEEE": "Thursday"
  std::string monthAndDay(Date date) const;    // "MMM d": "Sep 24"
  std::string shortTime(Date date) const;      // time style short: "4:30 PM", "16:30"

 private:
  Calendar calendar_;
  bool british_ = false;
  bool exact_ = false;
};

}  // namespace platform::foundation
