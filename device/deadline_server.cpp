#include "device/deadline_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

namespace murvi::device {

namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// Whether `fd` becomes ready for `events` within `timeout`.
bool waitFor(int fd, short events, milliseconds timeout) {
  auto until = SteadyClock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<milliseconds>(until - SteadyClock::now()).count();
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// A connection as the library reads and writes it. A read waits at most the read timeout, and
// never past the current request's deadline; after that the stream is expired and reads fail.
// The library reads a request's lines a byte at a time, hence the buffer.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, milliseconds readTimeout, milliseconds writeTimeout)
      : fd_(fd), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

  void startRequest(SteadyClock::time_point deadline) { deadline_ = deadline; }
  bool expired() const { return expired_; }

  // Whether the next request begins within `idle` (and before its deadline). Wakes now and
  // then to see whether the server is stopping.
  bool waitForRequest(milliseconds idle, const std::atomic<socket_t>& listening) {
    if (offset_ < size_) return true;
    auto until = std::min(SteadyClock::now() + idle, deadline_);
    while (listening != INVALID_SOCKET) {
      auto left = std::chrono::duration_cast<milliseconds>(until - SteadyClock::now());
      if (left <= milliseconds(0)) return false;
      if (waitFor(fd_, POLLIN, std::min(left, milliseconds(100)))) return true;
    }
    return false;
  }

  bool is_readable() const override { return offset_ < size_ || waitForInput(); }
  bool is_writable() const override { return waitFor(fd_, POLLOUT, writeTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (offset_ == size_) {
      if (!waitForInput()) return -1;
      ssize_t n;
      do {
        n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      offset_ = 0;
      size_ = static_cast<std::size_t>(n);
    }
    std::size_t count = std::min(size, size_ - offset_);
    std::memcpy(ptr, buffer_.data() + offset_, count);
    offset_ += count;
    return static_cast<ssize_t>(count);
  }

  using httplib::Stream::write;
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do {
      // A page that went away must not end the whole phone with SIGPIPE.
      n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    addressOf(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    addressOf(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  bool waitForInput() const {
    auto left = std::chrono::duration_cast<milliseconds>(deadline_ - SteadyClock::now());
    if (left <= milliseconds(0)) {
      expired_ = true;
      return false;
    }
    if (waitFor(fd_, POLLIN, std::min(left, readTimeout_))) return true;
    if (SteadyClock::now() >= deadline_) expired_ = true;
    return false;
  }

  int fd_;
  milliseconds readTimeout_;
  milliseconds writeTimeout_;
  SteadyClock::time_point deadline_ = SteadyClock::now();
  mutable bool expired_ = false;
  std::array<char, 4096> buffer_{};
  std::size_t offset_ = 0;
  std::size_t size_ = 0;
};

milliseconds timeout(time_t seconds, time_t microseconds) {
  return milliseconds(seconds * 1000 + microseconds / 1000);
}

}  // namespace

bool DeadlineServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, timeout(read_timeout_sec_, read_timeout_usec_),
                        timeout(write_timeout_sec_, write_timeout_usec_));
  bool ok = false;
  for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
    // The wait for a request counts against its deadline: a client that connects and sends
    // nothing is dropped as well.
    stream.startRequest(SteadyClock::now() + requestDeadline_);
    if (!stream.waitForRequest(milliseconds(keep_alive_timeout_sec_ * 1000), svr_sock_)) break;
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    // A request cut off by its deadline may have left the rest of itself in the socket: the
    // connection cannot be read any further.
    if (!ok || closed || stream.expired()) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace murvi::device
