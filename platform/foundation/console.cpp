#include "platform/foundation/console.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace platform::foundation {

namespace {
std::atomic<bool> gLinesToStandardError{false};

// One write of the whole line: lines of several threads never interleave.
void writeLine(std::FILE* stream, std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}
}  // namespace

void printLine(std::string_view line) { writeLine(gLinesToStandardError ? stderr : stdout, line); }

void printErrorLine(std::string_view line) { writeLine(stderr, line); }

void printLinesToStandardError() { gLinesToStandardError = true; }

}  // namespace platform::foundation
