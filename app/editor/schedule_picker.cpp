/*
 * Turns a stored 24-hour schedule into 12-hour wheel choices and back, and draws the form that
 * edits them. The body loads the bound schedule into one Choices state, which the day chips and
 * time wheels change through bindings, so the next-start line, the footer and the Save button all
 * follow from the same value. Two flags say which wheels are open, and the row actions keep at
 * most one set open. Save and "Remove Schedule" both end in the apply lambda, which writes the
 * bound schedule before it closes the sheet; cancelling just closes it.
 */
#include "app/editor/schedule_picker.h"

#include <algorithm>
#include <cstdio>

#include "app/ui/theme_manager.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace murvi {

using namespace platform::ui;
using Choices = SchedulePicker::Choices;

// On a 12-hour clock 12 comes before 1, so it can't follow the plain "add 12 for PM" rule: 12 AM
// is hour 0 and 12 PM is hour 12, while 5 PM is 17 and 9 AM stays 9. The display hour must be 1 to
// 12, as the hour wheel offers; the result is then 0 to 23.
int SchedulePicker::hour24(int displayHour, bool pm) {
  if (displayHour == 12) return pm ? 12 : 0;
  return pm ? displayHour + 12 : displayHour;
}

int SchedulePicker::snappedMinute(int minute) {
  int r = minute % 5;
  if (r == 0) return minute;
  int lower = minute - r;
  // The cap keeps the result inside the hour, since 60 is no valid minute and nothing here carries
  // into the hour. For 58, lower is 55 and upper is min(60, 55) = 55, so the test 3 < 0 fails and
  // 55 is returned.
  int upper = std::min(minute + (5 - r), 55);
  return (minute - lower) < (upper - minute) ? lower : upper;
}

std::string SchedulePicker::timeText(int displayHour, int minute, bool pm) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d:%02d %s", displayHour, minute, pm ? "PM" : "AM");
  return buffer;
}

SchedulePicker::Choices SchedulePicker::loadFromSchedule(const BlockedProfileSchedule& s) {
  Choices c;
  c.selectedDays = s.days;
  // Hours 0 and 12 both leave remainder 0 and must show as 12; the others show their remainder, so
  // 15 becomes 3 with PM set. hour24 undoes this exactly: 0 loads as 12 AM and goes back to 0.
  c.startDisplayHour = s.startHour % 12 == 0 ? 12 : s.startHour % 12;
  c.startIsPM = s.startHour > 11;
  // The wheels list only multiples of five, so a minute off that grid would match no option. A
  // stored 9:58 loads as 9:55, and Save then stores 9:55 even if the user touched nothing.
  c.startMinute = snappedMinute(s.startMinute);
  c.endDisplayHour = s.endHour % 12 == 0 ? 12 : s.endHour % 12;
  c.endIsPM = s.endHour > 11;
  c.endMinute = snappedMinute(s.endMinute);
  return c;
}

int Choices::startMinuteOfDay() const {
  return hour24(startDisplayHour, startIsPM) * 60 + startMinute;
}
int Choices::endMinuteOfDay() const { return hour24(endDisplayHour, endIsPM) * 60 + endMinute; }

int Choices::durationMinutes() const {
  int start = startMinuteOfDay(), end = endMinuteOfDay();
  // An end at or before the start is taken as the next day's. 10 PM to 6 AM is 360 - 1320 + 1440 =
  // 480 minutes, and equal times give 1440, a full day rather than zero.
  return start < end ? end - start : end - start + 1440;
}

// An empty day list fails whatever the times. With a day chosen, 9:00 to 9:55 fails at 55 minutes,
// 9:00 to 10:00 just passes at 60, and 9:00 to 9:00 passes because it counts as a full day.
bool Choices::isValidSchedule() const {
  return !selectedDays.empty() && durationMinutes() >= minimumDurationMinutes;
}

