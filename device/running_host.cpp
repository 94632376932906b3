#include "device/running_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {

namespace foundation = platform::foundation;
using foundation::Json;

namespace {
std::filesystem::path file() { return foundation::DeviceDirectory::system() / "host.json"; }

std::optional<RunningHost> recorded() {
  auto text = foundation::readFile(file());
  if (!text) return std::nullopt;
  Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object() || !j["pid"].is_number_integer() || !j["port"].is_number_integer()) {
    return std::nullopt;
  }
  RunningHost host{j["pid"].get<int>(), j["port"].get<int>()};
  if (host.pid <= 0 || host.port <= 0 || host.port > 65535) return std::nullopt;
  return host;
}

// Whether the port on this machine refuses a connection outright: nothing listens there. A
// host that is there but slow to accept (stopped, or its queue full) is not taken for absent.
bool refusesConnections(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int error = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd wait{fd, POLLOUT, 0};
      error = ETIMEDOUT;
      if (::poll(&wait, 1, 2000) == 1) {
        socklen_t size = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
      }
    }
  }
  ::close(fd);
  return error == ECONNREFUSED;
}
}  // namespace

std::optional<RunningHost> RunningHost::find() {
  auto host = recorded();
  // A record left by a host that ended (killed, crashed) names a process that is gone.
  if (!host || (::kill(host->pid, 0) != 0 && errno == ESRCH)) return std::nullopt;
  return host;
}

bool RunningHost::listens() const { return !refusesConnections(port); }

std::optional<HostLock> HostLock::take(double waitSeconds) {
  auto path = foundation::DeviceDirectory::system() / "host.lock";
  // Close-on-exec: the programs the host starts must not keep its lock once it ended.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot take the device's host lock " + path.string());
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Ignored: a file system without locks leaves the device unguarded, as it was before.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      return std::nullopt;
    }
    ::usleep(20 * 1000);
  }
  return HostLock(fd);
}

HostLock::~HostLock() {
  if (fd_ >= 0) ::close(fd_);
}

void RunningHost::publish(int port) {
  foundation::writeFileAtomically(file(), Json{{"pid", ::getpid()}, {"port", port}}.dump());
}

void RunningHost::withdraw() {
  auto host = recorded();
  if (host && host->pid == ::getpid()) {
    std::error_code ec;
    std::filesystem::remove(file(), ec);
  }
}

std::optional<Json> RunningHost::post(const std::string& path, const Json& body,
                                      int& status) const {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  // Longer than the host's own longest wait for its program (a link: three waits of 5 s).
  client.set_read_timeout(30, 0);
  auto res = client.Post(path.c_str(), body.dump(), "application/json");
  if (!res) {
    // Nothing listens on the port: the process of the record is not the host any more.
    if (res.error() == httplib::Error::Connection && refusesConnections(port)) return std::nullopt;
    // The host is there but did not answer, and may have taken the request and act on it
    // still: a command acting on its own beside it could do the same thing twice, with a
    // second host for one device.
    status = 504;
    return Json{{"error", "The phone serving this device (process " + std::to_string(pid) +
                              ") did not answer."}};
  }
  Json answer = Json::parse(res->body, nullptr, false);
  // Another program that took the port after the host ended does not answer in JSON.
  if (!answer.is_object()) return std::nullopt;
  status = res->status;
  return answer;
}

}  // namespace murvi::device
