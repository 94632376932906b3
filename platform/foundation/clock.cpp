#include "platform/foundation/clock.h"

#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"

namespace platform::foundation {
namespace fs = std::filesystem;

namespace {

// clock.json is read on every "now"; a stat tells whether it changed since the last read.
struct ClockCache {
  std::mutex mutex;
  std::string path;
  ino_t inode = 0;
  timespec mtime{};
  off_t size = -1;
  Clock::State state;
};
ClockCache& cache() {
  static ClockCache c;
  return c;
}

// The clock file's state; a mode of its own name with the member it needs.
Clock::State decode(const Json& j) {
  Clock::State s;
  auto mode = deviceFileMember<std::string>(j, "mode").value_or("real");
  if (mode == "frozen") {
    s.mode = Clock::Mode::frozen;
    s.frozenAt = Date(deviceFileMember<double>(j, "frozenAt").value_or(0.0));
  } else if (mode == "offset") {
    s.mode = Clock::Mode::offset;
    s.offsetSeconds = deviceFileMember<double>(j, "offsetSeconds").value_or(0.0);
  }
  return s;
}

void write(const Clock::State& s) {
  nlohmann::json j;
  switch (s.mode) {
    case Clock::Mode::real:
      j["mode"] = "real";
      break;
    case Clock::Mode::offset:
      j["mode"] = "offset";
      j["offsetSeconds"] = s.offsetSeconds;
      break;
    case Clock::Mode::frozen:
      j["mode"] = "frozen";
      j["frozenAt"] = s.frozenAt.timeIntervalSinceReferenceDate;
      break;
  }
  writeFileAtomically(DeviceDirectory::current() / "clock.json", j.dump(2) + "\n");
}

}  // namespace

Date Clock::realNow() {
  using namespace std::chrono;
  double unix = duration<double>(system_clock::now().time_since_epoch()).count();
  return Date::fromTimeIntervalSince1970(unix);
}

Clock::State Clock::state() {
  ClockCache& c = cache();
  // Reading needs no folder: a device directory not made yet has no clock file either. The
  // name is put together as text: "now" is read several times a request.
  std::string path = DeviceDirectory::location().native();
  if (!path.empty() && path.back() != '/') path += '/';
  path += "clock.json";
  std::lock_guard lock(c.mutex);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    c.path = path;
    c.size = -1;
    c.state = State{};
    return c.state;
  }
  bool same = c.path == path && c.inode == st.st_ino && c.size == st.st_size &&
              c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec;
  if (!same) {
    c.path = path;
    c.inode = st.st_ino;
    c.size = st.st_size;
    c.mtime = st.st_mtim;
    // A file that is not the clock's leaves the device on real time, as a missing one does; it
    // is named, and left for whoever wrote it.
    c.state = readDeviceFileOr<State>(path, decode, State{});
  }
  return c.state;
}

Date Clock::now() {
  State s = state();
  switch (s.mode) {
    case Mode::frozen:
      return s.frozenAt;
    case Mode::offset:
      return realNow().addingTimeInterval(s.offsetSeconds);
    case Mode::real:
      break;
  }
  return realNow();
}

void Clock::freeze(Date at) { write(State{Mode::frozen, 0, at}); }

void Clock::advance(double seconds) {
  State s = state();
  if (s.mode == Mode::frozen) {
    s.frozenAt = s.frozenAt.addingTimeInterval(seconds);
  } else {
    s.mode = Mode::offset;
    s.offsetSeconds += seconds;
  }
  write(s);
}

void Clock::set(Date at) {
  State s = state();
  if (s.mode == Mode::frozen) {
    s.frozenAt = at;
  } else {
    s.mode = Mode::offset;
    s.offsetSeconds = at.timeIntervalSince(realNow());
  }
  write(s);
}

void Clock::useReal() { write(State{}); }

ScopedFrozenClock::ScopedFrozenClock(Date at) : previous_(Clock::state()) { Clock::freeze(at); }

ScopedFrozenClock::~ScopedFrozenClock() {
  try {
    write(previous_);
  } catch (...) {
    // Ignored: the device directory may already be gone at the end of a test.
  }
}

}  // namespace platform::foundation
