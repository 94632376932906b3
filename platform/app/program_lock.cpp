#include "platform/app/program_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/foundation/device_directory.h"

namespace platform::app {

std::optional<ProgramLock> ProgramLock::acquire(int* holder) {
  auto path = foundation::DeviceDirectory::system() / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A device directory that cannot be written still locks through a lock file already there
  // (the kernel's lock needs no write access), so the program goes on to say what it cannot
  // store instead of claiming that another Murvi runs.
  const int cannotMake = errno;
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw std::system_error(cannotMake, std::generic_category(),
                            "cannot take the device's lock " + path.string());
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (holder) {
      char buffer[32] = {};
      ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
      *holder = n > 0 ? std::atoi(buffer) : 0;
    }
    ::close(fd);
    return std::nullopt;
  }
  // The holder's process id, for the message a second program gives.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // Ignored: the id is only for the message; the lock itself is held.
  }
  return ProgramLock(fd);
}

ProgramLock::ProgramLock(ProgramLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

ProgramLock& ProgramLock::operator=(ProgramLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

ProgramLock::~ProgramLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ProgramLock::refusal(int holder) {
  return "Murvi already runs on this device" +
         (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
         "; one device runs one Murvi.";
}

}  // namespace platform::app
