#pragma once
// URLs as the platform's parser reads them: RFC 3986 references, strictly checked (a space, a
// non-ASCII character or a broken percent escape makes the text no URL), resolved against a
// base when one is given. Deep links ("murvi://profile/<UUID>", "https://murvi.example/...")
// are read through `path()` and `pathComponents()`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

struct URLQueryItem {
  std::string name;
  std::optional<std::string> value;  // absent for "?flag", empty for "?flag="
  bool operator==(const URLQueryItem&) const = default;
};

// The parts of a URL reference, kept percent-encoded as written.
struct URLComponents {
  std::optional<std::string> scheme;
  std::optional<std::string> percentEncodedUser;
  std::optional<std::string> percentEncodedPassword;
  // Present when the reference has an authority ("//..."), possibly empty ("file:///x").
  // IPv6 literals keep their brackets here.
  std::optional<std::string> percentEncodedHost;
  std::optional<int> port;
  std::string percentEncodedPath;
  std::optional<std::string> percentEncodedQuery;
  std::optional<std::string> percentEncodedFragment;

  // nullopt when the text is not a valid URI reference.
  static std::optional<URLComponents> parse(std::string_view text);

  // Decoded forms. The host loses the brackets of an IPv6 literal.
  std::optional<std::string> host() const;
  std::string path() const;
  std::optional<std::string> query() const;
  std::optional<std::string> fragment() const;
  // The query split at "&" and the first "=", each part percent-decoded ("+" stays "+").
  std::optional<std::vector<URLQueryItem>> queryItems() const;
  // Replaces the query with the items, percent-encoding what a query item may not hold.
  void setQueryItems(const std::vector<URLQueryItem>& items);

  // The reference rebuilt to text.
  std::string string() const;

  bool operator==(const URLComponents&) const = default;
};

class URL {
 public:
  // URL(string:): nullopt for empty or invalid text.
  static std::optional<URL> fromString(std::string_view text);
  // URL(string:relativeTo:): the reference resolved against the base (RFC 3986 section 5).
  static std::optional<URL> fromString(std::string_view text, const URL& base);

  const URLComponents& components() const { return components_; }
  std::string absoluteString() const { return components_.string(); }

  std::optional<std::string> scheme() const { return components_.scheme; }
  std::optional<std::string> host() const { return components_.host(); }
  std::optional<int> port() const { return components_.port; }
  // Percent-decoded, without a trailing slash (except for the root "/"), as URL.path reads.
  std::string path() const;
  // "/" first for an absolute path, then each non-empty decoded segment.
  std::vector<std::string> pathComponents() const;
  std::string lastPathComponent() const;
  // Percent-encoded, as URL.query and URL.fragment read.
  std::optional<std::string> query() const { return components_.percentEncodedQuery; }
  std::optional<std::string> fragment() const { return components_.percentEncodedFragment; }
  std::optional<std::vector<URLQueryItem>> queryItems() const { return components_.queryItems(); }

  bool operator==(const URL&) const = default;

 private:
  explicit URL(URLComponents c) : components_(std::move(c)) {}
  URLComponents components_;
};

// "%41" -> "A". nullopt for a broken escape.
std::optional<std::string> removingPercentEncoding(std::string_view text);

}  // namespace platform::foundation