// Built from the choices alone and not from the bound schedule, so the next-start line can follow
// edits that are not saved yet.
BlockedProfileSchedule Choices::previewSchedule() const {
  BlockedProfileSchedule s;
  s.days = selectedDays;
  s.startHour = hour24(startDisplayHour, startIsPM);
  s.startMinute = startMinute;
  s.endHour = hour24(endDisplayHour, endIsPM);
  s.endMinute = endMinute;
  s.updatedAt = platform::foundation::Clock::now();
  return s;
}

// Doesn't check isValidSchedule: Save is disabled while the choices are invalid, and "Remove
// Schedule" relies on being able to write an empty day list.
void Choices::applyTo(BlockedProfileSchedule& s) const {
  s.days = selectedDays;
  // toggleDay appends in tap order, so without the sort the same set of days could be stored in
  // different orders. Friday tapped before Monday is still stored as Monday, Friday.
  std::sort(s.days.begin(), s.days.end(),
            [](Weekday a, Weekday b) { return static_cast<int>(a) < static_cast<int>(b); });
  s.startHour = hour24(startDisplayHour, startIsPM);
  s.startMinute = startMinute;
  s.endHour = hour24(endDisplayHour, endIsPM);
  s.endMinute = endMinute;
}

void Choices::toggleDay(Weekday day) {
  if (std::find(selectedDays.begin(), selectedDays.end(), day) != selectedDays.end()) {
    // Removes every entry equal to the day, so a day listed twice in a loaded schedule is cleared
    // by one tap.
    std::erase(selectedDays, day);
  } else {
    selectedDays.push_back(day);
  }
}

namespace {

// Indexed by the Weekday value less one, so the order must follow that enum, in which Sunday is 1.
// These full names label the chips for accessibility, as the chips themselves show only the short
// ones.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// Each wheel is bound to one member of the shared Choices. Reading picks out the member; writing
// takes a copy of the whole value, changes that member and returns it to be stored, so the other
// choices are kept and the wheels need no state of their own.
View timeWheels(Binding<Choices> choices, bool start) {
  auto field = [choices, start](auto member) {
    return choices.map<int>([member](const Choices& c) { return c.*member; },
                            [member](Choices c, const int& v) {
                              c.*member = v;
                              return c;
                            });
  };
  Binding<int> hour = field(start ? &Choices::startDisplayHour : &Choices::endDisplayHour);
  Binding<int> minute = field(start ? &Choices::startMinute : &Choices::endMinute);
  bool Choices::*pmMember = start ? &Choices::startIsPM : &Choices::endIsPM;
  // Mapped separately because the field helper yields only int bindings and this member is a bool.
  Binding<bool> pm = choices.map<bool>([pmMember](const Choices& c) { return c.*pmMember; },
                                       [pmMember](Choices c, const bool& v) {
                                         c.*pmMember = v;
                                         return c;
                                       });
  std::vector<PickerOption<int>> hours, minutes;
  char buffer[8];
  for (int h = 1; h <= 12; ++h) {
    std::snprintf(buffer, sizeof buffer, "%02d", h);
    hours.push_back({h, buffer});
  }
  // The options must cover every value snappedMinute can return, which is 0 to 55 in fives. A
  // change of step has to be made in both places.
  for (int m = 0; m <= 55; m += 5) {
    std::snprintf(buffer, sizeof buffer, "%02d", m);
    minutes.push_back({m, buffer});
  }
  std::string prefix = start ? "startWheel." : "endWheel.";
  return HStack({Picker<int>("Hour", hour, hours)
                     .pickerStyle("wheel")
                     .labelsHidden()
                     .identifier(prefix + "hour"),
                 Text(":").font(Font::headline()).foreground(Color::secondary()),
                 Picker<int>("Minute", minute, minutes)
                     .pickerStyle("wheel")
                     .labelsHidden()
                     .identifier(prefix + "minute"),
                 Picker<bool>("AM/PM", pm, {{false, "AM"}, {true, "PM"}})
                     .pickerStyle("wheel")
                     .labelsHidden()
                     .identifier(prefix + "ampm")})
      .font(Font::title3());
}

// The explanation on top, with when the chosen schedule next starts.
View explanation(Context& ctx, const Choices& c) {
  std::vector<View> header{HStack(
      {SystemImage("calendar.badge.clock").font(Font::largeTitle()).foreground(Color::secondary()),
       Text("Choose when this profile starts and ends. To end early, use the strategy you "
            "set up earlier. The schedule must be at least 1 hour long.")
           .font(Font::subheadline())
           .foreground(Color::primary())
           .fixedSize(false, true)
           .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})},
      VerticalAlignment::center, 12)};
  // When there is no next start to tell, the line is left out and only the instructions remain.
  if (auto next = c.previewSchedule().nextStartText(
          ctx.now(), platform::foundation::Calendar::current(), true)) {
    header.push_back(HStack({SystemImage("info.circle"), Text(*next).identifier("nextStart")},
                            VerticalAlignment::center, 6)
                         .font(Font::subheadline())
                         .foreground(Color::secondary()));
  }
  return VStack(std::move(header), HorizontalAlignment::leading, 10);
}

