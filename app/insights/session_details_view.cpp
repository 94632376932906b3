/*
 * Lays out one session as a form of label and value rows inside a navigation stack. The body picks
 * the sections; each section struct holds the same shared session pointer and reads its fields
 * when its view is built. Dates go through dateText, so all sections write them alike. The session
 * is only read here, and the one action is the close button, which calls the dismiss handler taken
 * from the context.
 */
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

// The form's sections. They stand straight in the form (no view of their own around them), so
// the form draws them as its own sections.
struct SessionInfoSection {
  BlockedProfileSession::Ptr session;
  View view() const;
};
struct TimingSection {
  BlockedProfileSession::Ptr session;
  View view() const;
};
struct BreakSection {
  BlockedProfileSession::Ptr session;
  View view() const;
};
struct PauseSection {
  BlockedProfileSession::Ptr session;
  View view() const;
};

}  // namespace

std::string SessionDetailsView::dateText(platform::foundation::Date date) {
  DateFormatter formatter;
  formatter.dateStyle = DateFormatter::Style::shortStyle;
  formatter.timeStyle = DateFormatter::Style::mediumStyle;
  return formatter.string(date);
}

View SessionDetailsView::body(Context& ctx) const {
  auto dismiss = ctx.dismiss();
  // The total decides, not the stored start: a session whose break total is 0 gets no Break
  // section, even when a break start is set.
  const bool hasBreak = session->totalBreakDuration() > 0;
  // Both ends must be stored, so a pause that has begun but has no end yet is left out.
  const bool hasPause = session->pauseStartTime() && session->pauseEndTime();
  // The order of the list is the order on screen; the optional sections follow the two that are
  // always there.
  std::vector<View> sections{SessionInfoSection{session}.view(), TimingSection{session}.view()};
  if (hasBreak) sections.push_back(BreakSection{session}.view());
  if (hasPause) sections.push_back(PauseSection{session}.view());
  return NavigationStack(
      Form(sections)
          .navigationTitle("Session Details")
          .toolbar(
              {ToolbarItem("topBarLeading", Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                                .accessibilityLabel("Close")
                                                .identifier("sessionDetailsClose"))}));
}

View SessionInfoSection::view() const {
  // A session may have no profile; the row then stays, with an empty value.
  const auto profile = session->blockedProfile();
  return Section(
      {InfoRow("Tag", session->tag()), InfoRow("Profile", profile ? profile->name() : ""),
       InfoRow("Force Started", session->forceStarted() ? "Yes" : "No")},
      std::string("Session Info"));
}

View TimingSection::view() const {
  // Without an end time the row reads "In Progress" instead of a date, while the duration row is
  // shown in either case.
  const auto ended = session->endTime();
  return Section({InfoRow("Started", SessionDetailsView::dateText(session->startTime())),
                  ended ? InfoRow("Ended", SessionDetailsView::dateText(*ended))
                        : InfoRow("Ended", "In Progress").foreground(Color::secondary()),
                  InfoRow("Duration", formatDuration(session->duration()))},
                 std::string("Timing"));
}

View BreakSection::view() const {
  // Each row checks its own value, so a break with a total but no stored end still lists what it
  // has.
  std::vector<View> rows;
  if (auto started = session->breakStartTime())
    rows.push_back(InfoRow("Started", SessionDetailsView::dateText(*started)));
  if (auto ended = session->breakEndTime())
    rows.push_back(InfoRow("Ended", SessionDetailsView::dateText(*ended)));
  // Whole minutes, with the remainder dropped: 150 seconds reads "2m".
  if (const double seconds = session->totalBreakDuration(); seconds > 0)
    rows.push_back(InfoRow("Total Duration", std::to_string(wholeSeconds(seconds) / 60) + "m"));
  return Section(std::move(rows), std::string("Break"));
}

View PauseSection::view() const {
  const auto started = session->pauseStartTime(), ended = session->pauseEndTime();
  std::vector<View> rows;
  if (started) rows.push_back(InfoRow("Started", SessionDetailsView::dateText(*started)));
  if (ended) rows.push_back(InfoRow("Ended", SessionDetailsView::dateText(*ended)));
  // The duration is the span between the two ends, so both must be present before either is
  // dereferenced.
  if (started && ended)
    rows.push_back(InfoRow("Duration", formatShortDuration(ended->timeIntervalSince(*started))));
  return Section(std::move(rows), std::string("Pause"));
}

}  // namespace murvi
