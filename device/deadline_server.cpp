#include "device/deadline_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "device/request_arrival.h"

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

}  // namespace

// Named, not file-local: a member of DeadlineServer::Connection.
namespace deadline_server_detail {

// A connection as the library reads and writes it. A read waits at most the read timeout, and
// never past the current request's deadline; after that the stream is expired and reads fail.
// The library reads a request's lines a byte at a time, hence the buffer, which also holds
// what the lobby took in while the header came.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, milliseconds readTimeout, milliseconds writeTimeout)
      : fd_(fd), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

  void startRequest(SteadyClock::time_point deadline) { deadline_ = deadline; }
  SteadyClock::time_point deadline() const { return deadline_; }
  bool expired() const { return expired_; }
  bool hasUnread() const { return offset_ < buffer_.size(); }

  // Takes in what has come without waiting. False when the peer closed or failed, or sent a
  // header longer than any request of the page.
  bool takeAvailable() {
    if (offset_ > 0) {
      buffer_.erase(0, offset_);
      offset_ = 0;
    }
    char chunk[4096];
    for (;;) {
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        if (buffer_.size() > DeadlineServer::kMaxHeaderBytes && !hasHeader()) return false;
        continue;
      }
      if (n == 0) return hasHeader();  // a request sent whole before the client closed its side
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
  }

  // Reads and drops what has come without waiting (the body of a refused request, which the
  // client may still be sending when it is refused). False when the peer closed or failed.
  bool dropAvailable() {
    buffer_.clear();
    offset_ = 0;
    char chunk[4096];
    for (;;) {
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n == 0) return false;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
  }

  // Whether the next request's line and headers are whole in the buffer.
  bool hasHeader() const { return headerLength() > 0; }

  // How much of the next request is in the buffer: a worker takes it only once its body is
  // there too, so that a client sending its body slowly holds no worker either.
  RequestArrival nextRequest(std::size_t maxBody) const {
    const std::size_t head = headerLength();
    if (head == 0) return RequestArrival::partial;
    std::string_view unread(buffer_.data() + offset_, buffer_.size() - offset_);
    return requestArrival(unread.substr(0, head), unread.substr(head), maxBody);
  }

  // Whether the client waits for a go-ahead before it sends its body.
  bool expectsContinue() const {
    const std::size_t head = headerLength();
    if (head == 0) return false;
    return waitsForGoAhead(std::string_view(buffer_.data() + offset_, head));
  }

  // Writes what fits without waiting: the lobby's own short answers.
  void sendNow(std::string_view text) {
    // Ignored: a client that cannot take a few bytes now misses the answer and is dropped
    // at its deadline.
    [[maybe_unused]] auto n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  bool is_readable() const override { return hasUnread() || waitForInput(); }
  bool is_writable() const override { return waitFor(fd_, POLLOUT, writeTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (!hasUnread()) {
      if (!waitForInput()) return -1;
      buffer_.resize(4096);
      offset_ = 0;
      ssize_t n;
      do {
        n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
      } while (n < 0 && errno == EINTR);
      buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      if (n <= 0) return n;
    }
    std::size_t count = std::min(size, buffer_.size() - offset_);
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
  // The length of the next request's line and headers with the blank line ending them; 0 while
  // they are not whole.
  std::size_t headerLength() const {
    // Looked for only where a header may be: the lobby looks again as each piece of a body
    // comes, and must not read the whole body each time.
    std::string_view unread(
        buffer_.data() + offset_,
        std::min(buffer_.size() - offset_, DeadlineServer::kMaxHeaderBytes + 4));
    const std::size_t crlf = unread.find("\r\n\r\n");
    const std::size_t lf = unread.substr(0, crlf).find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos) return 0;
    return crlf < lf ? crlf + 4 : lf + 2;
  }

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
  std::string buffer_;
  std::size_t offset_ = 0;
};

}  // namespace deadline_server_detail
using deadline_server_detail::DeadlineStream;

namespace {

milliseconds timeout(time_t seconds, time_t microseconds) {
  return milliseconds(seconds * 1000 + microseconds / 1000);
}

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kTooLarge =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// A length or a chunk that is not one: the library would read what it could of it and wait
// for bytes that no client means to send.
constexpr std::string_view kMalformed =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// What the worker's request no longer needs: the lobby has answered its wait for a go-ahead
// and has its body already, and on the loopback a compressed answer only costs the phone time.
void afterLobby(httplib::Request& request) {
  request.headers.erase("Expect");
  request.headers.erase("Accept-Encoding");
}

}  // namespace

struct DeadlineServer::Connection {
  Connection(int fd, milliseconds readTimeout, milliseconds writeTimeout)
      : fd(fd), stream(fd, readTimeout, writeTimeout) {
    int port = 0;
    addressOf(fd, true, client, port);
    client = DeadlineServer::lobbyClient(client);
  }
  ~Connection() {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd;
  std::string client;  // whom it counts against in the lobby
  DeadlineStream stream;
  std::size_t requestsLeft = 0;
  // Until when the connection may wait for the first byte of its next request.
  SteadyClock::time_point idleUntil;
  std::uint64_t arrival = 0;  // its place in the order connections came to the lobby
  bool continued = false;     // the lobby told the client of this request to send its body
  bool refused = false;       // answered from the lobby; only waits for its client to go
};

// The lobby, as the listening loop's task queue: the loop hands each accepted connection to
// it at once; its thread watches every waiting connection, drops those past their time, and
// gives a worker each one whose request's header has come.
class DeadlineServer::Lobby final : public httplib::TaskQueue {
 public:
  explicit Lobby(DeadlineServer& server)
      : server_(server),
        workers_(server.workers_),
        wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        thread_([this] { run(); }) {}

