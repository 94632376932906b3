/*
 * Draws a titled section with a manage link above a lazily built panel of profile rows. For an
 * index, the row builder in body() combines the list's session values with that profile and binds
 * the list's callbacks to it. The resulting HomeProfileRow lays out a summary button, a usage
 * chart if there is room, and a menu. The menu's last item is Stop for the active profile, worded
 * and enabled by stopItem(), and Start for the others. Room for the chart is known only after a
 * layout has been measured.
 */
#include "app/home/home_profiles_list_view.h"

#include "app/insights/profile_usage_mini_bar_chart.h"
#include "app/ui/profile_summary_row.h"
#include "app/ui/section_title.h"
#include "app/ui/theme_manager.h"
#include "core/strategies/session_stop_action.h"

namespace murvi {

using namespace platform::ui;

namespace {

// The blocking flag, elapsed time, pause flag and hard mode lock describe the one session and are
// the same in each row; isActive and isSelected differ by profile. The time, pause and lock values
// are read only when isActive is true. The profile must not be null, since it is dereferenced
// without a check.
struct HomeProfileRow {
  BlockedProfiles::Ptr profile;
  bool isBlocking = false;
  bool isActive = false;
  double elapsedTime = 0;
  bool isPauseActive = false;
  bool isHardModeActionLocked = false;
  bool isSelected = false;
  // Says whether the list was given a selection callback. It can't be read off onSelected, because
  // the list wraps even an empty callback in a non-empty function.
  bool selectsInsights = false;
  std::function<void()> onSelected, onStartTapped, onStopTapped, onEditTapped, onStatsTapped;

  // The main tap selects the profile where the list supports selection and opens the editor
  // otherwise. The spoken label follows the same choice: "Show Work insights" or "Edit Work". The
  // rectangular content shape lets the blank space beside the text take the tap as well.
  View summaryButton() const {
    auto action = selectsInsights ? onSelected : onEditTapped;
    const std::string label =
        selectsInsights ? "Show " + profile->name() + " insights" : "Edit " + profile->name();
    View button =
        Button(ProfileSummaryContent{profile, false, ProfileSummaryMetadata::appsAndDomains(), true,
                                     ProfileSummaryLayout::dashboard,
                                     ProfileSummaryStatusMode::scheduleOnly}
                   .view()
                   .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                   .contentShape(Rectangle()),
               [action] {
                 if (action) action();
               })
            .buttonStyle("plain")
            .accessibilityLabel(label)
            .identifier("profileRow." + profile->id().uuidString());
    // Tells assistive technology what the row otherwise shows only by its tinted background.
    return isSelected ? button.accessibilityAddTraits("isSelected") : button;
  }

  // Runs the same callback as the menu's Insights item, so insights stay reachable when the chart
  // is hidden.
  View chartButton() const {
    auto action = onStatsTapped;
    return Button(ProfileUsageMiniBarChart{profile}.view().frame(118, 62).contentShape(Rectangle()),
                  [action] {
                    if (action) action();
                  })
        .buttonStyle("plain")
        .accessibilityLabel("Show " + profile->name() + " insights")
        .identifier("profileChart." + profile->id().uuidString());
  }

  // Insights and Edit come first in either state; the last item depends on the session.
  // Identifiers end in the profile's UUID to tell the same item apart between rows.
  View actionsMenu() const {
    const std::string id = profile->id().uuidString();
    auto stats = onStatsTapped;
    auto edit = onEditTapped;
    std::vector<View> items{
        Button(Label("Insights", "chart.line.uptrend.xyaxis"),
               [stats] {
                 if (stats) stats();
               })
            .identifier("profileInsights." + id),
        Button(Label("Edit", "pencil"),
               [edit] {
                 if (edit) edit();
               })
            .identifier("profileEdit." + id),
    };
    // With profile A running, A's row offers Stop while B's shows a disabled Start, because
    // isBlocking holds for the whole list. With nothing running, the Start items are enabled.
    if (isActive) {
      auto item = HomeProfilesListView::stopItem(*profile, elapsedTime, isPauseActive,
                                                 isHardModeActionLocked);
      auto stop = onStopTapped;
      items.push_back(
          Button(Label(item.title, item.systemImage),
                 [stop] {
                   if (stop) stop();
                 })
              .disabled(!item.isEnabled)
              .identifier("profileStop." + id)
              // Its own identity: an input meant for a stale stop never reaches a start.
              .id("stop"));
    } else {
      auto start = onStartTapped;
      items.push_back(Button(Label("Start", "play.fill"),
                             [start] {
                               if (start) start();
                             })
                          .disabled(isBlocking)
                          .identifier("profileStart." + id)
                          .id("start"));
    }
    return Menu(SystemImage("ellipsis")
                    .font(Font::system(16, Weight::semibold))
                    .foreground(Color::gray())
                    .frame(32, 44)
                    .contentShape(Rectangle()),
                items)
        .accessibilityLabel("More actions for " + profile->name())
        .identifier("profileMenu." + id);
  }

