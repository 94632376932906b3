#pragma once
// The phone page's HTTP server: cpp-httplib's, with a bound on how long a request may take to
// arrive, and no worker thread held by a client that is still sending. A connection waits for
// its request in a lobby (one thread watching every waiting connection) until the request is
// whole, its header and its body; only then does a worker serve it, and after the answer the
// connection goes back to the lobby for the next one. A body larger than the server takes is
// refused from the lobby (413), and so is a length or a chunk size that is none (400), which
// would never come whole; a client waiting for the go-ahead to send its body gets it
// there. Answers are never compressed: the page is on the loopback, where compressing only
// costs the phone time. Each request (line, headers and body) must come whole
// within the deadline, counted from when the connection starts waiting for it; a client that
// sends slower is dropped. A client (an address) keeps a bounded number of connections
// waiting: past it, its longest-waiting one is let go for the new one, so that no client can
// take every connection the phone holds. Every loopback address is one client: each of
// 127.0.0.0/8 reaches the phone, and would otherwise bring a bound of its own. Responses are not
// bounded by the deadline: an event stream lasts as long as its page reads it.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace murvi::device {

class DeadlineServer : public httplib::Server {
 public:
  static constexpr std::size_t kMaxWaitingPerClient = 32;
  // The most a request's line and headers may take.
  static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

  DeadlineServer(std::chrono::milliseconds requestDeadline, std::size_t workers);

  // The client a waiting connection from `address` (as the peer's address reads) counts
  // against.
  static std::string lobbyClient(std::string_view address);

 private:
  class Lobby;
  struct Connection;

  // Hands one accepted connection to the lobby (the listening thread calls it, at once).
  bool process_and_close_socket(socket_t sock) override;
  // Serves a connection's requests on a worker while each next header is already there.
  void serve(const std::shared_ptr<Connection>& connection, Lobby& lobby);

  std::chrono::milliseconds requestDeadline_;
  std::size_t workers_;
  Lobby* lobby_ = nullptr;  // while listening; owned by the listening loop
};

}  // namespace murvi::device
