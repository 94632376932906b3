/*
 * Turns a widget request into entries: timeline goes through loadEntry to makeEntry, which reads
 * the store once, and makeTimeline then spreads that one entry over time without reading again.
 * makeEntry finds the running session first, because the choice of profile may depend on it, and
 * then sums the chosen profile's focus up to the same date the entry carries. Errors rise out of
 * makeEntry and fetchProfileEntities; loadEntry turns them into the fallback entry, while callers
 * of fetchProfileEntities must handle them themselves. The store opener is the only state shared
 * between requests.
 */
#include "extensions/widget/home_widget/profile_control_provider.h"

#include <algorithm>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/theme/theme_color_table.h"
#include "platform/data/predicate.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/localized_standard_order.h"
#include "platform/foundation/uuid.h"

namespace murvi {

namespace foundation = platform::foundation;
namespace widgets = platform::widgets;
using foundation::Date;
using platform::data::FetchDescriptor;
using platform::data::ModelContext;
using platform::data::Predicate;

namespace {

// The fallback entry's fixed colour: the product's own purple, not the stored theme.
constexpr ThemeColor kFallbackColor{0.537, 0.31, 0.639, 1.0};

std::unique_ptr<platform::data::ModelContainer> openStore() {
  return ProfileControlProvider::storeOpener()();
}

// The newest running session, whatever profile it belongs to.
BlockedProfileSession::Ptr runningSession(ModelContext& context) {
  // The false sorts the start times in descending order, and the limit of 1 keeps just the latest
  // of several sessions without an end.
  auto found =
      context.fetch<BlockedProfileSession>({Predicate::isNull(BlockedProfileSession::kEndTime),
                                            {{BlockedProfileSession::kStartTime, false}},
                                            1});
  return found.empty() ? nullptr : found.front();
}

// The order is configured profile, running session's profile, most recently updated profile. A
// running session without a profile yields null and does not go on to the last choice.
BlockedProfiles::Ptr profileToShow(const ProfileSelectionIntent& configuration,
                                   const BlockedProfileSession::Ptr& running,
                                   ModelContext& context) {
  if (configuration.profile) {
    // A configured profile never falls back to another one.
    auto id = foundation::UUID::fromString(configuration.profile->id);
    // Text that is not a UUID gives no profile. Writing the parsed id out again brings the
    // identifier into the form the store is searched by, whatever its letter case was.
    if (!id) return nullptr;
    auto found = context.fetch<BlockedProfiles>(
        {Predicate::equal(BlockedProfiles::kId, id->uuidString()), {}, 1});
    return found.empty() ? nullptr : found.front();
  }
  if (running) return running->blockedProfile();
  auto found =
      context.fetch<BlockedProfiles>({std::nullopt, {{BlockedProfiles::kUpdatedAt, false}}, 1});
  return found.empty() ? nullptr : found.front();
}

std::vector<WidgetSessionInterval> focusSpans(const BlockedProfiles& profile, Date date,
                                              const foundation::Calendar& calendar,
                                              ModelContext& context) {
  auto week = calendar.dateInterval(foundation::CalendarComponent::weekOfYear, date);
  auto month = calendar.dateInterval(foundation::CalendarComponent::month, date);
  // The earlier of the two starts, so one fetch serves both the week and the month. With weeks
  // from Monday, 2 September 2026 takes Monday 31 August from the week, while 24 September takes 1
  // September from the month. If the calendar gives no interval, the date itself stands in.
  Date windowStart = std::min(week ? week->start : date, month ? month->start : date);
  double at = date.timeIntervalSinceReferenceDate;
  double from = windowStart.timeIntervalSinceReferenceDate;
  using S = BlockedProfileSession;
  // A running session reaches to `date`, which lies after the window start unless both meet.
  auto reachesWindow = Predicate::greater(S::kEndTime, from);
  if (at > from) reachesWindow = Predicate::isNull(S::kEndTime) || reachesWindow;
  auto sessions =
      context.fetch<S>({Predicate::equal(S::kBlockedProfile, profile.id().uuidString()) &&
                            Predicate::less(S::kStartTime, at) && reachesWindow,
                        {},
                        std::nullopt});
  std::vector<WidgetSessionInterval> spans;
  // A running session has no end yet and is counted up to the entry's date.
  for (const auto& s : sessions) spans.push_back({s->startTime(), s->endTime().value_or(date)});
  return spans;
}

}  // namespace

// Returns a reference to one function-local static, so an assignment through it changes the opener
// for every later request in the process.
ProfileControlProvider::StoreOpener& ProfileControlProvider::storeOpener() {
  static StoreOpener opener = [] {
    platform::data::ModelConfiguration configuration;
    configuration.isReadOnly = true;
    return openModelContainer(configuration);
  };
  return opener;
}

ProfileWidgetEntry ProfileControlProvider::placeholder(
    const widgets::TimelineProviderContext&) const {
  return ProfileWidgetEntry::preview(WidgetActivityPeriod::week, std::nullopt);
}

ProfileWidgetEntry ProfileControlProvider::snapshot(
    const ProfileSelectionIntent& configuration,
    const widgets::TimelineProviderContext& context) const {
  // The preview uses sample data and does not open the store; only the chosen activity period
  // shows through.
  if (context.isPreview)
    return ProfileWidgetEntry::preview(configuration.activityPeriod, std::nullopt);
  return loadEntry(configuration);
}

widgets::Timeline<ProfileWidgetEntry> ProfileControlProvider::timeline(
    const ProfileSelectionIntent& configuration, const widgets::TimelineProviderContext&) const {
  return makeTimeline(loadEntry(configuration));
}

ProfileWidgetEntry ProfileControlProvider::loadEntry(
    const ProfileSelectionIntent& configuration) const {
  // Taken once before the store is touched, so the real entry and the fallback entry carry the
  // same moment.
  Date date = foundation::Clock::now();
  try {
    return makeEntry(configuration, date);
  } catch (const std::exception& error) {
    logger.error(std::string("Unable to read widget data: ") + error.what());
    return fallbackEntry(configuration, date);
  }
}

// Leaves session and selected profile unset, so the entry has no timer and makeTimeline gives it a
// single entry and the idle interval. isDataUnavailable is what makes statusText ask for the app
// to be opened.
ProfileWidgetEntry ProfileControlProvider::fallbackEntry(
    const ProfileSelectionIntent& configuration, Date date) {
  ProfileWidgetEntry entry;
  entry.date = date;
  entry.profileName = kFallbackName;
  entry.deepLinkURL = kWidgetAppURL;
  entry.focusMessage = "";
  entry.useProfileURL = false;
  entry.isDataUnavailable = true;
  entry.activity = WidgetActivitySummary::build({}, date, foundation::Calendar::current());
  entry.activityPeriod = configuration.activityPeriod;
  entry.themeColor = kFallbackColor;
  return entry;
}

ProfileWidgetEntry ProfileControlProvider::makeEntry(const ProfileSelectionIntent& configuration,
                                                     Date date) {
  auto container = openStore();
  // The context works on the container, so the container is declared first and is destroyed after
  // it.
  ModelContext context(*container);
  context.setAutosaveEnabled(false);
  auto calendar = foundation::Calendar::current();

  auto running = runningSession(context);
  auto profile = profileToShow(configuration, running, context);

  ProfileWidgetEntry entry;
  entry.date = date;
  // Stored even when the session belongs to a profile other than the one shown;
  // isAnotherProfileActive depends on that.
  if (running) entry.activeSession = sessionInfo(*running);
  std::vector<WidgetSessionInterval> spans;
  if (profile) {
    entry.selectedProfileId = profile->id().uuidString();
    entry.profileName = profile->name();
    entry.profileInfo = profileInfo(*profile);
    // An unset useProfileURL counts as false here and gives the "navigate" link.
    entry.deepLinkURL = makeDeepLinkURL(
        profile.get(), configuration.useProfileURL == true ? "profile" : "navigate");
    entry.focusMessage = profile->customReminderMessage().value_or(kDefaultFocusMessage);
    spans = focusSpans(*profile, date, calendar, context);
  } else {
    entry.focusMessage = kDefaultFocusMessage;
  }
  entry.useProfileURL = configuration.useProfileURL;
  entry.isDataUnavailable = false;
  // Runs without a profile too: the empty spans then give a summary with no focus in it.
  entry.activity = WidgetActivitySummary::build(spans, date, calendar);
  entry.activityPeriod = configuration.activityPeriod;
  entry.themeColor = ThemeColorTable::colorNamed(ThemeColorTable::storedColorName());
  return entry;
}

widgets::Timeline<ProfileWidgetEntry> ProfileControlProvider::makeTimeline(
    const ProfileWidgetEntry& entry) {
  // The latest moment for a reload: 300 seconds ahead while the shown profile's session runs, a
  // break or pause included, otherwise 900.
  Date reload = entry.date.addingTimeInterval(
      entry.isSelectedProfileActive() ? kActiveRefreshInterval : kIdleRefreshInterval);
  auto timer = entry.sessionTimer();
  // An end still to come pulls the reload forward: at 12:00 with an end at 12:02:30 the reload
  // moves from 12:05 to 12:02:30. An end already past is ignored, or the reload would lie before
  // the entry.
  if (timer && timer->endTime && *timer->endTime > entry.date) {
    reload = std::min(reload, *timer->endTime);
  }
  widgets::Timeline<ProfileWidgetEntry> timeline;
  timeline.entries.push_back(entry);
  if (timer) {
    // Each step is asked for from the one before, until the timer has none left or the reload is
    // reached. Only the date differs between copies; the activity totals stay as they were loaded.
    for (auto step = timer->nextWholeMinute(entry.date); step && *step < reload;
         step = timer->nextWholeMinute(*step)) {
      auto copy = entry;
      copy.date = *step;
      timeline.entries.push_back(std::move(copy));
    }
    // Adds a copy at the end itself. The loop stops strictly before the reload, which equals the
    // end in this case, so the moment is not entered twice. An end beyond the reload is left to
    // the next timeline.
    if (timer->endTime && *timer->endTime > entry.date && *timer->endTime <= reload) {
      auto copy = entry;
      copy.date = *timer->endTime;
      timeline.entries.push_back(std::move(copy));
    }
  }
  timeline.policy = widgets::TimelineReloadPolicy::after(reload);
  return timeline;
}

std::optional<std::string> ProfileControlProvider::makeDeepLinkURL(const BlockedProfiles* profile,
                                                                   const std::string& word) {
  if (!profile) return std::nullopt;
  return widgetDeepLink(word, profile->id().uuidString());
}

WidgetSessionInfo ProfileControlProvider::sessionInfo(const BlockedProfileSession& session) {
  // A session's profile names its id; only one without a profile takes a made-up one, which
  // seeds the random generator.
  auto profile = session.blockedProfile();
  // A made-up id does not match the selected profile, so a session without a profile counts as
  // another profile's.
  return {.blockedProfileId = profile ? profile->id() : foundation::UUID(),
          .startTime = session.startTime(),
          .endTime = session.endTime(),
          .breakStartTime = session.breakStartTime(),
          .breakEndTime = session.breakEndTime(),
          .pauseStartTime = session.pauseStartTime(),
          .pauseEndTime = session.pauseEndTime(),
          .expectedEndTime = session.expectedEndDate(),
          .breakOrPauseEndTime = session.pauseOrBreakEndDate(),
          .usedBreakDurationInSeconds = session.usedBreakDurationInSeconds()};
}

WidgetProfileInfo ProfileControlProvider::profileInfo(const BlockedProfiles& profile) {
  auto selection = profile.selectedActivity();
  auto domains = profile.domains();
  WidgetProfileInfo info;
  info.enableStrictMode = profile.enableStrictMode();
  info.enableAllowMode = profile.enableAllowMode();
  // Tokens and typed domains are added together: 3 applications, 2 categories, 1 web domain and 4
  // domains give 10. Absent domains count as 0.
  info.selectedItemCount = static_cast<std::int64_t>(
      selection.applicationTokens.size() + selection.categoryTokens.size() +
      selection.webDomainTokens.size() + (domains ? domains->size() : 0));
  info.strategyID = profile.blockingStrategyId();
  return info;
}

std::vector<WidgetProfileEntity> ProfileControlProvider::fetchProfileEntities() {
  auto container = openStore();
  ModelContext context(*container);
  context.setAutosaveEnabled(false);
  auto profiles = context.fetch<BlockedProfiles>();
  // The fetch asks for no order, so sorting happens here. The stable sort leaves profiles whose
  // names compare equal in the order the fetch gave them.
  std::stable_sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) {
    return platform::foundation::localizedStandardCompare(a->name(), b->name()) < 0;
  });
  std::vector<WidgetProfileEntity> entities;
  // Id and name are copied into plain values, so the result does not depend on the container,
  // which closes on return.
  for (const auto& p : profiles) entities.push_back({p->id().uuidString(), p->name()});
  return entities;
}

}  // namespace murvi
