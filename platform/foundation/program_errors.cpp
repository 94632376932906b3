#include "platform/foundation/program_errors.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>

namespace platform::foundation {

int runReportingErrors(std::string_view program, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << std::endl;
  } catch (...) {
    std::cerr << program << ": stopped by an unknown error" << std::endl;
  }
  return 1;
}

void runOneShotProgram(std::string_view program, const std::function<int()>& body) {
  int status = runReportingErrors(program, body);
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace platform::foundation
