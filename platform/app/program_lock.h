#pragma once
// One main program per device, as on a phone: the program holds this lock on its device
// directory for its whole life, so that a second one started on the same device (by a
// command, a test, a person) stops at once instead of acting on the same store beside it.
// The lock is the kernel's, so it is let go when the process ends however it ends.

#include <optional>
#include <string>

namespace platform::app {

class ProgramLock {
 public:
  static constexpr const char* kFileName = "program.lock";

  // Takes the device's lock for this process. nullopt when another process holds it;
  // `holder` then names that process for the message. Throws std::system_error when the lock
  // file can be neither made nor opened (a read-only device directory that has none).
  static std::optional<ProgramLock> acquire(int* holder = nullptr);

  ProgramLock(ProgramLock&& other) noexcept;
  ProgramLock& operator=(ProgramLock&& other) noexcept;
  ProgramLock(const ProgramLock&) = delete;
  ProgramLock& operator=(const ProgramLock&) = delete;
  ~ProgramLock();

  // What the program says when it cannot run.
  static std::string refusal(int holder);

 private:
  explicit ProgramLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform::app