// One round chip per weekday; clearing the last day closes the time wheels.
View dayChips(Binding<Choices> choices, Binding<bool> showStartPicker, Binding<bool> showEndPicker,
              const Color& theme) {
  const Choices c = choices.get();
  std::vector<View> chips;
  for (auto day : kAllWeekdays) {
    bool on = std::find(c.selectedDays.begin(), c.selectedDays.end(), day) != c.selectedDays.end();
    auto index = static_cast<int>(day) - 1;
    chips.push_back(
        Button(Text(std::string(shortName(day)))
                   .font(Font::subheadline())
                   .fontWeight(Weight::semibold)
                   .foreground(on ? Color::white() : Color::primary())
                   .frame(38, 38)
                   .background(on ? ShapeStyle(theme) : ShapeStyle(Color::clear()), Circle())
                   .overlay(
                       Circle().stroke(on ? ShapeStyle(theme) : ShapeStyle(Color::secondary()), 1)),
               [choices, showStartPicker, showEndPicker, day] {
                 // Reads the state again at the time of the tap; the copy taken above serves only
                 // to draw the chips and may be out of date by then.
                 auto next = choices.get();
                 next.toggleDay(day);
                 choices.set(next);
                 // The time rows are disabled while no day is chosen, so wheels left open here
                 // could no longer be closed by tapping their row.
                 if (next.selectedDays.empty()) {
                   showStartPicker.set(false);
                   showEndPicker.set(false);
                 }
               })
            .buttonStyle("plain")
            .accessibilityLabel(kDayNames[index])
            .accessibilityAddTraits(on ? "isSelected" : "")
            .identifier("day." + std::string(shortName(day))));
  }
  return HStack(std::move(chips), VerticalAlignment::center, 6);
}

// A start or end time row; opening its wheels closes the other's.
View timeRow(const std::string& label, const std::string& text, Binding<bool> open,
             Binding<bool> other, const std::string& id, bool noDays) {
  return Button(HStack({Text(label), Spacer(),
                        Text(text).foreground(Color::secondary()).identifier(id + ".time")})
                    .contentShape(Rectangle()),
                [open, other] {
                  bool now = !open.get();
                  open.set(now);
                  // Only opening touches the other flag. With the start wheels open, a tap on the
                  // end row sets the end flag and clears the start flag; a second tap clears the
                  // end flag and leaves both closed.
                  if (now) other.set(false);
                })
      .disabled(noDays)
      .animation(Animation::easeInOut(), Json(open.get()))
      .identifier(id);
}

// Why Save is refused, under the end time.
View endFooter(const Choices& c) {
  // A schedule can be invalid for want of a day or for its length, so the days are tested next and
  // the message about length appears only when a day is chosen.
  if (c.isValidSchedule()) return EmptyView();
  return c.selectedDays.empty() ? Text("")
                                : Text("Schedule must be at least 1 hour long.")
                                      .font(Font::caption())
                                      .foreground(Color::orange())
                                      .identifier("scheduleTooShort");
}

