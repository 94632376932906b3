#pragma once
// The phone page's HTTP server: cpp-httplib's, with a bound on how long a request may take to
// arrive. Each request (line, headers and body) must come whole within the deadline, counted
// from when the connection starts waiting for it; a client that sends slower is dropped, so a
// few slow senders cannot hold every worker thread. Responses are not bounded by it: an event
// stream lasts as long as its page reads it.

#include <httplib.h>

#include <chrono>

namespace murvi::device {

class DeadlineServer : public httplib::Server {
 public:
  explicit DeadlineServer(std::chrono::milliseconds requestDeadline)
      : requestDeadline_(requestDeadline) {}

 private:
  // Serves one accepted connection: its requests one after another, as the library does, but
  // reading each under the deadline.
  bool process_and_close_socket(socket_t sock) override;

  std::chrono::milliseconds requestDeadline_;
};

}  // namespace murvi::device
