/*
 * Turns URI reference text into separate parts, resolves a reference against a base, and writes
 * the parts back to text. Parsing cuts the text at its delimiters, checks each piece against the
 * ASCII characters allowed there and stores it still percent-encoded; one bad piece makes the
 * result nullopt. Decoding waits until an accessor asks for it and comes after splitting, so an
 * escaped delimiter such as %2F or %26 stays inside its path segment or query item. Both URL
 * factories start from the same parse, and the one with a base then fills the gaps from that base.
 */
#include "platform/foundation/url.h"

#include <cctype>

namespace platform::foundation {

namespace {

// Plain ASCII ranges, with no locale involved: a byte of 0x80 or above fails whether char is
// signed or not, which is how non-ASCII text gets refused.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}
// '/', '?', '#' and '%' are left out: callers add the separators their part may hold, and
// validPart reads '%' itself.
bool isPchar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }

// Every character allowed by `allowed` or part of a complete "%XX" escape.
template <class Allowed>
bool validPart(std::string_view s, Allowed allowed) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      // In "%4" i + 2 equals the size, so the cut-off escape is refused before s[i + 2] is read.
      if (i + 2 >= s.size()) return false;
      if (!isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
    } else if (!allowed(c)) {
      return false;
    }
  }
  return true;
}

bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0])) return false;
  for (char c : s) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Fields of `out` may already be set when this returns false, so the caller must drop the whole
// object, as parse does.
bool parseAuthority(std::string_view authority, URLComponents& out) {
  std::string_view hostPort = authority;
  // The last '@' ends the user info. An earlier one lands inside it and fails the check below, so
  // "a@b@h" is refused.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    hostPort = authority.substr(at + 1);
    if (!validPart(userinfo, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; })) {
      return false;
    }
    if (auto colon = userinfo.find(':'); colon != std::string_view::npos) {
      out.percentEncodedUser = std::string(userinfo.substr(0, colon));
      out.percentEncodedPassword = std::string(userinfo.substr(colon + 1));
    } else {
      out.percentEncodedUser = std::string(userinfo);
    }
  }
  std::string_view host = hostPort;
  std::optional<std::string_view> portText;
  // Brackets are handled first because the colons of an IPv6 literal would be taken for the port
  // separator: "[::1]:80" gives host "[::1]" and port text "80".
  if (!hostPort.empty() && hostPort[0] == '[') {
    auto close = hostPort.find(']');
    if (close == std::string_view::npos) return false;
    host = hostPort.substr(0, close + 1);
    std::string_view rest = hostPort.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
    }
    std::string_view inner = host.substr(1, host.size() - 2);
    if (inner.empty()) return false;
    for (char c : inner) {
      if (!isHex(c) && c != ':' && c != '.') return false;
    }
  } else {
    // With "a:b:80" the host becomes "a:b" and is refused, since ':' is not among its allowed
    // characters.
    if (auto colon = hostPort.rfind(':'); colon != std::string_view::npos) {
      host = hostPort.substr(0, colon);
      portText = hostPort.substr(colon + 1);
    }
    if (!validPart(host, [](char c) { return isUnreserved(c) || isSubDelim(c); })) return false;
  }
  // An empty port, as in "host:", is accepted and leaves the port unset, so the rebuilt text has
  // no colon.
  if (portText && !portText->empty()) {
    // Five digits hold at most 99999, so the sum below cannot overflow; "65536" passes here and
    // fails the range check.
    if (portText->size() > 5) return false;
    int port = 0;
    for (char c : *portText) {
      if (!isDigit(c)) return false;
      port = port * 10 + (c - '0');
    }
    if (port > 65535) return false;
    out.port = port;
  }
  out.percentEncodedHost = std::string(host);
  return true;
}

// Moves segments from input to output, dropping "." and letting ".." take back the last one. For
// "/a/b/../d" the output grows to "/a/b", shrinks to "/a" at "/..", and ends as "/a/d".
std::string removeDotSegments(std::string_view path) {
  std::string input(path);
  std::string output;
  while (!input.empty()) {
    if (input.rfind("../", 0) == 0) {
      input.erase(0, 3);
    } else if (input.rfind("./", 0) == 0) {
      input.erase(0, 2);
    } else if (input.rfind("/./", 0) == 0) {
      input.replace(0, 3, "/");
    } else if (input == "/.") {
      input = "/";
    } else if (input.rfind("/../", 0) == 0 || input == "/..") {
      // substr(3) keeps the slash after the dots, so "/../d" leaves "/d" to go on with. At the
      // root the output is already empty and an extra ".." removes nothing.
      input = input.size() == 3 ? "/" : input.substr(3);
      auto slash = output.rfind('/');
      output.erase(slash == std::string::npos ? 0 : slash);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      // A segment moves together with its leading slash. Searching from 0 would find that slash
      // itself, move nothing and loop forever.
      size_t end = input.find('/', input[0] == '/' ? 1 : 0);
      if (end == std::string::npos) end = input.size();
      output += input.substr(0, end);
      input.erase(0, end);
    }
  }
  return output;
}

