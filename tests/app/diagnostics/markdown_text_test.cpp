#include "app/diagnostics/markdown_text.h"

#include <gtest/gtest.h>

namespace murvi {
namespace {

TEST(MarkdownText, MarkupIsEscapedAndLineBreaksBecomeSpaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"Deep Work", "Deep Work"},
      {"Work-Life: 1. (yes)!", "Work-Life: 1. (yes)!"},
      {"# Heading", "\\# Heading"},
      {"a\nb\r\nc\td", "a b  c d"},
      {"<img src=x>", "\\<img src=x\\>"},
      {"[link](http://x)", "\\[link\\](http\\://x)"},
      {"*a* _b_ `c` ~d~ |e| &amp; \\", "\\*a\\* \\_b\\_ \\`c\\` \\~d\\~ |e| \\&amp; \\\\"},
      {"Café ☕", "Café ☕"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(markdownText(text), shown) << text;
}

// Report lines put the text at a line's start or right after a list item's "- ": nothing it
// begins with may open a block there (a list, an ordered list, a rule, a heading, a quote, a
// code block). The escaped forms render as the text written, as one paragraph (CommonMark).
TEST(MarkdownText, NoTextOpensABlockWhereItStarts) {
  const std::pair<const char*, const char*> cases[] = {
      {"-", "\\-"},
      {"+", "\\+"},
      {"*", "\\*"},
      {"- x", "\\- x"},
      {"+ x", "\\+ x"},
      {"* x", "\\* x"},
      {"1.", "1\\."},
      {"1)", "1\\)"},
      {"2. x", "2\\. x"},
      {"123456789) x", "123456789\\) x"},
      {"2024.example.com", "2024\\.example.com"},
      {"---", "\\---"},
      {"- - -", "\\- - -"},
      {"***", "\\*\\*\\*"},
      {"___", "\\_\\_\\_"},
      {"===", "\\==="},
      {"# x", "\\# x"},
      {"###### x", "\\#\\#\\#\\#\\#\\# x"},
      {"> x", "\\> x"},
      {"```", "\\`\\`\\`"},
      {"~~~", "\\~\\~\\~"},
      {"<div>", "\\<div\\>"},
      {"    code", "code"},
      {"\tcode", "code"},
      {"   - x", "\\- x"},
      {"\n1. x", "1\\. x"},
      {"        ", ""},
      // Only where the text starts: within it these are plain text.
      {"a - b + c = 1. d", "a - b + c = 1. d"},
      {"-example.com", "\\-example.com"},
      {"1", "1"},
      {"12ab.c", "12ab.c"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(markdownText(text), shown) << text;
}

// GitHub-flavoured renderers link bare addresses: "http://a/%%30%30" and "www.example.com" as
// written, and "(www.x.com)" or "a_www.x.com" within text. The escaped forms below render as
// the same text in plain CommonMark and as no link in the GitHub flavour (checked with
// cmark and cmark-gfm -e autolink).
TEST(MarkdownText, BareAddressesStartNoAutolink) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://a/%%30%30", "http\\://a/%%30%30"},
      {"Focus https://example.com/x now", "Focus https\\://example.com/x now"},
      {"HTTP://E.COM ftp://e.com", "HTTP\\://E.COM ftp\\://e.com"},
      {"www.example.com", "www\\.example.com"},
      {"(WWW.example.com)", "(WWW\\.example.com)"},
      {"a_www.x.com", "a\\_www\\.x.com"},
      {"wwww.x.com", "wwww\\.x.com"},
      {"Work: 9-5, ww.x, w.w.w.x, a:/b", "Work: 9-5, ww.x, w.w.w.x, a:/b"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(markdownText(text), shown) << text;
}

// markdown-it's linkify also links an address without a scheme ("//example.com/x"); the
// escaped forms below render as the same text and as no link (checked with markdown-it 15
// with linkify on).
TEST(MarkdownText, AddressesWithoutASchemeStartNoLink) {
  const std::pair<const char*, const char*> cases[] = {
      {"//example.com/path", "\\//example.com/path"},
      {"Open //localhost/x now", "Open \\//localhost/x now"},
      {"(//127.0.0.1:8080/a)", "(\\//127.0.0.1:8080/a)"},
      {"a//b//c", "a\\//b\\//c"},
      {"http:///x.com", "http\\:/\\//x.com"},
      {"/a/b/ a/ /b", "/a/b/ a/ /b"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(markdownText(text), shown) << text;
}

TEST(MarkdownText, CodeSpansAreFencedLongerThanAnyBacktickRunInside) {
  const std::pair<const char*, const char*> cases[] = {
      {"softUnblock.grant.x", "`softUnblock.grant.x`"},
      {"a`b", "``a`b``"},
      {"a``b`", "``` a``b` ```"},
      {"line\nbreak", "`line break`"},
      {"", "``"},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(markdownCode(text), code) << text;
}

}  // namespace
}  // namespace murvi
