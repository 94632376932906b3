// When the phone's lobby counts a request as whole, too large or not a request at all, read
// from the bytes a client has sent so far.

#include "device/request_arrival.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device/deadline_server.h"

namespace murvi::device {

// A failure names the arrival it saw.
void PrintTo(RequestArrival arrival, std::ostream* out) {
  // Indexed by the enum's numeric value, so the names must stand in the order in which
  // RequestArrival declares its values; a value added there needs a name here, or the lookup runs
  // past the array.
  constexpr const char* kNames[] = {"partial", "whole", "tooLarge", "malformed"};
  *out << kNames[static_cast<int>(arrival)];
}

namespace {

// The bound itself is still allowed: a length of 1000 is accepted and 1001 is too large.
constexpr std::size_t kMaxBody = 1000;

// Adds the blank line that ends the head, so `headers` must hold complete lines, each with its own
// CRLF. An empty string gives a finished head with Host alone.
std::string requestHead(const std::string& headers) {
  return "POST /api/clock HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

struct ArrivalCase {
  const char* what;
  std::string headers;
  std::string body;
  RequestArrival arrival;
};

void expectArrivals(const std::vector<ArrivalCase>& cases) {
  for (const auto& c : cases) {
    // A non-fatal check, so one wrong case does not hide those after it.
    EXPECT_EQ(requestArrival(requestHead(c.headers), c.body, kMaxBody), c.arrival) << c.what;
  }
}

// The value's form is judged before its size: twenty digits followed by a word are malformed,
// while digits alone are too large however many there are, so a long number must not wrap round to
// a small one. Bytes beyond the length belong to the next request: with length 2, "12GET /" is
// whole after "12".
TEST(RequestArrival, ALengthIsPlainDigitsAndTheBodyIsWholeWhenThatManyBytesCame) {
  expectArrivals({
      {"no body", "", "", RequestArrival::whole},
      {"all of it", "Content-Length: 5\r\n", "12345", RequestArrival::whole},
      {"and the next request", "Content-Length: 2\r\n", "12GET /", RequestArrival::whole},
      {"some of it", "Content-Length: 5\r\n", "123", RequestArrival::partial},
      {"leading zeros", "content-length:  0005 \r\n", "12345", RequestArrival::whole},
      {"the bound", "Content-Length: 1000\r\n", "", RequestArrival::partial},
      {"past the bound", "Content-Length: 1001\r\n", "", RequestArrival::tooLarge},
      {"far past it", "Content-Length: 99999999999999999999999\r\n", "", RequestArrival::tooLarge},
      {"a sign", "Content-Length: +100\r\n", "", RequestArrival::malformed},
      {"a negative", "Content-Length: -1\r\n", "", RequestArrival::malformed},
      {"words after", "Content-Length: 100 x\r\n", "", RequestArrival::malformed},
      {"a list", "Content-Length: 5, 5\r\n", "12345", RequestArrival::malformed},
      {"hex", "Content-Length: 0x10\r\n", "", RequestArrival::malformed},
      {"empty", "Content-Length: \r\n", "", RequestArrival::malformed},
      {"huge and words", "Content-Length: 99999999999999999999 x\r\n", "",
       RequestArrival::malformed},
  });
}

// Chunk sizes are hexadecimal, and the bound applies to their sum as soon as a size line is read,
// before its data arrives. 3e9 is 1001 and is refused alone; 1f4 is 500 and merely waits for its
// data, but a following 1f5 adds 501 and brings the total to 1001. In "a\r\n0\r\n\r\n" the size is
// ten and only five bytes have followed, so what looks like an ending is still data.
TEST(RequestArrival, AChunkedBodyIsWholeOnlyWhenItsLastChunkEndsIt) {
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  expectArrivals({
      {"nothing yet", chunked, "", RequestArrival::partial},
      {"last chunk alone", chunked, "0\r\n\r\n", RequestArrival::whole},
      {"two chunks", chunked, "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", RequestArrival::whole},
      {"and the next request", chunked, "1\r\na\r\n0\r\n\r\nGET / HTTP/1.1\r\n",
       RequestArrival::whole},
      {"extensions and trailers", chunked, "A;x=1\r\n0123456789\r\n0;y\r\nT: v\r\n\r\n",
       RequestArrival::whole},
      {"last chunk without its blank line", chunked, "1\r\na\r\n0\r\n", RequestArrival::partial},
      // A chunk's data may read like the last chunk: it is data all the same.
      {"data that reads as a last chunk", chunked, "a\r\n0\r\n\r\n", RequestArrival::partial},
      {"a size line not ended", chunked, "ff", RequestArrival::partial},
      {"data still coming", chunked, "ff\r\nabc", RequestArrival::partial},
      {"not a size", chunked, "zz\r\nabc\r\n", RequestArrival::malformed},
      {"a sign", chunked, "+5\r\nabcde\r\n0\r\n\r\n", RequestArrival::malformed},
      {"words after the size", chunked, "5 x\r\nabcde\r\n0\r\n\r\n", RequestArrival::malformed},
      {"data longer than its size", chunked, "2\r\nabc\r\n0\r\n\r\n", RequestArrival::malformed},
      {"a size past the bound", chunked, "3e9\r\n", RequestArrival::tooLarge},
      {"sizes past the bound together", chunked, "1f4\r\n", RequestArrival::partial},
      {"sizes past the bound together", chunked, "1f4\r\n" + std::string(500, 'a') + "\r\n1f5\r\n",
       RequestArrival::tooLarge},
      {"a size of many digits", chunked, "fffffffffffffffffffffffff\r\n", RequestArrival::tooLarge},
      {"case of the coding", "transfer-encoding:  Chunked \r\n", "0\r\n\r\n",
       RequestArrival::whole},
  });
}

// The library frames a body as chunked only when the first Transfer-Encoding is "chunked"
// alone; anything else naming a coding is refused at once instead of waited for.
TEST(RequestArrival, ATransferCodingOtherThanChunkedAloneIsRefusedAtOnce) {
  // One complete chunk with no last chunk: under plain "chunked" this would be partial, so a
  // malformed answer shows that the coding was refused without waiting for the body to end.
  const std::string body = "5\r\nabcde\r\n";
  for (const char* coding : {"gzip, chunked", "chunked, gzip", "xchunked", "chunkedx",
                             "chunked;q=1", "gzip", "identity", "chun ked", "\"chunked\"", ""}) {
    SCOPED_TRACE(coding);
    const std::string header = std::string("Transfer-Encoding: ") + coding + "\r\n";
    EXPECT_EQ(requestArrival(requestHead(header), body, kMaxBody), RequestArrival::malformed);
    // A Content-Length beside the refused coding must not rescue the request. The body is 10
    // bytes, so if the length of 12 were used instead, the answer would be partial.
    EXPECT_EQ(requestArrival(requestHead(header + "Content-Length: 12\r\n"), body, kMaxBody),
              RequestArrival::malformed);
  }
  // The first of two headers is the one the library reads.
  EXPECT_EQ(requestArrival(requestHead("Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"),
                           "0\r\n\r\n", kMaxBody),
            RequestArrival::malformed);
  // The same two headers the other way round: the later gzip is ignored, and the body is read as
  // chunked and found whole.
  EXPECT_EQ(requestArrival(requestHead("Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n"),
                           "0\r\n\r\n", kMaxBody),
            RequestArrival::whole);
}

// The header's name and value match in either case, with or without spaces around the value, but
// the value must match to its end: "100-continue-later" is no request for the go-ahead.
TEST(RequestArrival, AClientWaitingForTheGoAheadIsKnownByItsHeader) {
  EXPECT_TRUE(waitsForGoAhead(requestHead("Expect: 100-continue\r\n")));
  EXPECT_TRUE(waitsForGoAhead(requestHead("expect:100-Continue \r\n")));
  EXPECT_FALSE(waitsForGoAhead(requestHead("")));
  EXPECT_FALSE(waitsForGoAhead(requestHead("Expect: 100-continue-later\r\n")));
}

// Every loopback address reaches the phone: they are one client, with one bound of waiting
// connections, while other addresses each have their own.
TEST(DeadlineServerLobby, EveryLoopbackAddressIsOneClient) {
  // The others are compared with this result and not with a fixed text, so the name given to the
  // shared client may change freely.
  const std::string loopback = DeadlineServer::lobbyClient("127.0.0.1");
  for (const char* address :
       {"127.0.0.2", "127.1.2.3", "127.255.255.254", "::1", "::ffff:127.0.0.9"}) {
    EXPECT_EQ(DeadlineServer::lobbyClient(address), loopback) << address;
  }
  // Near misses: 127 as the last number does not make a loopback address, an IPv4 address mapped
  // into IPv6 is judged by the IPv4 part, and an empty address must not fall in with the loopback
  // client.
  for (const char* address : {"10.0.0.1", "192.168.1.127", "::2", "::ffff:10.0.0.1", ""}) {
    EXPECT_NE(DeadlineServer::lobbyClient(address), loopback) << address;
  }
  EXPECT_NE(DeadlineServer::lobbyClient("10.0.0.1"), DeadlineServer::lobbyClient("10.0.0.2"));
}

}  // namespace
}  // namespace murvi::device