// "Remove Schedule", with the pointer to Shortcuts under it.
View removeScheduleSection(Binding<Choices> choices, std::function<void(const Choices&)> apply,
                           const Color& theme) {
  return Section(
      {Button(Text("Remove Schedule").foreground(Color::red()).frame(Frame{.maxWidth = infinity}),
              [choices, apply] {
                // A removed schedule is stored as one without days, its times put back to 9 AM to
                // 5 PM. The end is set explicitly because a new Choices would end at 10 AM. This
                // goes straight to apply, so it works even while Save is disabled.
                Choices reset;
                reset.selectedDays = {};
                reset.startDisplayHour = 9;
                reset.startMinute = 0;
                reset.startIsPM = false;
                reset.endDisplayHour = 5;
                reset.endMinute = 0;
                reset.endIsPM = true;
                choices.set(reset);
                apply(reset);
              })
           .identifier("removeSchedule")},
      EmptyView(),
      Text({TextRun::plain("If you're looking for more granularity, you can use Shortcuts. "),
            TextRun::linked("Here is a quick video",
                            "https://murvi.example/videos/schedule-with-shortcuts", theme)})
          .font(Font::caption())
          .foreground(Color::secondary())
          .multilineTextAlignment(TextAlignment::center)
          .frame(Frame{.maxWidth = infinity}));
}

}  // namespace

View SchedulePicker::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // The sheet's working copy, already snapped to the wheels' grid. Wheels and chips change this
  // state and leave the bound schedule alone until apply runs.
  auto choices = ctx.state<Choices>("choices", loadFromSchedule(schedule.get()));
  auto showStartPicker = ctx.state<bool>("showStartPicker", false);
  auto showEndPicker = ctx.state<bool>("showEndPicker", false);
  // The bindings are copied so that the button actions, which run after this call has returned,
  // hold their own and don't depend on this object.
  auto bound = schedule;
  auto presented = isPresented;
  const Choices c = choices.get();
  const bool noDays = c.selectedDays.empty();

  // Reads the whole bound schedule, changes the days and times and sets it back, so whatever else
  // it holds survives. The write comes before the sheet is dismissed.
  auto apply = [bound, presented](const Choices& chosen) {
    auto s = bound.get();
    chosen.applyTo(s);
    bound.set(s);
    presented.set(false);
  };

  std::vector<View> startRows{timeRow("When to start",
                                      timeText(c.startDisplayHour, c.startMinute, c.startIsPM),
                                      showStartPicker, showEndPicker, "startTime", noDays)};
  // The wheels are a second row of the section, present only while their flag is set.
  if (showStartPicker.get()) startRows.push_back(timeWheels(choices, true));
  std::vector<View> endRows{timeRow("When to end",
                                    timeText(c.endDisplayHour, c.endMinute, c.endIsPM),
                                    showEndPicker, showStartPicker, "endTime", noDays)};
  if (showEndPicker.get()) endRows.push_back(timeWheels(choices, false));

  std::vector<View> sections{
      Section({explanation(ctx, c)}),
      // Seven days fit one row of the card at the phone's width.
      Section({dayChips(choices, showStartPicker, showEndPicker, theme)
                   .frame(Frame{.maxWidth = infinity})},
              Text("Days"),
              noDays ? std::optional<View>()
                     : std::optional<View>(Text("Schedules take 15 minutes to update")
                                               .font(Font::caption())
                                               .foreground(Color::secondary()))),
      Section(std::move(startRows), std::string("Start Time")),
      Section(std::move(endRows), Text("End Time"), endFooter(c)),
      removeScheduleSection(choices, apply, theme),
  };

  // Cancel changes nothing but the presented flag, so the working copy is dropped. Save is enabled
  // from the choices as drawn but applies those current at the tap.
  return NavigationStack(
      Form(std::move(sections))
          .navigationTitle("Schedule")
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem("topBarLeading",
                                Button(SystemImage("xmark"), [presented] { presented.set(false); })
                                    .accessibilityLabel("Cancel")
                                    .identifier("scheduleCancel")),
                    ToolbarItem("topBarTrailing", Button(SystemImage("checkmark"),
                                                         [choices, apply] { apply(choices.get()); })
                                                      .disabled(!c.isValidSchedule())
                                                      .accessibilityLabel("Save")
                                                      .identifier("scheduleSave"))}));
}

}  // namespace murvi
