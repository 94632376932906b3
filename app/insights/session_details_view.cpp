#include "app/insights/session_details_view.h"

#include "app/ui/duration_text.h"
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
  std::vector<View> sections{sessionInfoSection(), timingSection()};
  if (hasBreak) sections.push_back(breakSection());
  if (hasPause) sections.push_back(pauseSection());
  return NavigationStack(
      Form(sections)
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
  std::vector<View> rows;
  if (auto started = session->breakStartTime())
    rows.push_back(InfoRow("Started", dateText(*started)));
  if (auto ended = session->breakEndTime()) rows.push_back(InfoRow("Ended", dateText(*ended)));
  if (const double seconds = session->totalBreakDuration(); seconds > 0)
    rows.push_back(InfoRow("Total Duration", std::to_string(wholeSeconds(seconds) / 60) + "m"));
  return Section(std::move(rows), std::string("Break"));
}

View SessionDetailsView::pauseSection() const {
  const auto started = session->pauseStartTime(), ended = session->pauseEndTime();
  std::vector<View> rows;
  if (started) rows.push_back(InfoRow("Started", dateText(*started)));
  if (ended) rows.push_back(InfoRow("Ended", dateText(*ended)));
  if (started && ended)
    rows.push_back(InfoRow("Duration", formatShortDuration(ended->timeIntervalSince(*started))));
  return Section(std::move(rows), std::string("Pause"));
}

}  // namespace murvi
