/*
 * Draws the export form and turns the ticked profiles into CSV text for the system's file
 * exporter. The body binds named state slots into one ExportState, which the section builders read
 * and the button's action writes. A tap on the export button runs exportCSV, which stores the text
 * and then raises the flag that presents the exporter. The exporter's result comes back as a
 * string, and failures from either step end in the same error message, which drives the alert.
 */
#include "app/profiles/blocked_profile_data_export_view.h"

#include <cmath>
#include <set>

#include "app/insights/csv_document.h"
#include "app/insights/session_csv_export.h"
#include "app/ui/action_button.h"
#include "app/ui/theme_manager.h"
#include "core/model/blocked_profiles.h"

namespace murvi {

namespace ui = platform::ui;
using platform::foundation::UUID;

namespace {

// Handles to the screen's state rather than the values themselves: a copy captured by a button's
// action still reads and writes the same slots when the tap comes later.
struct ExportState {
  ui::Binding<std::set<std::string>> selectedProfileIDs;
  ui::Binding<DataExportSortDirection> sortDirection;
  ui::Binding<DataExportTimeZone> timeZone;
  ui::Binding<bool> isExportPresented;
  ui::Binding<std::string> exportText;  // the document's text
  ui::Binding<bool> isGenerating;
  ui::Binding<std::optional<std::string>> errorMessage;
};

// Flips one id in the selection. With A and B selected, toggling A leaves B, and toggling A again
// gives both back.
void toggle(const ExportState& state, const std::string& id) {
  auto selected = state.selectedProfileIDs.get();
  // erase returns how many entries it removed, so 0 means the id was not selected and has to be
  // added.
  if (!selected.erase(id)) selected.insert(id);
  state.selectedProfileIDs.set(selected);
}

// Builds the whole text before it returns. A failure leaves the exporter closed and the previous
// text in place, and shows the exception's message in the alert.
void exportCSV(const ExportState& state, platform::data::ModelContext* context) {
  state.isGenerating.set(true);
  std::vector<UUID> ids;
  for (const auto& text : state.selectedProfileIDs.get()) {
    // A selected id that does not parse as a UUID is left out without an error. The set holds
    // text, so the ids are passed on in text order, not in the order of the list.
    if (auto id = UUID::fromString(text)) ids.push_back(*id);
  }
  try {
    const auto text =
        exportSessionsCSV(ids, *context, state.sortDirection.get(), state.timeZone.get());
    // The text is stored before the exporter is presented, so the exporter opens on this run's
    // rows and not on those of an earlier export.
    state.exportText.set(CSVDocument{text}.fileContents());
    state.isExportPresented.set(true);
  } catch (const std::exception& e) {
    state.errorMessage.set(std::string(e.what()));
  }
  // Reached after success and after a caught failure alike; the button stays disabled for as long
  // as this flag is set.
  state.isGenerating.set(false);
}

ui::View profileRow(const BlockedProfiles::Ptr& profile, const ExportState& state) {
  // The same id text is the entry in the selection, the key of the row and the end of its
  // identifier, so all three have to keep using uuidString.
  const auto id = profile->id().uuidString();
  const bool selected = state.selectedProfileIDs.get().count(id) > 0;
  auto mark = selected ? ui::SystemImage("checkmark.circle.fill").foreground(ui::Color::green())
                       : ui::SystemImage("circle").foreground(ui::Color::secondary());
  return ui::Button(ui::HStack({mark, ui::Text(profile->name()), ui::Spacer()})
                        .contentShape(ui::Rectangle()),
                    [state, id] { toggle(state, id); })
      .buttonStyle("plain")
      .accessibilityAddTraits("isButton")
      .identifier("exportProfile." + id);
}

ui::View profilesSection(const std::vector<BlockedProfiles::Ptr>& profiles,
                         const ExportState& state) {
  // With no profiles there is nothing to tick, so the selection stays empty and the export button
  // disabled.
  if (profiles.empty()) {
    return ui::Section({ui::Text("No profiles yet").foreground(ui::Color::secondary())},
                       std::string("Profiles"));
  }
  return ui::Section({ui::ForEach(
                         profiles, [](const auto& p) { return p->id().uuidString(); },
                         [&state](const auto& p) { return profileRow(p, state); })},
                     std::string("Profiles"));
}

ui::View sortingSection(const ExportState& state) {
  return ui::Section(
      {ui::Picker<DataExportSortDirection>(
           "Sort order", state.sortDirection,
           {{DataExportSortDirection::ascending, "Ascending (oldest first)"},
            {DataExportSortDirection::descending, "Descending (newest first)"}})
           .pickerStyle("menu")
           .identifier("exportSortOrder")},
      std::string("Sorting"),
      std::string("Controls the order of sessions in the CSV based on their start time."));
}

ui::View timeZoneSection(const ExportState& state) {
  return ui::Section(
      {ui::Picker<DataExportTimeZone>(
           "Time zone", state.timeZone,
           {{DataExportTimeZone::utc, "UTC"}, {DataExportTimeZone::local, "Local"}})
           .pickerStyle("menu")
           .identifier("exportTimeZone")},
      std::string("Date & Time"),
      std::string("Choose how timestamps are exported. UTC is portable across tools. Local uses "
                  "your device's time zone. All timestamps use ISO 8601."));
}

}  // namespace

// Floor rounds down on both sides of 1970: 1700000000.9 gives 1700000000, and -0.5 gives -1, where
// the cast alone would give 0.
std::string BlockedProfileDataExportView::defaultFilename(platform::foundation::Date now) {
  const auto seconds = static_cast<long long>(std::floor(now.timeIntervalSince1970()));
  return "murvi_sessions_" + std::to_string(seconds);
}

ui::View BlockedProfileDataExportView::body(ui::Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  // Each slot is found by its name, and the second argument is its starting value: nothing
  // selected, oldest first, UTC.
  ExportState state{
      .selectedProfileIDs = ctx.state<std::set<std::string>>("selectedProfileIDs", {}),
      .sortDirection =
          ctx.state<DataExportSortDirection>("sortDirection", DataExportSortDirection::ascending),
      .timeZone = ctx.state<DataExportTimeZone>("timeZone", DataExportTimeZone::utc),
      .isExportPresented = ctx.state<bool>("isExportPresented", false),
      .exportText = ctx.state<std::string>("exportText", ""),
      .isGenerating = ctx.state<bool>("isGenerating", false),
      .errorMessage = ctx.state<std::optional<std::string>>("errorMessage", std::nullopt)};
  const auto profiles = BlockedProfiles::fetchProfiles(*context);
  // The local pointer lets the button's action capture the context by value instead of holding on
  // to this view.
  auto* context = this->context;
  auto errorMessage = state.errorMessage;
  // The alert wants a bool while the state holds an optional text, so this binding derives one
  // from the other. Writing false clears the text; writing true is ignored, since there would be
  // no message to show.
  ui::Binding<bool> showsError([errorMessage] { return errorMessage.get().has_value(); },
                               [errorMessage](const bool& on) {
                                 if (!on) errorMessage.set(std::nullopt);
                               });

  // The button is disabled while a run is in progress and while nothing is selected, so a tap on
  // it does not start an export without profiles.
  auto exportButton =
      ActionButton{.title = "Export as CSV",
                   .backgroundColor = theme.themeColor(),
                   .iconName = std::nullopt,
                   .iconColor = std::nullopt,
                   .isLoading = state.isGenerating.get(),
                   .isDisabled = state.isGenerating.get() || state.selectedProfileIDs.get().empty(),
                   .action = [state, context] { exportCSV(state, context); }}
          .view()
          .identifier("exportCsv")
          .listRowBackground(ui::ColorView(ui::Color::clear()))
          .listRowInsets(0, 0, 0, 0);

  auto form =
      ui::Form({profilesSection(profiles, state), sortingSection(state), timeZoneSection(state),
                ui::Section({exportButton})})
          .navigationTitle("Export Data")
          .navigationBarTitleDisplayMode("inline")
          .fileExporter(state.isExportPresented, state.exportText.get(), CSVDocument::kContentType,
                        defaultFilename(ctx.now()),
                        [errorMessage](const std::string& result) {
                          static const std::string kError = "error:";
                          // Searching backwards from position 0 can match only at the start, which
                          // makes this a prefix test. A result without the prefix needs no message
                          // and is ignored.
                          if (result.rfind(kError, 0) != 0) return;
                          // The user closing the exporter is no failure to report.
                          if (result == "error:cancelled") return;
                          // Cuts off the prefix so the alert shows the reason alone: "error:disk
                          // full" becomes "disk full".
                          errorMessage.set(result.substr(kError.size()));
                        })
          .alert(
              "Export Error", showsError,
              {ui::Button(
                   "OK", [errorMessage] { errorMessage.set(std::nullopt); }, ui::ButtonRole::cancel)
                   .identifier("exportErrorOk")},
              state.errorMessage.get().value_or("Unknown error"));
  return ui::NavigationStack(form);
}

}  // namespace murvi
