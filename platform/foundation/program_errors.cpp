#include "platform/foundation/program_errors.h"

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

}  // namespace platform::foundation
