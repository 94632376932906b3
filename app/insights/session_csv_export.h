#pragma once
// The CSV file of the sessions of chosen profiles: a header line, then one line per session
// (the running one included) with its id, profile name and timestamps.

#include <string>
#include <vector>

#include "platform/foundation/uuid.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

enum class DataExportSortDirection { ascending, descending };
enum class DataExportTimeZone { utc, local };

inline constexpr const char* kSessionsCSVHeader =
    "session_id,profile_name,start_time,end_time,break_start_time,break_end_time";

// Lines joined by single line feeds, none after the last. Throws the store's ModelError when
// the fetch fails; reads only.
std::string exportSessionsCSV(const std::vector<platform::foundation::UUID>& profileIds,
                              platform::data::ModelContext& context,
                              DataExportSortDirection sortDirection, DataExportTimeZone timeZone);

// A field as a CSV line holds it: between double quotes, inner quotes doubled, when it holds a
// comma, a double quote, a line feed or a carriage return; otherwise unchanged. A field that
// begins with "=", "+", "-", "@", a tab or a carriage return is quoted with an apostrophe in
// front, so that a spreadsheet shows it rather than running it as a formula.
std::string csvField(const std::string& value);

}  // namespace murvi
