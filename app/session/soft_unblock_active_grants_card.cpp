/*
 * Draws the open grants of one profile as rows with a countdown, rebuilt every second. Each tick
 * asks the source for the grants open at that tick's date, sorts them, looks up their names and
 * builds the rows. The same date filters the grants and feeds the countdowns, so a row goes away
 * on the first tick at or after its expiry. No grants are kept between ticks, so a change in the
 * store shows on the next one.
 */
#include "app/session/soft_unblock_active_grants_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_session_state.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/installed_apps.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;
using platform::foundation::UUID;

std::vector<SoftUnblockActiveGrantDisplay> SoftUnblockActiveGrantsSource::grants(
    const UUID& profileId, Date date) const {
  std::vector<SoftUnblockActiveGrantDisplay> open;
  // A preview list replaces the store entirely, even when it is empty, and the profile is not
  // compared. A grant that expires exactly at the date is already left out.
  if (preview) {
    for (const auto& g : *preview)
      if (g.expiresAt > date) open.push_back(g);
    return open;
  }
  // Read as stored: renewing a due allowance window is left to the processes that grant.
  auto data = SoftUnblockGrantStore::suite().data(SoftUnblockGrantStore::kActiveSessionKey);
  // Missing data, data that can't be decoded and a session of another profile all end the same
  // way, as an empty list and so no card.
  if (!data) return open;
  auto state = platform::foundation::decodeFromData<SoftUnblockSessionState>(*data);
  if (!state || state->profileId != profileId) return open;
  for (const auto& g : SoftUnblockGrantStore::grantsForSession(state->sessionId))
    if (g.isActive(date)) open.push_back({g.id, g.resource, g.createdAt, g.expiresAt});
  return open;
}

// Puts the grant that runs out soonest first and, at equal expiry, the older one. The stable sort
// keeps full ties in the source's order, so such rows don't swap places from one tick to the next.
void SoftUnblockActiveGrantsCard::sortForDisplay(
    std::vector<SoftUnblockActiveGrantDisplay>& grants) {
  std::stable_sort(grants.begin(), grants.end(), [](const auto& a, const auto& b) {
    if (a.expiresAt != b.expiresAt) return a.expiresAt < b.expiresAt;
    return a.createdAt < b.createdAt;
  });
}

namespace {

// Rounds up, so 0.4 seconds left still counts as 1 and 0 appears only at expiry. A past expiry
// gives 0 too, and the upper bound keeps the cast within the range of long long.
long long remainingSeconds(Date expiresAt, Date now) {
  double left = std::ceil(expiresAt.timeIntervalSince(now));
  return left > 0 ? static_cast<long long>(std::min(left, 9.0e15)) : 0;
}

View resourceLabel(const SoftUnblockActiveGrantDisplay& grant,
                   const platform::screentime::InstalledApps& apps) {
  if (auto* preview = std::get_if<SoftUnblockActiveGrantDisplay::Preview>(&grant.resource))
    return Label(preview->title, preview->systemImageName);
  const auto& resource = std::get<SoftUnblockResource>(grant.resource);
  // The system names a token; our stand-in looks it up in the device's app catalogue.
  if (auto* token = resource.applicationToken()) {
    // The catalogue may have no entry for the token, so a fixed name stands in and the row still
    // shows its countdown.
    const auto* app = apps.app(*token);
    return Label(app ? app->name : "Unknown App", "app.fill");
  }
  const auto* category = apps.category(*resource.categoryToken());
  return Label(category ? category->name : "Unknown Category", "square.grid.2x2.fill");
}

}  // namespace

// Minutes don't roll over into hours: 3725 seconds give "62:05". Both parts are padded to two
// digits, so 65 seconds give "01:05".
std::string SoftUnblockActiveGrantsCard::countdownText(Date expiresAt, Date now) {
  long long left = remainingSeconds(expiresAt, now);
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", left / 60, left % 60);
  return text;
}

// Starts from the same rounded seconds as the visible text, so both always agree. Each unit picks
// its own plural: 61 seconds become "1 minute, 1 second remaining".
std::string SoftUnblockActiveGrantsCard::spokenCountdown(Date expiresAt, Date now) {
  long long left = remainingSeconds(expiresAt, now);
  long long minutes = left / 60, seconds = left % 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") + ", " +
         std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") + " remaining";
}

View SoftUnblockActiveGrantsCard::body(Context& ctx) const {
  auto source = ctx.env(softUnblockActiveGrantsSource);
  // Copied, like the source, because the timeline calls its closure again after body has returned.
  const UUID profile = profileId;
  return TimelineView(TimelineSchedule::periodic(1), [source, profile](Date date) -> View {
    auto grants = source.grants(profile, date);
    // Returns before the background and padding are applied, so no empty card is left on the
    // screen.
    if (grants.empty()) return platform::ui::EmptyView();
    // Must come before the row limit is applied, so that the grants cut off are the ones that
    // expire last.
    sortForDisplay(grants);
    auto apps = platform::screentime::InstalledApps::load();
    std::vector<View> rows;
    std::vector<std::string> ids;
    // Takes in all grants, also those beyond the row limit. The animation is tied to this list, so
    // it runs when a grant comes, goes or changes place, not each time a countdown ticks.
    for (const auto& g : grants) ids.push_back(g.id.uuidString());
    for (std::size_t i = 0; i < std::min(grants.size(), maximumRows); ++i) {
      const auto& g = grants[i];
      rows.push_back(HStack({resourceLabel(g, apps)
                                 .font(Font::subheadline())
                                 .fontWeight(Weight::medium)
                                 .lineLimit(1)
                                 .minimumScaleFactor(0.8),
                             Spacer(8),
                             Text(countdownText(g.expiresAt, date))
                                 .font(Font::footnote())
                                 .fontDesign(Design::monospaced)
                                 .fontWeight(Weight::semibold)
                                 .foreground(Color::secondary())
                                 .contentTransition(Transition::numericText(true))
                                 .accessibilityLabel(spokenCountdown(g.expiresAt, date))
                                 .identifier("grantCountdown." + g.id.uuidString())},
                            VerticalAlignment::center, 10)
                         .padding(Edge::vertical, 6)
                         .id(g.id.uuidString()));
    }
    // Says how many grants the limit left out: with a limit of 3, five grants would give "+2 more
    // active". The check also keeps the unsigned subtraction from wrapping.
    if (grants.size() > maximumRows)
      rows.push_back(Text("+" + std::to_string(grants.size() - maximumRows) + " more active")
                         .font(Font::caption())
                         .fontWeight(Weight::medium)
                         .foreground(Color::secondary())
                         .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                         .padding(Edge::top, 4)
                         .identifier("grantsMore"));
    return VStack(rows, HorizontalAlignment::center, 4)
        .padding(Edge::horizontal, 14)
        .padding(Edge::vertical, 10)
        .background(Color::primary().opacity(0.045), RoundedRectangle(16, true))
        .transition(Transition::move(Edge::bottom).combined(Transition::opacity()))
        .animation(Animation::easeInOut(0.25), ids)
        .identifier("softUnblockGrants");
  });
}

}  // namespace murvi
