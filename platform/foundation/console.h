#pragma once
// The console: the lines a program prints for whoever watches it, as the phone's print() does.
// Written through the C library's streams: a short-lived extension that includes <iostream>
// anywhere constructs the eight standard C++ stream objects and the classic locale at every
// start, which costs it more than all its prints.

#include <string_view>

namespace platform::foundation {

// Prints one line on the console (standard output, unless sent elsewhere below) and writes it
// through at once.
void printLine(std::string_view line);
// Prints one line on standard error and writes it through at once: for failures.
void printErrorLine(std::string_view line);
// From now on, console lines go to standard error: for a program whose standard output carries
// a protocol.
void printLinesToStandardError();

}  // namespace platform::foundation
