#include "app/insights/session_csv_export.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>

#include "core/model/blocked_profile_session.h"
#include "platform/data/model_context.h"
#include "platform/foundation/time_zone.h"

namespace murvi {

using platform::foundation::Date;
using platform::foundation::TimeZone;

namespace {

// Internet date and time with milliseconds ("2025-03-09T14:05:07.250Z",
// "2025-03-09T15:05:07.250+01:00"), one formatter for a whole export.
class TimestampWriter {
 public:
  explicit TimestampWriter(const TimeZone& zone)
      : format_(u"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", icu::Locale("en_US_POSIX"), status_) {
    format_.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())));
  }

  std::string operator()(std::optional<Date> date) {
    if (!date || U_FAILURE(status_)) return {};
    icu::UnicodeString text;
    format_.format(date->timeIntervalSince1970() * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
  }

 private:
  UErrorCode status_ = U_ZERO_ERROR;
  icu::SimpleDateFormat format_;
};

}  // namespace

std::string csvField(const std::string& value) {
  // A lone carriage return is quoted too: readers take it for the end of a record.
  if (value.find_first_of(",\"\n\r") == std::string::npos) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string exportSessionsCSV(const std::vector<platform::foundation::UUID>& profileIds,
                              platform::data::ModelContext& context,
                              DataExportSortDirection sortDirection, DataExportTimeZone timeZone) {
  std::string text = kSessionsCSVHeader;
  if (profileIds.empty()) return text;

  // One fetch for every chosen profile.
  std::vector<platform::data::StoredValue> ids;
  ids.reserve(profileIds.size());
  for (const auto& id : profileIds) ids.emplace_back(id.uuidString());
  const auto sessions = context.fetch<BlockedProfileSession>(
      {platform::data::Predicate::in(BlockedProfileSession::kBlockedProfile, ids),
       {{BlockedProfileSession::kStartTime, sortDirection == DataExportSortDirection::ascending}},
       {}});

  // One zone for the whole file, as it is at the moment of the export.
  const TimeZone zone = timeZone == DataExportTimeZone::utc ? TimeZone::gmt() : TimeZone::current();
  TimestampWriter timestamp(zone);

  // The chosen profiles' names, read once rather than through each session's link.
  std::map<std::string, std::string> names;
  for (const auto& profile : context.fetch<BlockedProfiles>(
           {platform::data::Predicate::in(BlockedProfiles::kId, ids), {}, {}}))
    names[profile->id().uuidString()] = profile->name();
  auto profileName = [&](const BlockedProfileSession& session) {
    const auto& link = session.storedValue(BlockedProfileSession::kBlockedProfile);
    const auto* id = std::get_if<std::string>(&link);
    auto found = id ? names.find(*id) : names.end();
    return found != names.end() ? found->second : std::string();
  };

  text.reserve(text.size() + sessions.size() * 160);
  for (const auto& session : sessions) {
    text += '\n';
    text += csvField(session->id()) + ',';
    text += csvField(profileName(*session)) + ',';
    text += csvField(timestamp(session->startTime())) + ',';
    text += csvField(timestamp(session->endTime())) + ',';
    text += csvField(timestamp(session->breakStartTime())) + ',';
    text += csvField(timestamp(session->breakEndTime()));
  }
  return text;
}

}  // namespace murvi
