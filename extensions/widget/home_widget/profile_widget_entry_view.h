#pragma once
// Draws one entry of the home-screen profile widget in the family the system asks for: small
// and medium show the profile's header, its focus time, the week's bars or the month's grid
// and a status line; the lock screen's families a compact status. A tap anywhere opens the
// entry's launch URL. Keeps no state.

#include <optional>
#include <string>

#include "extensions/widget/home_widget/profile_widget_entry.h"
#include "platform/ui/ui.h"
#include "platform/widgets/widget_family.h"

namespace murvi {

struct ProfileWidgetEntryView {
  ProfileWidgetEntry entry;
  std::optional<platform::widgets::WidgetFamily> previewFamily;

  // Derived from the entry.
  static double periodFocusSeconds(const ProfileWidgetEntry& entry);
  static std::string statusSymbolName(const ProfileWidgetEntry& entry);
  static std::string modeText(const ProfileWidgetEntry& entry);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  platform::ui::View content(platform::widgets::WidgetFamily family,
                             platform::ui::Size space) const;
  platform::ui::View smallLayout(platform::ui::Size space) const;
  platform::ui::View mediumLayout(platform::ui::Size space) const;
  platform::ui::View rectangularLayout() const;
  platform::ui::View inlineLayout() const;
  platform::ui::View headerRow(bool compact) const;
  platform::ui::View focusSummary(bool showsCaption, double valueSize) const;
  platform::ui::View statusRow(bool compact) const;
  platform::ui::View activityChart(bool medium) const;
};

// The lock screen's circular family: a ring to the end of the session or of the break or
// pause, or a badge with a symbol and a live or static time.
struct CircularAccessoryView {
  ProfileWidgetEntry entry;

  // Whole hours from ten hours on, else the widget's duration text.
  static std::string compactDurationText(double seconds);
  // What the circle shows: the table row (1-7) that applies.
  static int contentRow(const ProfileWidgetEntry& entry);
  static std::string accessibilityText(const ProfileWidgetEntry& entry);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  platform::ui::View timerValue(const SessionTimer& timer) const;
  platform::ui::View badgeStack(const std::string& symbol,
                                std::optional<platform::ui::View> value) const;
  platform::ui::View circularBadge(const std::string& symbol,
                                   std::optional<platform::ui::View> value) const;
  platform::ui::View ring(platform::foundation::Date start, platform::foundation::Date end,
                          bool countsDown, platform::ui::View label) const;
};

}  // namespace murvi
