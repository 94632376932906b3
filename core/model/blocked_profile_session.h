#pragma once
// The persistent record of one run of a blocking profile, from its start by a strategy or a
// schedule until it ends. The session without an end is the running one; ended sessions stay
// for history, charts and export. Besides its fields it answers the state, break and timing
// questions every screen and the session controller ask, changes a running session (breaks,
// end) in step with the app group's running-session record, and finds and imports sessions in
// the store. No query fetches from the store or caches anything.

#include <memory>
#include <optional>
#include <string>

#include "core/model/blocked_profiles.h"
#include "core/model/shared_data.h"
#include "platform/data/model_context.h"
#include "platform/data/persistent_model.h"
#include "platform/foundation/date.h"

namespace murvi {

class BlockedProfileSession : public platform::data::PersistentModel {
 public:
  using Date = platform::foundation::Date;
  using Ptr = std::shared_ptr<BlockedProfileSession>;

  enum Field : std::size_t {
    kId,
    kTag,
    kBlockedProfile,
    kStartTime,
    kEndTime,
    kBreakStartTime,
    kBreakEndTime,
    kUsedBreakDurationInSeconds,
    kPauseStartTime,
    kPauseEndTime,
    kForceStarted,
  };

  static constexpr double kStandardExpiryGrace = 90;
  static constexpr double kShortExpiryGrace = 30;

  static const platform::data::EntityDescription& entityDescription();
  static Ptr makeForRestore();

  // A new running session of the profile, started now, with a fresh upper-case UUID text as id.
  // It joins the profile's sessions (and the profile's context, when the profile has one).
  static Ptr create(const std::string& tag, const BlockedProfiles::Ptr& profile, bool forceStarted);

  std::string id() const;
  void setId(const std::string& v);
  std::string tag() const;
  void setTag(const std::string& v);
  // Absent only when the profile was deleted without deleting its sessions first.
  BlockedProfiles::Ptr blockedProfile() const;
  void setBlockedProfile(const BlockedProfiles::Ptr& v);
  Date startTime() const;
  void setStartTime(Date v);
  std::optional<Date> endTime() const;
  void setEndTime(std::optional<Date> v);
  std::optional<Date> breakStartTime() const;
  void setBreakStartTime(std::optional<Date> v);
  std::optional<Date> breakEndTime() const;
  void setBreakEndTime(std::optional<Date> v);
  double usedBreakDurationInSeconds() const;
  void setUsedBreakDurationInSeconds(double v);
  std::optional<Date> pauseStartTime() const;
  void setPauseStartTime(std::optional<Date> v);
  std::optional<Date> pauseEndTime() const;
  void setPauseEndTime(std::optional<Date> v);
  bool forceStarted() const;
  void setForceStarted(bool v);

  // --- State and breaks ---
  bool isActive() const;
  bool isPauseActive() const;
  bool isBreakActive() const;
  bool isBreakAvailable() const;
  double duration() const;
  double breakAllowanceInSeconds() const;
  double currentBreakDuration(Date date) const;
  double singleBreakDuration(Date date) const;
  double usedBreakDuration(Date date) const;
  double totalBreakDuration() const;
  // The same of a session given by its stored fields, for figures read without the object.
  static double totalBreakDuration(double usedBreakDurationInSeconds,
                                   std::optional<Date> breakStart, std::optional<Date> breakEnd,
                                   std::optional<Date> end);
  SharedData::SessionSnapshot snapshot() const;

  // Changes of the running session, on the model and on the app group's running session. None
  // saves the context.
  void startBreak(Date date);
  void endBreak(Date date);
  void endSession();

  // --- Timing ---
  bool isScheduleSession() const;
  bool isTimerSession() const;
  std::optional<double> timerDurationInSeconds() const;
  std::optional<Date> scheduleEndDate() const;
  std::optional<Date> expectedEndDate() const;
  std::optional<Date> pauseOrBreakEndDate() const;
  std::optional<Date> hardModeUnlockDate() const;
  bool hasExpired(Date date, double grace = kStandardExpiryGrace) const;
  bool isHardModeLocked(Date date) const;
  bool shouldEndExpiredSession(Date date) const;
  double excludedBreakDuration(Date date) const;
  static double completedBreakDuration(std::optional<Date> breakStart, std::optional<Date> breakEnd,
                                       double used);
  double displayTime(Date date, std::optional<double> elapsed = std::nullopt) const;

  // --- Store operations ---
  // The running session that started last; none when there is none or the fetch fails.
  static Ptr mostRecentActiveSession(platform::data::ModelContext& context);
  // Throws ModelError.
  static Ptr findSession(const std::string& id, platform::data::ModelContext& context);
  // Writes a session the monitor extension recorded: updates the stored one with that id (and
  // saves), or creates it (unsaved). A snapshot of an unknown profile stores nothing.
  static void upsertSession(platform::data::ModelContext& context,
                            const SharedData::SessionSnapshot& snapshot);

 private:
  BlockedProfileSession();
  // The relevant end for expiry and display: the pause or break end while one runs, else the
  // expected end.
  std::optional<Date> relevantEndDate() const;
};

}  // namespace murvi
