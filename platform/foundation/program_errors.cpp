#include "platform/foundation/program_errors.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/foundation/console.h"

namespace platform::foundation {

int runReportingErrors(std::string_view program, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    printErrorLine(std::string(program) + ": " + error.what());
  } catch (...) {
    printErrorLine(std::string(program) + ": stopped by an unknown error");
  }
  return 1;
}

namespace {
bool gEndsAtOnce = false;
}  // namespace

bool endsAtOnce() { return gEndsAtOnce; }

void runOneShotProgram(std::string_view program, const std::function<int()>& body) {
  gEndsAtOnce = true;
  int status = runReportingErrors(program, body);
  // The C++ standard streams, synchronized with the C library's as they are by default, keep
  // nothing of their own to write out.
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace platform::foundation
