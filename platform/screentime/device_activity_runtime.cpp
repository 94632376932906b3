#include "platform/screentime/device_activity_runtime.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

extern char** environ;

namespace platform::screentime {

using foundation::Calendar;
using foundation::Clock;
using foundation::Date;

namespace {

struct Boundary {
  MonitoredActivity activity;
  bool isEnd = false;
  Date at;
};

// Holds the device's delivery lock, so two hosts of one device never report at once.
class DeliveryLock {
 public:
  DeliveryLock() {
    auto path = foundation::DeviceDirectory::system() / "activity-runtime.lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~DeliveryLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  DeliveryLock(const DeliveryLock&) = delete;
  DeliveryLock& operator=(const DeliveryLock&) = delete;

 private:
  int fd_ = -1;
};

// A repeating window whose start nobody reported and that is over by now is skipped: nothing
// was opened that its end would have to close.
bool skipMissedWindow(const MonitoredActivity& a, Date now) {
  if (!a.schedule.repeats || a.startDelivered || !a.occurrence || a.occurrence->end() > now)
    return false;
  DeviceActivityRegistry::moveToOccurrence(a.name, a.registration,
                                           a.schedule.occurrence(now, Calendar::current()));
  return true;
}

std::optional<Boundary> pendingBoundary(const MonitoredActivity& a, Date now) {
  if (!a.occurrence) return std::nullopt;
  if (!a.startDelivered) {
    if (a.occurrence->start <= now) return Boundary{a, false, a.occurrence->start};
    return std::nullopt;
  }
  if (a.occurrence->end() <= now) return Boundary{a, true, a.occurrence->end()};
  return std::nullopt;
}

std::optional<Boundary> earliestDue(Date now, const std::set<DeviceActivityName>& waiting) {
  std::optional<Boundary> best;
  for (const auto& a : DeviceActivityRegistry::all()) {
    if (waiting.count(a.name)) continue;
    if (skipMissedWindow(a, now)) return earliestDue(now, waiting);
    auto b = pendingBoundary(a, now);
    if (!b) continue;
    if (!best || b->at < best->at || (b->at == best->at && b->isEnd && !best->isEnd)) best = b;
  }
  return best;
}

}  // namespace

DeviceActivityRuntime::DeviceActivityRuntime(std::filesystem::path monitorExecutable,
                                             std::chrono::milliseconds timeLimit)
    : monitorExecutable_(std::move(monitorExecutable)), timeLimit_(timeLimit) {}

std::vector<DeviceActivityRuntime::Delivery> DeviceActivityRuntime::deliverDue() {
  DeliveryLock lock;
  std::vector<Delivery> delivered;
  // An activity whose monitor did not complete a boundary waits for the next call: its later
  // boundaries must not overtake the one it missed.
  std::set<DeviceActivityName> failed;
  // Each round reports one boundary and records it once the monitor completed it; the bound
  // only guards against a registry that never settles.
  for (int round = 0; round < 1000; ++round) {
    auto boundary = earliestDue(Clock::now(), failed);
    if (!boundary) break;
    const auto& a = boundary->activity;
    delivered.push_back(
        run(a.name, boundary->isEnd ? "intervalDidEnd" : "intervalDidStart", boundary->at));
    // The system may end an extension at any moment. A boundary counts as reported only once
    // the monitor ran through it; otherwise it is reported again, so every handler must be
    // safe to run twice.
    if (delivered.back().exitStatus != 0) {
      failed.insert(a.name);
      continue;
    }
    if (!boundary->isEnd) {
      DeviceActivityRegistry::markStartDelivered(a.name, a.registration);
    } else if (a.schedule.repeats) {
      DeviceActivityRegistry::moveToOccurrence(
          a.name, a.registration, a.schedule.occurrence(a.occurrence->end(), Calendar::current()));
    } else {
      DeviceActivityRegistry::drop(a.name, a.registration);
    }
  }
  return delivered;
}

std::optional<Date> DeviceActivityRuntime::nextBoundary() const {
  std::optional<Date> next;
  for (const auto& a : DeviceActivityRegistry::all()) {
    if (!a.occurrence) continue;
    Date at = a.startDelivered ? a.occurrence->end() : a.occurrence->start;
    if (!next || at < *next) next = at;
  }
  return next;
}

DeviceActivityRuntime::Delivery DeviceActivityRuntime::run(const DeviceActivityName& activity,
                                                           const char* callback, Date boundary) {
  Delivery d{activity, callback, boundary, -1, {}};
  std::string program = monitorExecutable_.string();
  std::string device = foundation::DeviceDirectory::current().string();
  std::vector<std::string> args = {program, "--device", device, callback, activity.rawValue};
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return d;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // In a group of its own, so that ending it past its time limit ends what it started too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return d;
  }
  // A monitor that never finishes must not hold every later boundary (and the host's tick)
  // with it: past its time limit the system ends it, and its boundary is reported again.
  const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(-pid, SIGKILL);
      break;
    }
    pollfd ready{out[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) continue;  // the deadline is checked again
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      d.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  d.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return d;
}

}  // namespace platform::screentime