  View body(Context& ctx) const {
    // Starts false, so a new row is first drawn without its chart and gains it once its measured
    // width is reported.
    auto hasRoom = ctx.state<bool>("hasRoomForMiniChart", false);
    const Color theme = ctx.environment<ThemeManager>().themeColor();
    std::vector<View> row{summaryButton()};
    // Larger text needs the row's width for the name and counts.
    if (hasRoom.get() && !isAccessibilitySize(ctx.dynamicTypeSize())) row.push_back(chartButton());
    row.push_back(actionsMenu());
    return HStack(row, VerticalAlignment::center, 12)
        .padding(16)
        .frame(Frame{.maxWidth = infinity})
        .background(
            RoundedRectangle(16, true).fill(isSelected ? theme.opacity(0.4) : Color::clear()))
        .onGeometryChange<double>(
            [](const GeometryProxy& g) { return g.size.width; },
            [hasRoom](const double& width) {
              // The comparison is strict: a row exactly at the minimum width gets no chart. The
              // width is taken after the row is stretched to fill its space, so it doesn't measure
              // just the contents.
              hasRoom.set(width > HomeProfilesListView::miniChartMinimumRowWidth);
            });
  }
};

}  // namespace

// Relays the answer of sessionStopAction, which decides when stopping is allowed; this adds no
// condition of its own. The result is filled by position: title, image, then whether it is
// enabled.
HomeProfilesListView::StopItem HomeProfilesListView::stopItem(const BlockedProfiles& profile,
                                                              double elapsedTime,
                                                              bool isPauseActive,
                                                              bool isHardModeActionLocked) {
  auto stop = sessionStopAction(profile, elapsedTime, isPauseActive, isHardModeActionLocked);
  return {stop.button.title, stop.button.systemImage, stop.isAllowed};
}

View HomeProfilesListView::body(Context&) const {
  // Only the rows near what the page shows are built: a frame costs the same at any count.
  auto row = [list = *this](std::size_t i) {
    // The builder works on its own copy of the whole view, since a lazy stack can ask for a row
    // after body() has returned.
    const auto& profiles = list.profiles;
    const auto& profile = profiles[i];
    // Ties a list callback to this row's profile. The pointer is copied, so a tap acts on the
    // profile the row was built for, not on whatever later sits at the same index. An unset
    // callback is caught here, at tap time.
    auto call = [profile](const ProfileAction& action) -> std::function<void()> {
      return [action, profile] {
        if (action) action(profile);
      };
    };
    // An empty active or selected id matches no profile, so without a session no row offers Stop
    // and without a selection none is tinted.
    HomeProfileRow row{
        .profile = profile,
        .isBlocking = list.isBlocking,
        .isActive = list.activeSessionProfileId && *list.activeSessionProfileId == profile->id(),
        .elapsedTime = list.elapsedTime,
        .isPauseActive = list.isPauseActive,
        .isHardModeActionLocked = list.isHardModeActionLocked,
        .isSelected = list.selectedProfileId && *list.selectedProfileId == profile->id(),
        .selectsInsights = static_cast<bool>(list.onSelectProfile),
        .onSelected = call(list.onSelectProfile),
        .onStartTapped = call(list.onStartTapped),
        .onStopTapped = call(list.onStopTapped),
        .onEditTapped = call(list.onEditTapped),
        .onStatsTapped = call(list.onStatsTapped),
    };
    View entry = embed(row);
    // Dividers go between rows only: with three profiles, indexes 0 and 1 get one and index 2 does
    // not.
    if (i + 1 < profiles.size())
      entry = VStack({entry, Divider().padding(Edge::leading, 64)}, HorizontalAlignment::center, 0);
    // Identity follows the profile rather than its index, so row state such as hasRoomForMiniChart
    // stays with the profile when the order changes.
    return entry.id(profile->id().uuidString());
  };
  return VStack({SectionTitle{"Profiles", std::string("Manage"), onManageTapped,
                              std::string("brain.head.profile")}
                     .view()
                     .identifier("homeProfilesManage"),
                 LazyVStack(profiles.size(), row, HorizontalAlignment::center, 0)
                     // The border lies with the fill behind the rows, so it never takes their taps.
                     .background(ZStack({RoundedRectangle(20, true).fill(Color::systemBackground()),
                                         RoundedRectangle(20, true).strokeBorder(
                                             Color::primary().opacity(0.1), 1)}))},
                HorizontalAlignment::leading, 10);
}

}  // namespace murvi