bool hasAuthority(const URLComponents& c) { return c.percentEncodedHost.has_value(); }

void copyAuthority(const URLComponents& from, URLComponents& to) {
  to.percentEncodedUser = from.percentEncodedUser;
  to.percentEncodedPassword = from.percentEncodedPassword;
  to.percentEncodedHost = from.percentEncodedHost;
  to.port = from.port;
}

// The fields are public and can be set without parse, so a broken escape may reach this point; it
// is then returned as written.
std::string decodeOrRaw(const std::string& s) { return removingPercentEncoding(s).value_or(s); }

std::string percentEncode(std::string_view s, bool (*allowed)(char)) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte such as 0xC3 shifts to index 12 and gives "%C3" instead of a negative
  // index.
  for (unsigned char c : s) {
    if (allowed(static_cast<char>(c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// '&' and '=' would be read back as delimiters. '%' is not allowed either, so a literal "%41" is
// written as "%2541" and decodes to the same text.
bool queryItemAllowed(char c) {
  return (isPchar(c) || c == '/' || c == '?') && c != '&' && c != '=' && c != '+' && c != '#';
}

}  // namespace

std::optional<std::string> removingPercentEncoding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
    // The hex check above keeps stoi from throwing. The decoded bytes are not checked as UTF-8.
    out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  return out;
}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
  URLComponents c;
  std::string_view rest = text;

  // Generic syntax split (RFC 3986 appendix B), then each part checked strictly.
  if (auto end = rest.find_first_of(":/?#"); end != std::string_view::npos && rest[end] == ':') {
    // Reached only when a colon comes before any '/', '?' or '#': "a/b:c" stays a path, while
    // "1a:b" and ":x" are refused.
    std::string_view scheme = rest.substr(0, end);
    // A colon in the first segment of a relative reference is not allowed either.
    if (!validScheme(scheme)) return std::nullopt;
    c.scheme = std::string(scheme);
    rest.remove_prefix(end + 1);
  }
  // The fragment is cut off before the query because it may itself hold a '?': "p#a?b" has the
  // fragment "a?b" and no query.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    std::string_view fragment = rest.substr(hash + 1);
    if (!validPart(fragment, [](char ch) { return isPchar(ch) || ch == '/' || ch == '?'; })) {
      return std::nullopt;
    }
    c.percentEncodedFragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    std::string_view query = rest.substr(question + 1);
    if (!validPart(query, [](char ch) { return isPchar(ch) || ch == '/' || ch == '?'; })) {
      return std::nullopt;
    }
    c.percentEncodedQuery = std::string(query);
    rest = rest.substr(0, question);
  }
  if (rest.rfind("//", 0) == 0) {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (!parseAuthority(authority, c)) return std::nullopt;
    // After an authority the path is therefore either empty or starts with '/'.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!validPart(rest, [](char ch) { return isPchar(ch) || ch == '/'; })) return std::nullopt;
  c.percentEncodedPath = std::string(rest);
  return c;
}

std::optional<std::string> URLComponents::host() const {
  if (!percentEncodedHost) return std::nullopt;
  const std::string& h = *percentEncodedHost;
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') return h.substr(1, h.size() - 2);
  return decodeOrRaw(h);
}

std::string URLComponents::path() const { return decodeOrRaw(percentEncodedPath); }

std::optional<std::string> URLComponents::query() const {
  if (!percentEncodedQuery) return std::nullopt;
  return decodeOrRaw(*percentEncodedQuery);
}

std::optional<std::string> URLComponents::fragment() const {
  if (!percentEncodedFragment) return std::nullopt;
  return decodeOrRaw(*percentEncodedFragment);
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
  if (!percentEncodedQuery) return std::nullopt;
  std::vector<URLQueryItem> items;
  std::string_view q = *percentEncodedQuery;
  if (q.empty()) return items;
  // Leaves only after the piece behind the last '&', even an empty one. "a=1&&b=" gives three
  // items: "a" with "1", an empty name without a value, and "b" with an empty value.
  for (;;) {
    size_t amp = q.find('&');
    std::string_view part = q.substr(0, amp);
    URLQueryItem item;
    if (auto eq = part.find('='); eq != std::string_view::npos) {
      item.name = decodeOrRaw(std::string(part.substr(0, eq)));
      item.value = decodeOrRaw(std::string(part.substr(eq + 1)));
    } else {
      item.name = decodeOrRaw(std::string(part));
    }
    items.push_back(std::move(item));
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return items;
}

void URLComponents::setQueryItems(const std::vector<URLQueryItem>& items) {
  std::string q;
  for (const auto& item : items) {
    if (!q.empty()) q += '&';
    q += percentEncode(item.name, queryItemAllowed);
    if (item.value) q += "=" + percentEncode(*item.value, queryItemAllowed);
  }
  // An empty list leaves a query that is present but empty, so string() still writes the '?'.
  percentEncodedQuery = std::move(q);
}

std::string URLComponents::string() const {
  std::string s;
  if (scheme) s += *scheme + ":";
  // User, password and port are written only along with a host; an empty host still produces the
  // "//".
  if (percentEncodedHost) {
    s += "//";
    if (percentEncodedUser) {
      s += *percentEncodedUser;
      if (percentEncodedPassword) s += ":" + *percentEncodedPassword;
      s += "@";
    }
    s += *percentEncodedHost;
    if (port) s += ":" + std::to_string(*port);
  }
  s += percentEncodedPath;
  if (percentEncodedQuery) s += "?" + *percentEncodedQuery;
  if (percentEncodedFragment) s += "#" + *percentEncodedFragment;
  return s;
}

std::optional<URL> URL::fromString(std::string_view text) {
  // parse accepts empty text as a reference with no parts, so emptiness has to be refused here.
  if (text.empty()) return std::nullopt;
  auto c = URLComponents::parse(text);
  if (!c) return std::nullopt;
  return URL(std::move(*c));
}

std::optional<URL> URL::fromString(std::string_view text, const URL& base) {
  if (text.empty()) return std::nullopt;
  auto r = URLComponents::parse(text);
  if (!r) return std::nullopt;
  const URLComponents& b = base.components_;
  URLComponents t;
  if (r->scheme) {
    t = *r;
    t.percentEncodedPath = removeDotSegments(r->percentEncodedPath);
  } else {
    if (hasAuthority(*r)) {
      copyAuthority(*r, t);
      t.percentEncodedPath = removeDotSegments(r->percentEncodedPath);
      t.percentEncodedQuery = r->percentEncodedQuery;
    } else {
      // With an empty path, "?x" keeps the base path and replaces its query, while "#f" keeps
      // both.
      if (r->percentEncodedPath.empty()) {
        t.percentEncodedPath = b.percentEncodedPath;
        t.percentEncodedQuery =
            r->percentEncodedQuery ? r->percentEncodedQuery : b.percentEncodedQuery;
      } else {
        if (r->percentEncodedPath[0] == '/') {
          t.percentEncodedPath = removeDotSegments(r->percentEncodedPath);
        } else {
          std::string merged;
          if (hasAuthority(b) && b.percentEncodedPath.empty()) {
            merged = "/" + r->percentEncodedPath;
          } else {
            // The base path is kept up to its last slash: "/a/b/c" with "../d" merges to
            // "/a/b/../d", which reduces to "/a/d".
            auto slash = b.percentEncodedPath.rfind('/');
            merged = (slash == std::string::npos ? std::string()
                                                 : b.percentEncodedPath.substr(0, slash + 1)) +
                     r->percentEncodedPath;
          }
          t.percentEncodedPath = removeDotSegments(merged);
        }
        t.percentEncodedQuery = r->percentEncodedQuery;
      }
      copyAuthority(b, t);
    }
    t.scheme = b.scheme;
  }
  // Taken from the reference even when absent, so the base's fragment is not inherited.
  t.percentEncodedFragment = r->percentEncodedFragment;
  return URL(std::move(t));
}

std::string URL::path() const {
  std::string p = components_.path();
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::vector<std::string> URL::pathComponents() const {
  std::vector<std::string> out;
  const std::string& raw = components_.percentEncodedPath;
  if (!raw.empty() && raw[0] == '/') out.push_back("/");
  size_t start = 0;
  // Splits the encoded text and then decodes, so "/a%2Fb//c/" gives "/", "a/b" and "c". The step
  // past the final slash position is what ends the loop, also for an empty path.
  while (start <= raw.size()) {
    size_t slash = raw.find('/', start);
    if (slash == std::string::npos) slash = raw.size();
    if (slash > start) out.push_back(decodeOrRaw(raw.substr(start, slash - start)));
    start = slash + 1;
  }
  return out;
}

std::string URL::lastPathComponent() const {
  auto parts = pathComponents();
  return parts.empty() ? std::string() : parts.back();
}

}  // namespace platform::foundation
