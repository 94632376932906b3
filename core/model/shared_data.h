#pragma once
// The app-group store the five programs share: a snapshot of every profile, the running
// session, and the sessions the monitor extension ended that the main program has not yet
// imported. Each profile's snapshot is its own key, so a program that needs one profile reads
// and decodes that one alone, whatever the number of profiles, and a change of one profile is
// one small write that loses none of another program's. Every other access reads or writes a
// whole key. Readers turn anything unreadable into the empty value and report nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "core/model/physical_unblock_item.h"
#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/family_activity_selection.h"

namespace murvi {

class SharedData {
 public:
  // What the extensions need to know of a profile; they never open the main program's store.
  struct ProfileSnapshot {
    platform::foundation::UUID id;
    std::string name;
    platform::screentime::FamilyActivitySelection selectedActivity;
    platform::foundation::Date createdAt;
    platform::foundation::Date updatedAt;
    std::optional<std::string> blockingStrategyId;
    std::optional<platform::foundation::Data> strategyData;
    std::int64_t order = 0;
    bool enableLiveActivity = false;
    std::optional<std::uint32_t> reminderTimeInSeconds;
    std::optional<std::string> customReminderMessage;
    bool enableBreaks = false;
    std::int64_t breakTimeInMinutes = 0;
    std::optional<bool> allowMultipleBreaks;
    bool enableStrictMode = false;
    bool enableBlockAppInstallation = false;
    bool enableAllowMode = false;
    bool enableAllowModeDomains = false;
    bool enableSafariBlocking = false;
    std::optional<bool> enableAdultContentBlocking;
    std::optional<bool> enableMacSync;
    std::optional<std::vector<std::string>> domains;
    std::optional<std::string> physicalUnblockNFCTagId;
    std::optional<std::string> physicalUnblockQRCodeId;
    std::optional<std::vector<PhysicalUnblockItem>> physicalUnblockItems;
    std::optional<BlockedProfileSchedule> schedule;
    std::optional<bool> disableBackgroundStops;
    std::optional<bool> enableEmergencyUnblock;

    bool operator==(const ProfileSnapshot&) const = default;
  };

  // The running or a completed session, as every program sees it.
  struct SessionSnapshot {
    std::string id;
    std::string tag;
    platform::foundation::UUID blockedProfileId;
    platform::foundation::Date startTime;
    std::optional<platform::foundation::Date> endTime;
    std::optional<platform::foundation::Date> breakStartTime;
    std::optional<platform::foundation::Date> breakEndTime;
    std::optional<double> usedBreakDurationInSeconds;
    std::optional<platform::foundation::Date> pauseStartTime;
    std::optional<platform::foundation::Date> pauseEndTime;
    bool forceStarted = false;

    bool operator==(const SessionSnapshot&) const = default;
  };

  using ProfileSnapshotMap = std::map<std::string, ProfileSnapshot>;  // key: upper-case UUID text

  // Each profile's snapshot is stored under this prefix followed by its key (upper-case UUID
  // text). A store written before profiles had their own keys holds the whole map under
  // kProfileSnapshotsKey: it is read as well, and the first change of any profile moves it onto
  // the keys of its profiles.
  static constexpr const char* kProfileSnapshotKeyPrefix = "profileSnapshot.";
  static constexpr const char* kProfileSnapshotsKey = "profileSnapshots";
  static constexpr const char* kActiveScheduleSessionKey = "activeScheduleSession";
  static constexpr const char* kCompletedScheduleSessionsKey = "completedScheduleSessions";
  // The session that ended last, by any program, with its end: a schedule start reported late
  // looks at it, so that its session does not run over one ended inside its window.
  static constexpr const char* kLastEndedSessionKey = "lastEndedSession";
  // The identifier of the last ended session when the user ended it; absent when the clock did
  // (a timer, a schedule window, another profile's window start).
  static constexpr const char* kLastSessionEndedByTheUserKey = "lastSessionEndedByTheUser";
  // The newest completed sessions, after those of the key above. An interval's end adds its
  // session here, a short value, instead of rewriting the whole list; once this value passes
  // kRecentCompletedSessionsBytes it is moved onto the end of the whole list in one step. A
  // stored list without this key reads as before.
  static constexpr const char* kRecentCompletedScheduleSessionsKey =
      "recentCompletedScheduleSessions";
  static constexpr std::size_t kRecentCompletedSessionsBytes = 2048;

