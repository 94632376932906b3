#pragma once
// How much of an HTTP request a connection has sent so far, read from its bytes the way the
// server will read them: the phone's lobby hands a request to a worker only once it is whole,
// so that a client still sending holds no worker. Not a parser of the request itself: the
// HTTP library reads it once it is whole.

#include <cstddef>
#include <string_view>

namespace murvi::device {

enum class RequestArrival {
  partial,    // more is to come
  whole,      // the line, the headers and the body are all there
  tooLarge,   // a body larger than the server takes, announced or sent
  malformed,  // a length or a chunk that is not one: waiting would never make it whole
};

// `head` is the request's line and headers with the blank line that ends them; `body` is what
// came after it so far (it may hold the start of the next request). A body is as long as its
// Content-Length says, which must be plain digits, or, chunked, ends with its last chunk and
// the blank line after it. A Transfer-Encoding other than "chunked" alone is malformed: the
// phone takes no other coding. `maxBody` bounds the body's bytes.
RequestArrival requestArrival(std::string_view head, std::string_view body, std::size_t maxBody);

// Whether the client waits for a go-ahead ("Expect: 100-continue") before it sends its body.
bool waitsForGoAhead(std::string_view head);

}  // namespace murvi::device
