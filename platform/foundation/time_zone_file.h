#pragma once
// One zone of the system's zone database as its file describes it: the listed changes of
// offset, then the TZ-variable rule that holds after the last of them (the list stops at a
// final year, 2037 in fat files). Not for finding or caching zones: time_zone.h does that.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/posix_time_zone.h"
#include "platform/foundation/time_zone_period.h"

namespace platform::foundation {

class TimeZoneFile {
 public:
  // nullopt for bytes that are not a zone file. A closing rule that cannot be read is logged as
  // an error naming `zone`; the last listed offset then stays in force after the list.
  static std::optional<TimeZoneFile> parse(std::string_view bytes, std::string_view zone);
  // A zone with no listed changes, decided at every date by `rule`: what a TZ variable that
  // holds a rule instead of a zone's name describes.
  static TimeZoneFile following(PosixTimeZone rule);

  TimeZonePeriod at(std::int64_t t) const;

 private:
  struct Type {
    int offset = 0;
    bool daylight = false;
  };
  std::vector<std::int64_t> transitions_;
  std::vector<std::uint8_t> typeAfter_;  // per transition: the index into `types_`
  std::vector<Type> types_;
  std::optional<PosixTimeZone> closing_;
};

}  // namespace platform::foundation
