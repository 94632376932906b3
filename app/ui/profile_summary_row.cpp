/*
 * Builds the view tree that sums up one blocking profile, together with the words shown in it. The
 * row embeds the content view and sets the accessory beside it. The content view picks its sizes
 * from the layout, reads the clock once and stacks the header, the metadata line and the status
 * line next to the sticker. The two text functions work from their arguments alone, so the wording
 * can be had without drawing anything.
 */
#include "app/ui/profile_summary_row.h"

#include "core/model/blocked_profiles.h"
#include "core/model/strategy_catalogue.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;

namespace {

struct Metrics {
  double spacing;
  double iconFontSize;
  double iconFrame;
  double columnSpacing;
  Font nameFont;
};

// The values are positional, so their order must follow the fields of Metrics. Any layout other
// than dashboard gets the compact sizes.
Metrics metricsFor(ProfileSummaryLayout layout) {
  if (layout == ProfileSummaryLayout::dashboard) return {12, 17, 34, 6, Font::headline()};
  return {10, 15, 26, 4, Font::subheadline()};
}

// Zero takes the plural: 0 gives "0 Apps", 1 gives "1 App", 3 gives "3 Apps".
std::string counted(std::size_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

// The sticker of the profile's strategy; the product's own sticker when it has none.
View strategyIcon(const std::optional<std::string>& strategyId, const Metrics& m) {
  std::string sticker = strategyId ? StrategyCatalogue::entryFromId(*strategyId).stickerImageName
                                   : std::string("MurviStickerLogo");
  return AssetImage(sticker)
      .resizable()
      .scaledToFit()
      .font(Font::system(m.iconFontSize, Weight::semibold))
      .foreground(Color::secondary())
      .frame(m.iconFrame, m.iconFrame);
}

View activeBadge() {
  return Text("Active")
      .font(Font::caption2())
      .fontWeight(Weight::bold)
      .foreground(Color::primary())
      .padding(Edge::horizontal, 7)
      .padding(Edge::vertical, 4)
      .background(Color::named("secondarySystemFill"), Capsule(true))
      .identifier("profileSummary.activeBadge");
}

View header(const BlockedProfiles& profile, bool isActive, const Metrics& m) {
  // A lambda, because an active profile needs the name twice: once beside the badge and once
  // alone.
  auto name = [&] {
    return Text(profile.name())
        .font(m.nameFont)
        .fontWeight(Weight::semibold)
        .foreground(Color::primary())
        .lineLimit(1);
  };
  std::vector<View> candidates;
  // The candidates stand in order of preference, as the first one that fits the width is shown.
  // The fixed horizontal size keeps the name beside the badge at its full width, so a long name
  // makes this candidate fail instead of being cut short. The bare name then takes over, and it
  // may be truncated to one line.
  if (isActive)
    candidates.push_back(
        HStack({name(), activeBadge()}, VerticalAlignment::center, 7).fixedSize(true, false));
  candidates.push_back(name());
  return ViewThatFits(std::move(candidates), Axis::horizontal);
}

View metadataLine(const BlockedProfiles& profile, const ProfileSummaryMetadata& metadata,
                  platform::foundation::Date now) {
  return Text(profileSummaryMetadataText(profile, metadata, now))
      .font(Font::caption())
      .fontWeight(Weight::medium)
      .foreground(Color::secondary())
      .lineLimit(1)
      .identifier("profileSummary.metadata");
}

View nextScheduleLine(const BlockedProfileSchedule& schedule, platform::foundation::Date now) {
  auto text = schedule.nextStartText(now, platform::foundation::Calendar::current(), false);
  // A schedule without a next start gives no text, and the line is left out.
  if (!text) return platform::ui::EmptyView();
  return Text(*text)
      .font(Font::caption2())
      .lineLimit(1)
      .minimumScaleFactor(0.82)
      .foreground(Color::secondary())
      .identifier("profileSummary.nextStart");
}

// Each label also serves as the identity of its item, so the labels passed in must differ from one
// another. profileSummaryIndicatorLabels adds each of its words at most once.
View compactIndicators(const std::vector<std::string>& labels) {
  if (labels.empty()) return platform::ui::EmptyView();
  std::vector<View> items;
  for (const auto& label : labels)
    items.push_back(
        HStack({Circle().fill(Color::primary().opacity(0.85)).frame(5, 5),
                Text(label).font(Font::caption2()).foreground(Color::secondary()).lineLimit(1)},
               VerticalAlignment::center, 5)
            .id(label));
  return HStack(std::move(items), VerticalAlignment::center, 12)
      .minimumScaleFactor(0.78)
      .identifier("profileSummary.indicators");
}

View statusLine(const BlockedProfiles& profile, ProfileSummaryStatusMode mode,
                platform::foundation::Date now) {
  auto schedule = profile.schedule();
  // A schedule with at least one day takes the line in both modes, ahead of the indicators. A
  // schedule with no days counts as none.
  if (schedule && !schedule->days.empty()) return nextScheduleLine(*schedule, now);
  // Four flags in a row: the compiler would not notice two of them swapped. Their order here is
  // that of the parameters, not the order in which the labels appear.
  if (mode == ProfileSummaryStatusMode::scheduleOrIndicators)
    return compactIndicators(profileSummaryIndicatorLabels(
        profile.enableLiveActivity(), profile.reminderTimeInSeconds().has_value(),
        profile.enableBreaks(), profile.enableStrictMode()));
  return platform::ui::EmptyView();
}

}  // namespace

std::string profileSummaryMetadataText(const BlockedProfiles& profile,
                                       const ProfileSummaryMetadata& metadata,
                                       platform::foundation::Date now) {
  switch (metadata.kind) {
    case ProfileSummaryMetadata::Kind::updatedAt: {
      platform::foundation::RelativeDateTimeFormatter formatter;
      formatter.unitsStyle =
          platform::foundation::RelativeDateTimeFormatter::UnitsStyle::shortStyle;
      return "Updated " + formatter.localizedString(metadata.date, now);
    }
    case ProfileSummaryMetadata::Kind::none:
      return "";
    case ProfileSummaryMetadata::Kind::appsAndDomains: {
      const auto selection = profile.selectedActivity();
      // "Apps" adds up all that was picked in the activity selection, so categories and web
      // domains count too: 1 category, 2 applications and 1 web domain give "4 Apps".
      const std::size_t apps = selection.categoryTokens.size() +
                               selection.applicationTokens.size() +
                               selection.webDomainTokens.size();
      // Counts the profile's own domain list, apart from the web domains of the selection. A
      // profile without a list shows "0 Domains".
      const std::size_t domains = profile.domains() ? profile.domains()->size() : 0;
      return counted(apps, "App", "Apps") + " | " + counted(domains, "Domain", "Domains");
    }
  }
  // Reached only if the kind holds a value outside the enumeration.
  return "";
}

std::vector<std::string> profileSummaryIndicatorLabels(bool enableLiveActivity, bool hasReminders,
                                                       bool enableBreaks, bool enableStrictMode) {
  std::vector<std::string> labels;
  if (enableBreaks) labels.push_back("Breaks");
  if (enableStrictMode) labels.push_back("Deletion Blocked");
  if (enableLiveActivity) labels.push_back("Live Activity");
  if (hasReminders) labels.push_back("Reminders");
  // Keeps the first three, so the order of the pushes above is also the priority. With all four
  // switches on, "Reminders" is dropped; with breaks off, it is the third label and stays.
  if (labels.size() > 3) labels.resize(3);
  return labels;
}

View ProfileSummaryContent::body(Context& ctx) const {
  // Must come first, since everything below dereferences the profile.
  if (!profile) return platform::ui::EmptyView();
  const Metrics m = metricsFor(layout);
  // One reading serves both lines, so that the update time and the next start are worked out from
  // the same moment.
  const auto now = ctx.now();

  std::vector<View> column{header(*profile, isActive, m)};
  // Without this check the kind none would add an empty text to the column, and with it one more
  // gap of columnSpacing.
  if (metadata.kind != ProfileSummaryMetadata::Kind::none)
    column.push_back(metadataLine(*profile, metadata, now));
  if (showsStatusLine) column.push_back(statusLine(*profile, statusMode, now));

  // The text column may grow without limit and has the higher layout priority, so it takes the
  // width the sticker leaves over and holds its lines at the leading edge.
  return HStack({strategyIcon(profile->blockingStrategyId(), m),
                 VStack(std::move(column), HorizontalAlignment::leading, m.columnSpacing)
                     .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                     .layoutPriority(1)},
                VerticalAlignment::center, m.spacing);
}

// A null profile empties the content but not the row: the accessory is still drawn. The accessory
// is tested first because calling an empty std::function throws.
View ProfileSummaryRow::body(Context&) const {
  const Metrics m = metricsFor(layout);
  return HStack({ProfileSummaryContent{.profile = profile,
                                       .isActive = isActive,
                                       .metadata = metadata,
                                       .showsStatusLine = showsStatusLine,
                                       .layout = layout,
                                       .statusMode = statusMode}
                     .view(),
                 accessory ? accessory() : platform::ui::EmptyView()},
                VerticalAlignment::center, m.spacing);
}

}  // namespace murvi