  ~Lobby() override { shutdown(); }

  void enqueue(std::function<void()> fn) override { fn(); }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    wake();
    thread_.join();
    waiting_.clear();
    // Workers finishing a request hand their connection back to a lobby that closes it.
    workers_.shutdown();
    {
      std::lock_guard lock(mutex_);
      incoming_.clear();
    }
    ::close(wake_);
    server_.lobby_ = nullptr;
  }

  // A connection waiting for its next request.
  void admit(std::shared_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // the connection closes as it goes
    incoming_.push_back(std::move(connection));
    wake();
  }

 private:
  void wake() {
    std::uint64_t one = 1;
    // Ignored: a wake already pending wakes the lobby as well.
    [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
  }

  // Takes in the connections handed over since the last look; a client past its bound lets
  // its longest-waiting connection go.
  void takeIncoming() {
    std::vector<std::shared_ptr<Connection>> arrived;
    {
      std::lock_guard lock(mutex_);
      arrived.swap(incoming_);
    }
    for (auto& c : arrived) {
      c->arrival = ++arrivals_;
      std::size_t same = 0;
      auto oldest = waiting_.end();
      for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if ((*it)->client != c->client) continue;
        ++same;
        if (oldest == waiting_.end() || (*it)->arrival < (*oldest)->arrival) oldest = it;
      }
      if (same >= kMaxWaitingPerClient) waiting_.erase(oldest);
      waiting_.push_back(std::move(c));
    }
  }

