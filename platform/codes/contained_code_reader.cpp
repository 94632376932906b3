#include "platform/codes/contained_code_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codes/gray_image.h"

namespace platform::codes {

namespace {

using Outcome = ContainedCodeRead::Outcome;

// The child's answer: one outcome byte; for a code, its kind, its text and its corners.
void put(std::string& out, const void* data, std::size_t size) {
  out.append(static_cast<const char*>(data), size);
}

std::string encode(const ContainedCodeRead& read) {
  std::string out;
  auto outcome = static_cast<std::uint8_t>(read.outcome);
  put(out, &outcome, 1);
  if (read.code) {
    auto symbology = static_cast<std::int32_t>(read.code->symbology);
    auto size = static_cast<std::uint32_t>(read.code->text.size());
    put(out, &symbology, sizeof symbology);
    put(out, &size, sizeof size);
    out += read.code->text;
    auto corners = static_cast<std::uint32_t>(read.code->corners.size());
    put(out, &corners, sizeof corners);
    for (const auto& c : read.code->corners) {
      put(out, &c.x, sizeof c.x);
      put(out, &c.y, sizeof c.y);
    }
  }
  return out;
}

// A failed read for an answer cut short or not what the child writes.
ContainedCodeRead decode(const std::string& in) {
  std::size_t at = 0;
  auto take = [&](void* data, std::size_t size) {
    if (in.size() - at < size) return false;
    std::memcpy(data, in.data() + at, size);
    at += size;
    return true;
  };
  ContainedCodeRead read;
  std::uint8_t outcome = 0;
  if (!take(&outcome, 1) || outcome > static_cast<std::uint8_t>(Outcome::failed)) return {};
  read.outcome = static_cast<Outcome>(outcome);
  if (read.outcome != Outcome::found) return read;
  std::int32_t symbology = 0;
  std::uint32_t size = 0, corners = 0;
  if (!take(&symbology, sizeof symbology) || !take(&size, sizeof size) || in.size() - at < size) {
    return {};
  }
  DecodedCode code;
  code.symbology = static_cast<CodeSymbology>(symbology);
  code.text = in.substr(at, size);
  at += size;
  if (!take(&corners, sizeof corners) || corners > 4) return {};
  for (std::uint32_t i = 0; i < corners; ++i) {
    CodePoint p;
    if (!take(&p.x, sizeof p.x) || !take(&p.y, sizeof p.y)) return {};
    code.corners.push_back(p);
  }
  read.code = std::move(code);
  return read;
}

// The address space this process takes now: the child's bound is counted above it, so that
// what the program had mapped before (a sanitizer's shadow, the libraries) does not count.
std::size_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A test stands in a fault of the third-party decoder with MURVI_TEST_DECODER_FAULT: "abort"
// (an assertion), "hang" (a decode that never ends) or "memory" (one that takes all memory).
void standInFault() {
  const char* fault = std::getenv("MURVI_TEST_DECODER_FAULT");
  if (!fault) return;
  std::string kind = fault;
  if (kind == "abort") std::abort();
  if (kind == "hang") {
    for (;;) ::pause();
  }
  if (kind == "memory") {
    std::vector<std::vector<char>> taken;
    for (;;) taken.emplace_back(64 * 1024 * 1024, 'x');
  }
}

ContainedCodeRead readHere(const foundation::Data& file,
                           const std::vector<CodeSymbology>& accepted) {
  standInFault();
  auto image = decodeImage(file);
  if (!image) return {Outcome::notAnImage, std::nullopt};
  auto code = readCode(*image, accepted);
  return {code ? Outcome::found : Outcome::noCode, code};
}

[[noreturn]] void runChild(int answer, const foundation::Data& file,
                           const std::vector<CodeSymbology>& accepted, std::size_t memoryBound,
                           unsigned seconds) {
  rlimit memory{memoryBound, memoryBound};
  ::setrlimit(RLIMIT_AS, &memory);
  rlimit cpu{seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // Time spent waiting (a lock some other thread held at the fork) counts as well.
  ::alarm(seconds);
  std::string out = encode(readHere(file, accepted));
  for (std::size_t at = 0; at < out.size();) {
    ssize_t n = ::write(answer, out.data() + at, out.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(1);
    at += static_cast<std::size_t>(n);
  }
  // No destructors, no handlers of the parent's: the answer is written.
  ::_exit(0);
}

}  // namespace

ContainedCodeRead readCodeContained(const foundation::Data& file,
                                    const std::vector<CodeSymbology>& accepted,
                                    const DecoderLimits& limits) {
  const unsigned seconds = static_cast<unsigned>(std::max(1.0, std::ceil(limits.seconds)));
  const std::size_t memoryBound = mappedBytes() + limits.memoryBytes;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {};
  }
  if (pid == 0) {
    ::close(fds[0]);
    runChild(fds[1], file, accepted, memoryBound, seconds);
  }
  ::close(fds[1]);

  // The answer, read until the child closes its end; a child past its time is ended here too,
  // whatever it does with its alarm.
  std::string answer;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 2);
  bool late = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      late = true;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return decode(answer);
}

}  // namespace platform::codes
