#pragma once
// How every program of the device ends on an error nothing else handled: a damaged file, a
// device directory it cannot use. The phone ends a program that throws; here it says why on
// standard error and exits with status 1, instead of aborting with no more than the error's
// type.

#include <functional>
#include <string_view>

namespace platform::foundation {

// Runs `body` and returns its status; an exception that leaves it is reported as
// "<program>: <what>" and becomes status 1.
int runReportingErrors(std::string_view program, const std::function<int()>& body);

}  // namespace platform::foundation
