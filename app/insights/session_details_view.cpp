#include "app/insights/session_details_view.h"

#include "app/insights/duration_text.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::DateFormatter;

namespace {

View InfoRow(const std::string& label, const std::string& value) {
  return HStack({Text(label).foreground(Color::primary()), Spacer(),
                 Text(value).foreground(Color::secondary())},
                VerticalAlignment::center);
}

}  // namespace

std::string SessionDetailsView::dateText(platform::foundation::Date date) {
  DateFormatter formatter;
  formatter.dateStyle = DateFormatter::Style::shortStyle;
  formatter.timeStyle = DateFormatter::Style::mediumStyle;
  return formatter.string(date);
}

View SessionDetailsView::body(Context& ctx) const {
  auto dismiss = ctx.dismiss();
  const bool hasBreak = session->totalBreakDuration() > 0;
  const bool hasPause = session->pauseStartTime() && session->pauseEndTime();
  return NavigationStack(
      Form({sessionInfoSection(), timingSection(), hasBreak ? breakSection() : EmptyView(),
            hasPause ? pauseSection() : EmptyView()})
          .navigationTitle("Session Details")
          .toolbar(
              {ToolbarItem("topBarLeading", Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                                .accessibilityLabel("Close")
                                                .identifier("sessionDetailsClose"))}));
}

View SessionDetailsView::sessionInfoSection() const {
  const auto profile = session->blockedProfile();
  return Section(
      {InfoRow("Tag", session->tag()), InfoRow("Profile", profile ? profile->name() : ""),
       InfoRow("Force Started", session->forceStarted() ? "Yes" : "No")},
      std::string("Session Info"));
}

View SessionDetailsView::timingSection() const {
  const auto ended = session->endTime();
  return Section({InfoRow("Started", dateText(session->startTime())),
                  ended ? InfoRow("Ended", dateText(*ended))
                        : InfoRow("Ended", "In Progress").foreground(Color::secondary()),
                  InfoRow("Duration", formatDuration(session->duration()))},
                 std::string("Timing"));
}

View SessionDetailsView::breakSection() const {
  const auto started = session->breakStartTime(), ended = session->breakEndTime();
  const double seconds = session->totalBreakDuration();
  return Section(
      {started ? InfoRow("Started", dateText(*started)) : EmptyView(),
       ended ? InfoRow("Ended", dateText(*ended)) : EmptyView(),
       seconds > 0 ? InfoRow("Total Duration", std::to_string(wholeSeconds(seconds) / 60) + "m")
                   : EmptyView()},
      std::string("Break"));
}

View SessionDetailsView::pauseSection() const {
  const auto started = session->pauseStartTime(), ended = session->pauseEndTime();
  return Section({started ? InfoRow("Started", dateText(*started)) : EmptyView(),
                  ended ? InfoRow("Ended", dateText(*ended)) : EmptyView(),
                  started && ended
                      ? InfoRow("Duration", formatShortDuration(ended->timeIntervalSince(*started)))
                      : EmptyView()},
                 std::string("Pause"));
}

}  // namespace murvi
