#pragma once
// Text from users or from outside (profile names, tag and code texts, domains, stored keys)
// made safe to write into a line of a Markdown report, at its start or after a list item's
// marker too: it is shown as written and can neither start a line, a heading, a list, a rule,
// a quote or a code block of its own nor become emphasis, a link, code or HTML. An e-mail
// address is left as it is: only renderers with autolink extensions (the GitHub flavour,
// linkify) make a link of it, and that link shows the address as written.

#include <string>
#include <string_view>

namespace murvi {

// Line breaks and other control characters become spaces, and blanks before the first other
// character are dropped (Markdown drops up to three and reads four as code). The characters
// Markdown reads as markup (\ ` * _ [ ] < > # ~ &) get a backslash in front, and so do the
// colon of "://", the first slash of any other "//" and the dot of "www.", which would start a
// link of a bare address, and at the text's start a "-", "+" or "=" and the "." or ")" after
// leading digits, which would start a list, a rule or a heading's underline. Everything else
// is kept; a bar only means something in a table row, which a report line without line breaks
// cannot start.
std::string markdownText(std::string_view text);
// The text as an inline code span: fenced by one backtick more than its longest run of them,
// so no backtick inside can close it. Control characters become spaces.
std::string markdownCode(std::string_view text);

// A report being written, line by line.
struct Markdown {
  std::string md;
  void line(const std::string& text) { md += text + "\n"; }
  void blank() { md += "\n"; }
};

}  // namespace murvi