  // The profile map is every profile's key; the map and the running session reload both
  // controls after every write (also when an unencodable value removed the key); the completed
  // list does not. An entry that cannot be read is left out of the map.
  static ProfileSnapshotMap profileSnapshots();
  // Replaces every profile's snapshot in one step. A map with an unencodable entry stores no
  // profiles, so that no reader sees a mix of the old and the new.
  static void setProfileSnapshots(const ProfileSnapshotMap& snapshots);
  // One profile's snapshot (key: upper-case UUID text), decoding no other: none when it is not
  // stored or cannot be read.
  static std::optional<ProfileSnapshot> profileSnapshot(const std::string& profileId);
  // One profile's entry set or removed in one transaction, then both controls reload. An
  // unencodable snapshot removes the entry.
  static void setProfileSnapshot(const std::string& profileId, const ProfileSnapshot& snapshot);
  static void removeProfileSnapshot(const std::string& profileId);
  static std::optional<SessionSnapshot> activeScheduleSession();
  // No session is stored as the JSON literal null.
  static void setActiveScheduleSession(const std::optional<SessionSnapshot>& session);
  // Both keys above, read in one step: the whole list, then the newest.
  static std::vector<SessionSnapshot> completedScheduleSessions();
  // Stores the whole list under the first key and removes the newest.
  static void setCompletedScheduleSessions(const std::vector<SessionSnapshot>& sessions);
  // Puts back a running session that the store still holds as the running record, when none
  // is stored and no end of it waits in the completed list. One step, so an end that another
  // program records after the caller read the store is never undone. Whether it wrote.
  static bool restoreActiveScheduleSession(const SessionSnapshot& session);

  // The running-session changes. Each names the session it means: a running session with
  // another id belongs to someone else (another process may have replaced it since the caller
  // looked) and is left untouched, with nothing written or reloaded.

  enum class UpdateResult {
    updated,       // the session was changed and written back
    noSession,     // none stored (or unreadable): "no session" was written, with reloads
    otherSession,  // a different session is stored: nothing written
  };
  // Reads the running session, applies `change` when it is `sessionId`, writes it back.
  static UpdateResult updateActiveScheduleSession(
      const std::string& sessionId, const std::function<void(SessionSnapshot&)>& change);

  // Ends the running break at `date`. With multiple breaks the elapsed break time is added to
  // the used seconds, capped at the allowance. No running session of that id: nothing happens.
  static void endActiveBreak(const std::string& sessionId, platform::foundation::Date date,
                             bool allowMultipleBreaks, double allowanceInSeconds);
  // Removes both pause times (two read-change-write rounds, committed together).
  static void clearActivePause(const std::string& sessionId);
  // Removes both break times (two read-change-write rounds, committed together).
  static void clearActiveBreak(const std::string& sessionId);
  // Ends the running session now, appends it to the completed list and stores no session.
  // A session whose end was set by the clock (a timer, a schedule window) and is noticed late
  // ends at `at` instead, never before its start. Whether it ended it (false when another
  // session, or none, is stored).
  // Who ended a session: the user's end is theirs to keep, one set by the clock is not.
  enum class EndedBy { clock, user };
  static bool endActiveSession(const std::string& sessionId,
                               std::optional<platform::foundation::Date> at = std::nullopt,
                               EndedBy by = EndedBy::clock);
  // The session endActiveSession last ended, and its end; none before the first.
  static std::optional<SessionSnapshot> lastEndedSession();
  // Whether the user ended the session endActiveSession last ended.
  static bool lastSessionEndedByTheUser();
  static std::optional<platform::foundation::Date> lastSessionEnd();
  // Moves the end of a session that already ended back to `end` (never before its start, never
  // later than it was), in one step: in the completed list while it waits there, else listed
  // there again with that end, so that the next import corrects the store. The last ended
  // session follows when it is this one.
  static void moveCompletedSessionEnd(const SessionSnapshot& ended, platform::foundation::Date end);
  // Takes a session's end out of the completed list (both keys) in one step, once the store
  // holds it; a key left empty is removed. An end of it listed since with another time (moved
  // by a schedule start) stays for the next import.
  static void forgetCompletedSession(const std::string& sessionId, platform::foundation::Date end);
};

void to_json(platform::foundation::Json& j, const SharedData::ProfileSnapshot& s);
void from_json(const platform::foundation::Json& j, SharedData::ProfileSnapshot& s);
void to_json(platform::foundation::Json& j, const SharedData::SessionSnapshot& s);
void from_json(const platform::foundation::Json& j, SharedData::SessionSnapshot& s);

}  // namespace murvi
