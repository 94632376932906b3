#include "app/insights/session_csv_export.h"

#include <map>
#include <memory>
#include <string_view>

#include "core/model/blocked_profile_session.h"
#include "platform/data/model_context.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/time_zone.h"

namespace murvi {

using platform::foundation::Date;
using platform::foundation::TimeZone;

namespace {

// Internet date and time with milliseconds ("2025-03-09T14:05:07.250Z",
// "2025-03-09T15:05:07.250+01:00"), the offset from the system's zone database.
std::string timestamp(std::optional<Date> date, const TimeZone& zone) {
  return date ? platform::foundation::ISO8601DateFormatter::string(*date, zone) : std::string();
}

}  // namespace

std::string csvField(const std::string& value) {
  // A spreadsheet runs a field that begins with one of these as a formula; an apostrophe in
  // front, inside the quotes, makes it show as text.
  const bool formula =
      !value.empty() && std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos;
  // A lone carriage return is quoted too: readers take it for the end of a record.
  if (!formula && value.find_first_of(",\"\n\r") == std::string::npos) return value;
  std::string out = formula ? "\"'" : "\"";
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
    text += csvField(timestamp(session->startTime(), zone)) + ',';
    text += csvField(timestamp(session->endTime(), zone)) + ',';
    text += csvField(timestamp(session->breakStartTime(), zone)) + ',';
    text += csvField(timestamp(session->breakEndTime(), zone));
  }
  return text;
}

}  // namespace murvi
