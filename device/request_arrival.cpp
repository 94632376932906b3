#include "device/request_arrival.h"

#include <algorithm>
#include <optional>

namespace murvi::device {

// Named, not file-local: the unity build puts this file beside others with helpers of the
// same names.
namespace request_arrival_text {

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowered(x) == lowered(y);
         });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A header's value in a request's head, trimmed; the first of its name.
std::optional<std::string_view> headerValue(std::string_view head, std::string_view name) {
  for (std::size_t at = head.find('\n'); at != std::string_view::npos;) {
    const std::size_t start = at + 1;
    at = head.find('\n', start);
    std::string_view line = head.substr(start, at == std::string_view::npos ? at : at - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !sameName(line.substr(0, colon), name)) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && (isBlank(value.back()) || value.back() == '\r'))
      value.remove_suffix(1);
    return value;
  }
  return std::nullopt;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A chunked body read chunk by chunk: each chunk's size line (hex digits, then an extension
// after ';' that is ignored), its data and the line break after it; then the last chunk (size
// 0), trailer lines, and the blank line that ends the body. Only the sizes are read, not the
// data, so that looking again as each piece comes costs the number of chunks.
class ChunkedBody {
 public:
  ChunkedBody(std::string_view bytes, std::size_t maxBody) : bytes_(bytes), maxBody_(maxBody) {}

  RequestArrival arrival() {
    std::size_t data = 0;
    for (;;) {
      auto line = nextLine();
      if (!line) return partial();
      std::size_t size = 0;
      std::size_t digits = 0;
      for (; digits < line->size() && hexDigit((*line)[digits]) >= 0; ++digits) {
        // Past the bound whatever the digits still to come.
        if (size > maxBody_) return RequestArrival::tooLarge;
        size = size * 16 + static_cast<std::size_t>(hexDigit((*line)[digits]));
      }
      std::string_view rest = line->substr(digits);
      while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
      if (digits == 0 || (!rest.empty() && rest.front() != ';')) return RequestArrival::malformed;
      if (size > maxBody_ - data) return RequestArrival::tooLarge;
      if (size == 0) break;
      data += size;
      if (bytes_.size() - at_ < size + 2) return partial();
      at_ += size;
      if (bytes_.substr(at_, 2) != "\r\n") return RequestArrival::malformed;
      at_ += 2;
    }
    // Trailer lines up to the blank line that ends the body.
    for (;;) {
      auto line = nextLine();
      if (!line) return partial();
      if (line->empty()) return RequestArrival::whole;
    }
  }

 private:
  // The next line without its line break; none while it has not come whole.
  std::optional<std::string_view> nextLine() {
    const std::size_t end = bytes_.find('\n', at_);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = bytes_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end + 1;
    return line;
  }

  // Framing (size lines, extensions, trailers) has no use beyond a few bytes a chunk: a body
  // whose bytes outgrow its bound by more than a request's header could take is refused
  // rather than kept while it comes.
  RequestArrival partial() const {
    return bytes_.size() > maxBody_ + kFramingAllowance ? RequestArrival::tooLarge
                                                        : RequestArrival::partial;
  }

  static constexpr std::size_t kFramingAllowance = 64 * 1024;
  std::string_view bytes_;
  std::size_t maxBody_;
  std::size_t at_ = 0;
};

}  // namespace request_arrival_text

RequestArrival requestArrival(std::string_view head, std::string_view body, std::size_t maxBody) {
  // The library reads a body as chunked only when the first Transfer-Encoding is "chunked"
  // itself (in any case) and ignores any other value, framing the body by its length or not at
  // all. A client that sends "gzip, chunked" or "xchunked" sends a body neither could frame as
  // it meant it: refused at once rather than waited for.
  if (auto coding = request_arrival_text::headerValue(head, "Transfer-Encoding")) {
    if (!request_arrival_text::sameName(*coding, "chunked")) return RequestArrival::malformed;
    return request_arrival_text::ChunkedBody(body, maxBody).arrival();
  }
  auto length = request_arrival_text::headerValue(head, "Content-Length");
  if (!length) return RequestArrival::whole;
  // Plain digits only: the library reads a length such as "+100000" or "100000 x" as the
  // number it starts with and would wait for that many bytes.
  if (length->empty()) return RequestArrival::malformed;
  std::size_t announced = 0;
  bool over = false;
  for (char c : *length) {
    if (c < '0' || c > '9') return RequestArrival::malformed;
    if (announced > maxBody) over = true;
    if (!over) announced = announced * 10 + static_cast<std::size_t>(c - '0');
  }
  if (over || announced > maxBody) return RequestArrival::tooLarge;
  return body.size() >= announced ? RequestArrival::whole : RequestArrival::partial;
}

bool waitsForGoAhead(std::string_view head) {
  auto expect = request_arrival_text::headerValue(head, "Expect");
  return expect && request_arrival_text::sameName(*expect, "100-continue");
}

}  // namespace murvi::device
