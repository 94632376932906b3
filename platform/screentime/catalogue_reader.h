#pragma once
// Reads apps.json in the plain form the device writes it, without the general JSON parser: a
// blocking screen reads the catalogue on every wake, and parsing it into a JSON tree was a
// quarter of that wake's instructions. It declines (nullopt) any text it does not take in whole
// (other kinds of values, \u escapes, a repeated or a missing member, anything not JSON), and the
// caller then hands the text to the general decoder. What it does read is exactly what that
// decoder gives for the same text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screentime/installed_apps.h"

namespace platform::screentime {

class CatalogueReader {
 public:
  static std::optional<InstalledApps> read(std::string_view text);

 private:
  explicit CatalogueReader(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  bool catalogue(InstalledApps& out);
  // `[ {...}, ... ]` of records whose members are all texts; `fields` names the required ones,
  // in the record's order, and `values` receives them.
  template <class Record, std::size_t N>
  bool records(std::vector<Record>& out, const char* const (&fields)[N]);
  bool record(const char* const* fields, std::size_t count, std::string* values);
  bool text(std::string& out);
  bool memberName(std::string& key);
  bool character(std::string& out);
  void skipSpace();
  bool take(char c);

  const char* at_;
  const char* end_;
};

}  // namespace platform::screentime
