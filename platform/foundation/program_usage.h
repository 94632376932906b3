#pragma once
// What every program of the device says when asked how it is used (`--help`, `-h`): its usage
// on standard output, and nothing done. A program must not take the question for a request,
// such as the main program starting on the default device.

#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// Whether `arguments` (the program's name first) ask for help; the usage was then printed.
bool answersHelp(const std::vector<std::string>& arguments, std::string_view usage);

}  // namespace platform::foundation
