#pragma once
// The sheet in which the user sets a profile's weekly schedule: the days on which blocking
// starts by itself and a daily window on 12-hour wheels in five-minute steps. It works on its
// own copy and writes the bound schedule only on Save or "Remove Schedule". A schedule needs a
// day and at least an hour; an end not after the start runs past midnight.

#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SchedulePicker {
  static constexpr int minimumDurationMinutes = 60;

  platform::ui::Binding<BlockedProfileSchedule> schedule;
  platform::ui::Binding<bool> isPresented;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // The choices on screen, in 12-hour form.
  struct Choices {
    int startDisplayHour = 9;
    int startMinute = 0;
    bool startIsPM = false;
    int endDisplayHour = 10;
    int endMinute = 0;
    bool endIsPM = false;
    std::vector<Weekday> selectedDays;
    bool operator==(const Choices&) const = default;

    int startMinuteOfDay() const;
    int endMinuteOfDay() const;
    int durationMinutes() const;
    bool isValidSchedule() const;
    // Days in tap order, 24-hour times, updated now.
    BlockedProfileSchedule previewSchedule() const;
    // Days sorted Sunday first and 24-hour times, written over `schedule` (its update time kept).
    void applyTo(BlockedProfileSchedule& schedule) const;
    void toggleDay(Weekday day);
  };

  static Choices loadFromSchedule(const BlockedProfileSchedule& schedule);
  static int hour24(int displayHour, bool pm);
  // The minute on the five-minute grid: 1 and 2 go down, 3 and 4 up, never past 55.
  static int snappedMinute(int minute);
  // "9:05 AM".
  static std::string timeText(int displayHour, int minute, bool pm);
};

}  // namespace murvi
