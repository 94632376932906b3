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

// For a program the system starts for one callback: runs `body` as runReportingErrors does,
// writes out what is buffered for standard output and error, and ends the process with the
// status, leaving what it still holds (its store connections, its heap, objects with static
// storage) to the kernel, which releases it all at once. Every write to a store is committed
// before its statement returns and closing a store checkpoints nothing, so closing them one by
// one (unlocking, unmapping each shared index) would only cost time: a millisecond or more per
// store on a busy phone.
[[noreturn]] void runOneShotProgram(std::string_view program, const std::function<int()>& body);

// True inside runOneShotProgram's body: what the process builds for its one answer may be left
// to the exit instead of taken apart.
bool endsAtOnce();

}  // namespace platform::foundation
