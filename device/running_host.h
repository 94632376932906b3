#pragma once
// The phone being served for a device directory (`murvi-device run`), found through
// system/host.json. The command line's panel commands (nfc, scan) go to it when there is one:
// that host runs the app whose reader session or scanner the user opened on the page, which a
// command's own short-lived host would not.

#include <optional>
#include <string>

#include "platform/foundation/json_fwd.h"

namespace murvi::device {

// The lock of the one host of the device in use (a served phone, or a command's own host),
// taken before the host looks for another and held while it runs; the kernel lets it go
// however the process ends. Two phones started at the same instant would otherwise both find
// none and both serve, and commands started at once would each start a Murvi that the first
// one's stops.
class HostLock {
 public:
  // Waits up to `waitSeconds` for another process to let the lock go; none when it did not.
  static std::optional<HostLock> take(double waitSeconds = 0);

  HostLock(HostLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HostLock& operator=(HostLock&&) = delete;
  HostLock(const HostLock&) = delete;
  ~HostLock();

 private:
  explicit HostLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct RunningHost {
  int pid = 0;
  int port = 0;

  // The host recorded for the device in use, when its process still runs.
  static std::optional<RunningHost> find();
  // Whether something listens on the host's port: a record whose process number was taken by
  // another process after the host ended has none.
  bool listens() const;
  // Records this process as the device's host on `port`; withdraw() removes the record when it
  // is still this process's.
  static void publish(int port);
  static void withdraw();

  // Posts a page request to the host's API. None when nothing listens on its port (the record
  // outlived the host); otherwise its JSON answer, with `status` set to the HTTP status, or,
  // when the host took the request but did not answer, status 504 and the reason as "error".
  std::optional<platform::foundation::Json> post(const std::string& path,
                                                 const platform::foundation::Json& body,
                                                 int& status) const;
};

}  // namespace murvi::device
