/*
 * Keeps a blocking session as a stored row and carries it from its start through its breaks to its
 * end, or rebuilds it from a snapshot. Field access goes by position through the base class, so
 * the column list and the Field enum depend on each other. While a session runs its state is held
 * twice, in this model and in the app group's record, and startBreak, endBreak and endSession
 * write both. Break answers combine the stored dates with the profile's present settings, so
 * editing the profile can change them in mid-session.
 */
#include "core/model/blocked_profile_session.h"

#include <algorithm>

#include "core/model/after_next_save.h"
#include "core/model/model_hooks.h"
#include "core/model/persisted_value.h"
#include "core/model/strategy_catalogue.h"
#include "platform/data/model_error.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/console.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/uuid.h"

namespace murvi {

using platform::data::AttributeType;
using platform::data::EntityDescription;
using platform::data::FetchDescriptor;
using platform::data::Predicate;
using platform::data::Property;
using platform::data::StoredValue;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::UserDefaults;
namespace p = persisted;

const EntityDescription& BlockedProfileSession::entityDescription() {
  auto attr = [](const char* name, AttributeType type) { return Property::attribute(name, type); };
  // Built once, on the first call. The properties stand in the order of the Field enum, because
  // value(kTag) and its like pass only a position: a column added in one place and not at the same
  // place in the other would shift the accessors after it onto their neighbours' values.
  static const EntityDescription description{
      "BlockedProfileSession",
      {
          attr("id", AttributeType::text).unique(),
          attr("tag", AttributeType::text),
          Property::toOneLink("blockedProfile", "BlockedProfiles"),
          attr("startTime", AttributeType::date),
          attr("endTime", AttributeType::date).optional(),
          attr("breakStartTime", AttributeType::date).optional(),
          attr("breakEndTime", AttributeType::date).optional(),
          attr("usedBreakDurationInSeconds", AttributeType::real).defaultsTo(0.0),
          attr("pauseStartTime", AttributeType::date).optional(),
          attr("pauseEndTime", AttributeType::date).optional(),
          attr("forceStarted", AttributeType::boolean).defaultsTo(std::int64_t{0}),
      },
      {
          // Only running sessions: the running-session lookup stays as fast after years of
          // ended sessions as on the first day.
          {"BlockedProfileSession_running", {"startTime"}, "\"endTime\" IS NULL"},
          {"BlockedProfileSession_profile", {"blockedProfile", "startTime"}, ""},
          {"BlockedProfileSession_startTime", {"startTime"}, ""},
          // The charts ask for the sessions that reach into their days, which after years of
          // history are the few that ended lately.
          {"BlockedProfileSession_profileEnd", {"blockedProfile", "endTime"}, ""},
          {"BlockedProfileSession_endTime", {"endTime"}, ""},
      }};
  return description;
}

BlockedProfileSession::BlockedProfileSession() : PersistentModel(entityDescription()) {}

// Gives a session with no fields filled in; the caller sets them. The constructor is private, so
// the pointer is made with new here and not with make_shared.
BlockedProfileSession::Ptr BlockedProfileSession::makeForRestore() {
  return Ptr(new BlockedProfileSession());
}

BlockedProfileSession::Ptr BlockedProfileSession::create(const std::string& tag,
                                                         const BlockedProfiles::Ptr& profile,
                                                         bool forceStarted) {
  // Starts from the bare object and fills the id, tag, profile, start and force flag. The end,
  // break and pause dates are not set, so isActive is true and no break or pause is running.
  auto session = makeForRestore();
  session->setId(platform::foundation::UUID().uuidString());
  session->setTag(tag);
  session->setBlockedProfile(profile);
  session->setStartTime(Clock::now());
  session->setForceStarted(forceStarted);
  return session;
}

std::string BlockedProfileSession::id() const { return p::toText(value(kId)); }
void BlockedProfileSession::setId(const std::string& v) { setValue(kId, v); }
std::string BlockedProfileSession::tag() const { return p::toText(value(kTag)); }
void BlockedProfileSession::setTag(const std::string& v) { setValue(kTag, v); }
BlockedProfiles::Ptr BlockedProfileSession::blockedProfile() const {
  // The cast is unchecked and relies on the column being declared as a link to BlockedProfiles. A
  // missing profile comes back as null, which callers test before using it.
  return std::static_pointer_cast<BlockedProfiles>(relatedObject(kBlockedProfile));
}
void BlockedProfileSession::setBlockedProfile(const BlockedProfiles::Ptr& v) {
  setRelatedObject(kBlockedProfile, v);
}
Date BlockedProfileSession::startTime() const { return p::toDate(value(kStartTime)); }
void BlockedProfileSession::setStartTime(Date v) { setValue(kStartTime, p::from(v)); }
std::optional<Date> BlockedProfileSession::endTime() const {
  return p::toOptionalDate(value(kEndTime));
}
void BlockedProfileSession::setEndTime(std::optional<Date> v) {
  setValue(kEndTime, p::fromOptional(v));
}
std::optional<Date> BlockedProfileSession::breakStartTime() const {
  return p::toOptionalDate(value(kBreakStartTime));
}
void BlockedProfileSession::setBreakStartTime(std::optional<Date> v) {
  setValue(kBreakStartTime, p::fromOptional(v));
}
std::optional<Date> BlockedProfileSession::breakEndTime() const {
  return p::toOptionalDate(value(kBreakEndTime));
}
void BlockedProfileSession::setBreakEndTime(std::optional<Date> v) {
  setValue(kBreakEndTime, p::fromOptional(v));
}
double BlockedProfileSession::usedBreakDurationInSeconds() const {
  return p::toDouble(value(kUsedBreakDurationInSeconds));
}
void BlockedProfileSession::setUsedBreakDurationInSeconds(double v) {
  setValue(kUsedBreakDurationInSeconds, p::from(v));
}
std::optional<Date> BlockedProfileSession::pauseStartTime() const {
  return p::toOptionalDate(value(kPauseStartTime));
}
void BlockedProfileSession::setPauseStartTime(std::optional<Date> v) {
  setValue(kPauseStartTime, p::fromOptional(v));
}
std::optional<Date> BlockedProfileSession::pauseEndTime() const {
  return p::toOptionalDate(value(kPauseEndTime));
}
void BlockedProfileSession::setPauseEndTime(std::optional<Date> v) {
  setValue(kPauseEndTime, p::fromOptional(v));
}
bool BlockedProfileSession::forceStarted() const { return p::toBool(value(kForceStarted)); }
void BlockedProfileSession::setForceStarted(bool v) { setValue(kForceStarted, p::from(v)); }

// --- State and breaks ---

namespace {
const StrategyCatalogueEntry& strategyOf(const BlockedProfiles& profile) {
  return StrategyCatalogue::entryForProfile(profile.blockingStrategyId());
}
}  // namespace

bool BlockedProfileSession::isActive() const { return !endTime(); }

bool BlockedProfileSession::isPauseActive() const { return pauseStartTime() && !pauseEndTime(); }

// Needs more than an open pair of dates: the profile must still exist, allow breaks and use a
// strategy with timed breaks. Turning breaks off during a break makes this false at once, although
// breakStartTime stays set.
bool BlockedProfileSession::isBreakActive() const {
  auto profile = blockedProfile();
  if (!profile || !profile->enableBreaks()) return false;
  if (!strategyOf(*profile).allowsTimedBreaks) return false;
  return breakStartTime() && !breakEndTime();
}

bool BlockedProfileSession::isBreakAvailable() const {
  auto profile = blockedProfile();
  if (!profile || !profile->enableBreaks()) return false;
  if (!strategyOf(*profile).allowsTimedBreaks) return false;
  if (profile->allowMultipleBreaks()) {
    // With several breaks allowed, what counts is the time left. An allowance of 15 minutes is 900
    // seconds; with 600 used before and 120 in the running break, 180 remain and the answer is
    // true. At 900 used it turns false.
    double remaining = std::max(breakAllowanceInSeconds() - usedBreakDuration(Clock::now()), 0.0);
    return remaining > 0;
  }
  // With a single break, the answer stays true until that break has an end, so it is also true
  // while the break is running.
  return !breakEndTime();
}

// Wall-clock length with breaks and pauses included; a running session is measured up to now.
double BlockedProfileSession::duration() const {
  return endTime().value_or(Clock::now()).timeIntervalSince(startTime());
}

// Read from the profile at each call, so it follows a later edit of the break length. Without a
// profile there is no allowance.
double BlockedProfileSession::breakAllowanceInSeconds() const {
  auto profile = blockedProfile();
  return profile ? static_cast<double>(profile->breakTimeInMinutes()) * 60 : 0;
}

double BlockedProfileSession::currentBreakDuration(Date date) const {
  if (!isBreakActive()) return 0;
  // isBreakActive has already established that the start exists, so it can be dereferenced. A date
  // before the start gives 0 and not a negative length.
  return std::max(date.timeIntervalSince(*breakStartTime()), 0.0);
}

// A finished break is measured from its two dates whatever the profile now says, while an open one
// counts only as long as isBreakActive holds. The result is not capped by the allowance.
double BlockedProfileSession::singleBreakDuration(Date date) const {
  auto start = breakStartTime();
  if (!start) return 0;
  double d = 0;
  if (auto end = breakEndTime()) {
    d = end->timeIntervalSince(*start);
  } else if (isBreakActive()) {
    d = date.timeIntervalSince(*start);
  }
  return std::max(d, 0.0);
}

double BlockedProfileSession::usedBreakDuration(Date date) const {
  auto profile = blockedProfile();
  if (profile && profile->allowMultipleBreaks()) {
    // The stored total covers finished breaks only, so the running one is added here. With 600
    // seconds stored, 400 running and an allowance of 900, the result is 900, not 1000.
    return std::min(usedBreakDurationInSeconds() + currentBreakDuration(date),
                    breakAllowanceInSeconds());
  }
  return singleBreakDuration(date);
}

double BlockedProfileSession::totalBreakDuration() const {
  return totalBreakDuration(usedBreakDurationInSeconds(), breakStartTime(), breakEndTime(),
                            endTime());
}

double BlockedProfileSession::totalBreakDuration(double usedBreakDurationInSeconds,
                                                 std::optional<Date> breakStart,
                                                 std::optional<Date> breakEnd,
                                                 std::optional<Date> end) {
  double used = std::max(usedBreakDurationInSeconds, 0.0);
  if (!breakStart) return used;
  // With several breaks, endBreak has already added the last break to the total, so the larger
  // figure is taken and not the sum: 600 used and a last break of 240 give 600. With a single
  // break the total is not updated, so 0 used and 240 give 240.
  if (breakEnd) return std::max(used, std::max(breakEnd->timeIntervalSince(*breakStart), 0.0));
  // The session ended during a break, so endBreak never added that break to the total. It is
  // counted up to the session's end: 600 used and 100 open give 700.
  if (end) return used + std::max(end->timeIntervalSince(*breakStart), 0.0);
  return used;
}

SharedData::SessionSnapshot BlockedProfileSession::snapshot() const {
  SharedData::SessionSnapshot s;
  s.id = id();
  s.tag = tag();
  // Without a profile the snapshot keeps its initial blockedProfileId.
  if (auto profile = blockedProfile()) s.blockedProfileId = profile->id();
  s.startTime = startTime();
  s.endTime = endTime();
  s.breakStartTime = breakStartTime();
  s.breakEndTime = breakEndTime();
  s.usedBreakDurationInSeconds = usedBreakDurationInSeconds();
  s.pauseStartTime = pauseStartTime();
  s.pauseEndTime = pauseEndTime();
  s.forceStarted = forceStarted();
  return s;
}

void BlockedProfileSession::startBreak(Date date) {
  auto profile = blockedProfile();
  if (profile && profile->allowMultipleBreaks()) {
    // The previous break's dates must go before a new one starts: a leftover breakEndTime would
    // make isBreakActive false for the new break. Its length is not lost, since endBreak has added
    // it to the used total.
    SharedData::clearActiveBreak(id());
    setBreakStartTime(std::nullopt);
    setBreakEndTime(std::nullopt);
  }
  SharedData::updateActiveScheduleSession(
      id(), [&](SharedData::SessionSnapshot& s) { s.breakStartTime = date; });
  setBreakStartTime(date);
}

void BlockedProfileSession::endBreak(Date date) {
  auto profile = blockedProfile();
  if (profile && profile->allowMultipleBreaks()) {
    // Must be computed before breakEndTime is set below, because currentBreakDuration returns 0
    // once the break has an end and the break would go uncounted. A total of 600 plus a break of
    // 400 under an allowance of 900 is stored as 900.
    double used = std::min(currentBreakDuration(date) + usedBreakDurationInSeconds(),
                           breakAllowanceInSeconds());
    setUsedBreakDurationInSeconds(used);
    SharedData::updateActiveScheduleSession(
        id(), [&](SharedData::SessionSnapshot& s) { s.usedBreakDurationInSeconds = used; });
  }
  SharedData::updateActiveScheduleSession(
      id(), [&](SharedData::SessionSnapshot& s) { s.breakEndTime = date; });
  setBreakEndTime(date);
}

void BlockedProfileSession::endSession() {
  // A clock set back before the start must not record an end before it.
  const Date end = std::max(Clock::now(), startTime());
  auto profile = blockedProfile();
  // Taken before the end is set, so it describes the session as still running. The hook below gets
  // the id and start from it, and the strategy and its data from the profile's own snapshot.
  auto sessionSnapshot = snapshot();
  auto& ended = ModelHooks::of(modelContext()).sessionEnded;
  if (profile && ended) {
    auto profileSnapshot = profile->snapshot();
    ended({profileSnapshot.blockingStrategyId, profileSnapshot.strategyData, sessionSnapshot.id,
           profileSnapshot.id, sessionSnapshot.startTime});
  }
  // Recorded in the app group as an extension records an end, in one step: a program ended
  // before its store is saved finds the end there when it starts again and imports it, rather
  // than putting the session back. A running session that another program recorded since (a
  // schedule start not yet imported) is not this session's to end.
  const auto* context = modelContext();
  const bool recorded = UserDefaults::group().transaction([&] {
    if (SharedData::endActiveSession(id(), end, SharedData::EndedBy::user)) return true;
    // With no running session stored (or an unreadable one), the end still writes "no session"
    // twice, once as the update of the record with the end and once as its removal, each with
    // the controls' reloads.
    using Result = SharedData::UpdateResult;
    // The change passed in is empty: the call is made for its write and its result. Only noSession
    // leads to the removal, so nothing is cleared here when the record holds another running
    // session.
    if (SharedData::updateActiveScheduleSession(id(), [](SharedData::SessionSnapshot&) {}) ==
        Result::noSession)
      SharedData::setActiveScheduleSession(std::nullopt);
    return false;
  });
  // Once the store holds the end, the end this program recorded in the app group has done its
  // work.
  if (recorded && context)
    afterNextSave(*context, [sessionId = id(), end](const platform::data::DidSaveNotification&) {
      // The id and end were captured by value, since this runs at a later save, after endSession
      // has returned.
      SharedData::forgetCompletedSession(sessionId, end);
    });
  // From here on isActive is false for this object. The end reaches the store with the caller's
  // next save, which is also what the callback above waits for.
  setEndTime(end);
}

// --- Store operations ---

BlockedProfileSession::Ptr BlockedProfileSession::mostRecentActiveSession(
    platform::data::ModelContext& context) {
  try {
    // Filters on the missing end, sorts by start with the latest first and takes one row. The
    // filter has the same condition as the running-session index, which keeps the lookup off the
    // ended sessions.
    auto found = context.fetch<BlockedProfileSession>(
        {Predicate::isNull(kEndTime), {{kStartTime, false}}, 1});
    return found.empty() ? nullptr : found.front();
  } catch (const platform::data::ModelError&) {
    return nullptr;
  }
}

BlockedProfileSession::Ptr BlockedProfileSession::findSession(
    const std::string& id, platform::data::ModelContext& context) {
  // No sort or limit is given, because the id column is unique and at most one row can match.
  auto found = context.fetch<BlockedProfileSession>({Predicate::equal(kId, id), {}, {}});
  return found.empty() ? nullptr : found.front();
}

void BlockedProfileSession::upsertSession(platform::data::ModelContext& context,
                                          const SharedData::SessionSnapshot& snapshot) {
  BlockedProfiles::Ptr profile;
  try {
    profile = BlockedProfiles::findProfile(snapshot.blockedProfileId, context);
  } catch (const platform::data::ModelError&) {
    profile = nullptr;
  }
  if (!profile) {
    platform::foundation::printErrorLine("Profile not found when creating session from snapshot");
    return;
  }
  Ptr session;
  try {
    session = findSession(snapshot.id, context);
  } catch (const platform::data::ModelError&) {
    session = nullptr;
  }
  // A snapshot may carry no used total; the column is not optional, so that is stored as 0.
  const double used = snapshot.usedBreakDurationInSeconds.value_or(0);
  if (session) {
    // Everything but the id and the profile link is overwritten, empty dates included, so a break
    // or pause missing from the snapshot is also cleared in the store.
    session->setTag(snapshot.tag);
    session->setStartTime(snapshot.startTime);
    session->setEndTime(snapshot.endTime);
    session->setBreakStartTime(snapshot.breakStartTime);
    session->setBreakEndTime(snapshot.breakEndTime);
    session->setUsedBreakDurationInSeconds(used);
    session->setPauseStartTime(snapshot.pauseStartTime);
    session->setPauseEndTime(snapshot.pauseEndTime);
    session->setForceStarted(snapshot.forceStarted);
    try {
      context.save();
    } catch (const platform::data::ModelError&) {
      // Ignored: the update stays in the context and goes with its next save.
    }
    return;
  }
  session = create(snapshot.tag, profile, snapshot.forceStarted);
  // create has just given the session a fresh id and the present time as its start. Both are
  // replaced, so that a later import of the same snapshot finds this row by id and updates it.
  session->setId(snapshot.id);
  session->setStartTime(snapshot.startTime);
  session->setEndTime(snapshot.endTime);
  session->setBreakStartTime(snapshot.breakStartTime);
  session->setBreakEndTime(snapshot.breakEndTime);
  session->setUsedBreakDurationInSeconds(used);
  session->setPauseStartTime(snapshot.pauseStartTime);
  session->setPauseEndTime(snapshot.pauseEndTime);
  context.insert(session);
}

}  // namespace murvi
