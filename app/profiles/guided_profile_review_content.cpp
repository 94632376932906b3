/*
 * Turns the current values of a profile draft into label and value pairs and lays them out as rows
 * with dividers between them. body() collects the pairs, taking most values from the static
 * summary functions, which read the draft and return text. Where nothing is chosen, a summary
 * gives a fixed phrase such as "No domains selected" or "Default", so the row still says
 * something.
 */
#include "app/profiles/guided_profile_review_content.h"

#include <vector>

#include "app/editor/blocked_profile_draft.h"
#include "app/editor/profile_form_texts.h"

namespace murvi {

namespace ui = platform::ui;

namespace {

// Shared by the label column and the inset of the dividers, so both must change together.
constexpr double kLabelWidth = 118;

// The first item goes in before the loop, so a separator precedes only the later ones: "Live
// Activity" and "Reminder" give "Live Activity, Reminder". The early return also keeps front()
// from being called on an empty vector.
std::string joined(const std::vector<std::string>& items, const std::string& empty) {
  if (items.empty()) return empty;
  std::string out = items.front();
  for (std::size_t i = 1; i < items.size(); ++i) out += ", " + items[i];
  return out;
}

// The identifier is built from the label, so renaming "Apps" also changes "review.Apps".
ui::View reviewRow(const std::string& label, const std::string& value) {
  return ui::HStack(
             {
                 ui::Text(label)
                     .font(ui::Font::body())
                     .fontWeight(ui::Weight::medium)
                     .foreground(ui::Color::primary())
                     .frame(kLabelWidth, std::nullopt, ui::Alignment::leading),
                 ui::Text(value)
                     .font(ui::Font::body())
                     .foreground(ui::Color::secondary())
                     .multilineTextAlignment(ui::TextAlignment::trailing)
                     .lineLimit(2)
                     .minimumScaleFactor(0.85)
                     .frame(
                         ui::Frame{.maxWidth = ui::infinity, .alignment = ui::Alignment::trailing})
                     .identifier("review." + label),
             },
             ui::VerticalAlignment::firstTextBaseline, 16)
      .padding(ui::Edge::vertical, 12);
}

}  // namespace

std::string GuidedProfileReviewContent::strategySummary(const BlockedProfileDraft& draft) {
  const auto& strategy = draft.selectedStrategy();
  return strategy ? strategy->name() : "NFC";
}

std::string GuidedProfileReviewContent::domainsSummary(const BlockedProfileDraft& draft) {
  const auto n = draft.domains->size();
  if (n == 0) return "No domains selected";
  if (n == 1) return "1 domain";
  return std::to_string(n) + " domains";
}

std::string GuidedProfileReviewContent::scheduleSummary(const BlockedProfileDraft& draft) {
  if (draft.schedule->days.empty()) return "No schedule set";
  return draft.schedule->summaryText();
}

// Support is tested first, so a strategy without breaks reads "Not needed" even if enableBreaks is
// still on. With 15 minutes and reuse allowed the result is "15 minutes, reusable".
std::string GuidedProfileReviewContent::breaksSummary(const BlockedProfileDraft& draft) {
  if (!draft.supportsBreaks()) return "Not needed";
  if (!draft.enableBreaks.get()) return "Disabled";
  const auto minutes = std::to_string(draft.breakTimeInMinutes.get());
  return draft.allowMultipleBreaks.get() ? minutes + " minutes, reusable" : minutes + " minutes";
}

// Hard mode is listed only if it is both switched on and supported. The emergency entry works the
// other way round from the rest: it appears when its setting is off.
std::string GuidedProfileReviewContent::safeguardsSummary(const BlockedProfileDraft& draft) {
  std::vector<std::string> items;
  if (draft.enableHardMode.get() && draft.supportsHardMode()) {
    items.push_back("Hard Mode: " + formatDurationMinutes(draft.hardModeDurationInMinutes.get()));
  }
  if (draft.enableStrictMode.get()) items.push_back("App deletion blocked");
  if (draft.enableBlockAppInstallation.get()) items.push_back("New app installs blocked");
  if (draft.disableBackgroundStops.get()) items.push_back("Murvi required to stop");
  if (!draft.enableEmergencyUnblock.get()) items.push_back("Emergency unblock disabled");
  return joined(items, "Default");
}

std::string GuidedProfileReviewContent::notificationsSummary(const BlockedProfileDraft& draft) {
  std::vector<std::string> items;
  if (draft.enableLiveActivity.get()) items.push_back("Live Activity");
  if (draft.enableReminder.get()) items.push_back("Reminder");
  return joined(items, "Disabled");
}

ui::View GuidedProfileReviewContent::body(ui::Context& ctx) const {
  ctx.observe(*draft);
  const auto& d = *draft;
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"Name", d.name.get()},
      {"Strategy", strategySummary(d)},
      {"Apps", selectionItemCountText(d.selectedActivity.get())},
      {"Domains", domainsSummary(d)},
      {"Schedule", scheduleSummary(d)},
      {"Breaks", breaksSummary(d)},
      {"Safeguards", safeguardsSummary(d)},
      {"Notifications", notificationsSummary(d)},
  };
  std::vector<ui::View> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A divider goes before every row but the first, so the eight lines get seven dividers and
    // none trails the last.
    if (i > 0) rows.push_back(ui::Divider().padding(ui::Edge::leading, kLabelWidth));
    rows.push_back(reviewRow(lines[i].first, lines[i].second));
  }
  return ui::VStack(rows, ui::HorizontalAlignment::center, 0).identifier("guidedReview");
}

}  // namespace murvi
