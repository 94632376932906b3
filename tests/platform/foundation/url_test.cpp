/*
 * Checks URL parsing, resolution against a base, rebuilding of the text, and query items in both
 * directions. Most tests feed text to URL::fromString, whose empty result stands for refusal, and
 * then compare accessors or absoluteString with literal expectations. Two views of the same URL
 * run through the tests: decoded parts, where escapes are gone, and the absolute text, where they
 * must survive.
 */
#include "platform/foundation/url.h"

#include <gtest/gtest.h>

namespace platform::foundation {
namespace {

using Strings = std::vector<std::string>;

TEST(URL, ReadsTheParts) {
  struct Case {
    const char* text;
    std::optional<std::string> scheme, host;
    std::optional<int> port;
    std::string path;
    Strings components;
    std::optional<std::string> query, fragment;
  };
  const Case cases[] = {
      {"https://murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
       "https",
       "murvi.example",
       {},
       "/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
       {"/", "profile", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
       {},
       {}},
      {"murvi://profile/abc", "murvi", "profile", {}, "/abc", {"/", "abc"}, {}, {}},
      {"murvi:profile/abc", "murvi", {}, {}, "profile/abc", {"profile", "abc"}, {}, {}},
      {"http://user:pw@Example.COM:8080/a%20b/c/?x=1&y#top",
       "http",
       "Example.COM",
       8080,
       "/a b/c",
       {"/", "a b", "c"},
       "x=1&y",
       "top"},
      {"http://[::1]:80/", "http", "::1", 80, "/", {"/"}, {}, {}},
      {"file:///tmp/x.txt", "file", "", {}, "/tmp/x.txt", {"/", "tmp", "x.txt"}, {}, {}},
      {"http://a:/p", "http", "a", {}, "/p", {"/", "p"}, {}, {}},
      {"mailto:someone@murvi.example",
       "mailto",
       {},
       {},
       "someone@murvi.example",
       {"someone@murvi.example"},
       {},
       {}},
      {"/relative/path?q", {}, {}, {}, "/relative/path", {"/", "relative", "path"}, "q", {}},
      {"?only", {}, {}, {}, "", {}, "only", {}},
      {"a//b", {}, {}, {}, "a//b", {"a", "b"}, {}, {}},
      {"https://murvi.example/caf%C3%A9",
       "https",
       "murvi.example",
       {},
       "/café",
       {"/", "café"},
       {},
       {}},
      {"https://h/p?#", "https", "h", {}, "/p", {"/", "p"}, "", ""},
  };
  for (const auto& c : cases) {
    auto url = URL::fromString(c.text);
    // Stops the test on a refused row, because the lines below dereference the result.
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
    EXPECT_EQ(url->path(), c.path) << c.text;
    EXPECT_EQ(url->pathComponents(), c.components) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
    EXPECT_EQ(url->fragment(), c.fragment) << c.text;
  }
}

TEST(URL, RejectsWhatThePlatformParserRejects) {
  // Each row breaks one rule: "%" needs two hex digits, a port must be all digits and within
  // range, raw spaces and non-ASCII letters must be escaped, and a fragment cannot hold a second
  // "#". "1a:b" is refused outright, not reread as a relative path.
  for (const char* text : {
           "",
           "https://murvi.example/a b",
           " https://murvi.example",
           "https://murvi.example/%",
           "https://murvi.example/%4",
           "https://murvi.example/%zz",
           "https://murvi.example:80a/",
           "https://murvi.example:99999/",
           "https://murvi example/",
           "https://murvi.example/\"quoted\"",
           "https://murvi.example/<tag>",
           "https://murvi.example/a|b",
           "https://murvi.example/a\\b",
           "https://murvi.example/é",
           "https://murvi.example/?q=a b",
           "https://murvi.example/#a#b",
           "https://[::1/",
           "https://[zz]/",
           "1http://x",
           "://x",
           "1a:b",
       }) {
    EXPECT_FALSE(URL::fromString(text)) << text;
  }
  // A valid base does not loosen the check of the reference, and an empty reference is refused
  // instead of resolving to the base.
  EXPECT_FALSE(URL::fromString("a b", *URL::fromString("http://h/")));
  EXPECT_FALSE(URL::fromString("", *URL::fromString("http://h/")));
  // Colons after the scheme are ordinary path characters.
  EXPECT_EQ(URL::fromString("a:b:c/d:e")->path(), "b:c/d:e");
}

TEST(URL, ResolvesReferencesAgainstABase) {
  // The examples of RFC 3986 section 5.4.
  auto base = *URL::fromString("http://a/b/c/d;p?q");
  // For "../g" the base path "/b/c/d;p" loses its last segment, leaving "/b/c/", then ".." removes
  // "c/" and the result is "/b/g". Surplus ".." steps stop at the root. "?y" keeps the base path
  // but replaces the query, "#s" keeps both, and "g:h" ignores the base because it has its own
  // scheme.
  const std::pair<const char*, const char*> cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
  };
  for (auto [ref, expected] : cases) {
    auto url = URL::fromString(ref, base);
    ASSERT_TRUE(url) << ref;
    EXPECT_EQ(url->absoluteString(), expected) << ref;
  }
  // With a host but an empty base path, the merge has to supply the "/", or the host and "profile"
  // would run together.
  auto noPath = *URL::fromString("https://murvi.example");
  EXPECT_EQ(URL::fromString("profile/1", noPath)->absoluteString(),
            "https://murvi.example/profile/1");
}

TEST(URL, RebuildsTheTextItWasGiven) {
  for (const char* text : {"https://user:pw@murvi.example:8443/a%2Fb/c?x=%20y&z#f%23",
                           "murvi://profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "mailto:a@b",
                           "/p?q#f", "http://[fe80::1]:8080/"}) {
    // The escapes must come back as written: a decoded "%2F" or "%23" would turn into a delimiter
    // and change the meaning of the URL.
    EXPECT_EQ(URL::fromString(text)->absoluteString(), text);
  }
  // "/" encoded in a segment stays inside that segment.
  EXPECT_EQ(URL::fromString("https://h/a%2Fb/c")->pathComponents(), (Strings{"/", "a/b", "c"}));
}

TEST(URL, SplitsAndBuildsQueryItems) {
  auto url = URL::fromString("murvi://start?profile=A%20B&flag&empty=&eq=a=b&plus=1+2");
  // A name without "=" has no value, while "empty=" has an empty one. The split is at the first
  // "=", so "eq=a=b" gives "a=b", and "+" stays a plus sign, not a space.
  std::vector<URLQueryItem> expected = {
      {"profile", "A B"}, {"flag", std::nullopt}, {"empty", ""}, {"eq", "a=b"}, {"plus", "1+2"}};
  EXPECT_EQ(url->queryItems(), expected);
  // No "?" at all gives no list; a bare "?" gives an empty one.
  EXPECT_EQ(URL::fromString("murvi://start")->queryItems(), std::nullopt);
  EXPECT_EQ(URL::fromString("murvi://start?")->queryItems(), std::vector<URLQueryItem>{});

  URLComponents c = *URLComponents::parse("murvi://start");
  // The value contains "&", "=" and "+", so they must be escaped when the query is built, or the
  // item would split differently when read back. "é" becomes its two UTF-8 bytes, "%C3%A9".
  c.setQueryItems({{"name", "a b&c=d+é"}, {"flag", std::nullopt}});
  EXPECT_EQ(c.string(), "murvi://start?name=a%20b%26c%3Dd%2B%C3%A9&flag");
  EXPECT_EQ(URL::fromString(c.string())->queryItems(),
            (std::vector<URLQueryItem>{{"name", "a b&c=d+é"}, {"flag", std::nullopt}}));
}

TEST(URL, RemovesPercentEncoding) {
  // Hex digits of either case are accepted, and the bytes C3 and A9 join into one "é". One bad
  // escape fails the whole text instead of leaving it partly decoded.
  EXPECT_EQ(removingPercentEncoding("a%20b%2F%c3%a9"), "a b/é");
  EXPECT_EQ(removingPercentEncoding("100%"), std::nullopt);
  EXPECT_EQ(removingPercentEncoding("%G0"), std::nullopt);
}

}  // namespace
}  // namespace platform::foundation