  void run() {
    std::vector<pollfd> fds;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      takeIncoming();
      auto now = SteadyClock::now();
      auto next = now + milliseconds(500);
      fds.assign(1, pollfd{wake_, POLLIN, 0});
      for (const auto& c : waiting_) {
        fds.push_back({c->fd, POLLIN, 0});
        next = std::min(next, c->refused || c->stream.hasUnread()
                                  ? c->stream.deadline()
                                  : std::min(c->idleUntil, c->stream.deadline()));
      }
      auto wait = std::chrono::duration_cast<milliseconds>(next - now).count();
      int ready =
          ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait, 0, 500)));
      if (ready < 0 && errno != EINTR) continue;
      if (fds[0].revents & POLLIN) {
        std::uint64_t count;
        // Ignored: the count only wakes the lobby.
        [[maybe_unused]] auto n = ::read(wake_, &count, sizeof count);
      }
      now = SteadyClock::now();
      std::vector<std::shared_ptr<Connection>> kept;
      kept.reserve(waiting_.size());
      for (std::size_t i = 0; i < waiting_.size(); ++i) {
        auto& c = waiting_[i];
        if (c->refused) {
          // Kept until its client has sent what it was sending and gone, so that it reads the
          // refusal instead of failing to send; dropped at its deadline at the latest.
          if (fds[i + 1].revents != 0 && !c->stream.dropAvailable()) continue;
          if (now < c->stream.deadline()) kept.push_back(std::move(c));
          continue;
        }
        if (fds[i + 1].revents != 0 && !c->stream.takeAvailable()) continue;  // closed
        const auto arrival = c->stream.nextRequest(server_.payload_max_length_);
        if (arrival == RequestArrival::whole) {
          workers_.enqueue([this, c] { server_.serve(c, *this); });
          continue;
        }
        if (arrival == RequestArrival::tooLarge || arrival == RequestArrival::malformed) {
          c->stream.sendNow(arrival == RequestArrival::tooLarge ? kTooLarge : kMalformed);
          c->refused = true;
          c->stream.dropAvailable();
          kept.push_back(std::move(c));
          continue;
        }
        // A client that waits for the go-ahead sends its body once told to.
        if (!c->continued && c->stream.expectsContinue()) {
          c->stream.sendNow(kContinue);
          c->continued = true;
        }
        bool idle = !c->stream.hasUnread();
        if (now >= c->stream.deadline() || (idle && now >= c->idleUntil)) continue;  // dropped
        kept.push_back(std::move(c));
      }
      waiting_.swap(kept);
    }
  }

  DeadlineServer& server_;
  httplib::ThreadPool workers_;
  int wake_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<std::shared_ptr<Connection>> incoming_;
  std::vector<std::shared_ptr<Connection>> waiting_;  // the lobby thread's own
  std::uint64_t arrivals_ = 0;
  std::thread thread_;
};

std::string DeadlineServer::lobbyClient(std::string_view address) {
  const bool loopback =
      address.substr(0, 4) == "127." || address == "::1" || address.substr(0, 11) == "::ffff:127.";
  return loopback ? std::string("loopback") : std::string(address);
}

DeadlineServer::DeadlineServer(milliseconds requestDeadline, std::size_t workers)
    : requestDeadline_(requestDeadline), workers_(workers) {
  new_task_queue = [this] {
    auto* lobby = new Lobby(*this);
    lobby_ = lobby;
    return lobby;
  };
}

bool DeadlineServer::process_and_close_socket(socket_t sock) {
  auto connection =
      std::make_shared<Connection>(sock, timeout(read_timeout_sec_, read_timeout_usec_),
                                   timeout(write_timeout_sec_, write_timeout_usec_));
  if (!lobby_) return false;  // not listening: the connection closes
  connection->requestsLeft = keep_alive_max_count_;
  auto now = SteadyClock::now();
  // The wait for a request counts against its deadline: a client that connects and sends
  // nothing is dropped as well.
  connection->stream.startRequest(now + requestDeadline_);
  connection->idleUntil =
      std::min(now + std::chrono::seconds(keep_alive_timeout_sec_), connection->stream.deadline());
  lobby_->admit(std::move(connection));
  return true;
}

void DeadlineServer::serve(const std::shared_ptr<Connection>& connection, Lobby& lobby) {
  auto& c = *connection;
  while (c.requestsLeft > 0) {
    bool closed = false;
    bool ok = process_request(c.stream, c.requestsLeft == 1, closed, afterLobby);
    --c.requestsLeft;
    // A request cut off by its deadline may have left the rest of itself in the socket: the
    // connection cannot be read any further.
    if (!ok || closed || c.stream.expired() || c.requestsLeft == 0) return;
    auto now = SteadyClock::now();
    c.stream.startRequest(now + requestDeadline_);
    c.idleUntil =
        std::min(now + std::chrono::seconds(keep_alive_timeout_sec_), c.stream.deadline());
    c.continued = false;
    if (c.stream.nextRequest(payload_max_length_) != RequestArrival::whole) {
      lobby.admit(connection);
      return;
    }
  }
}

}  // namespace murvi::device
