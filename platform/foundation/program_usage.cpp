/*
 * Looks for a help flag among a program's arguments and prints the usage text when it finds one.
 */
#include "platform/foundation/program_usage.h"

#include <algorithm>
#include <cstdio>

namespace platform::foundation {

bool answersHelp(const std::vector<std::string>& arguments, std::string_view usage) {
  // The program's name is skipped; an empty list has none to skip.
  bool asked = std::any_of(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(),
                           [](const std::string& a) { return a == "--help" || a == "-h"; });
  if (!asked) return false;
  std::fwrite(usage.data(), 1, usage.size(), stdout);
  if (!usage.empty() && usage.back() != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
  return true;
}

}  // namespace platform::foundation
