#include "app/diagnostics/markdown_text.h"

#include <algorithm>

namespace murvi {

namespace {
bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Renderers with autolinks (the GitHub flavour, markdown-it's linkify) make a link of a bare
// address: a scheme's "://", a "www." and, in linkify, an address without a scheme
// ("//example.com/x") start one. A backslash before the colon, the dot or the first slash
// stops them, and plain CommonMark shows the escaped character as it is.
bool startsAutolink(std::string_view text, std::size_t at) {
  if (text[at] == ':') return text.substr(at + 1, 2) == "//";
  // The slashes after a scheme's colon need nothing more: the colon is escaped.
  if (text[at] == '/') return text.substr(at + 1, 1) == "/" && (at == 0 || text[at - 1] != ':');
  if (text[at] != '.' || at < 3) return false;
  for (std::size_t i = at - 3; i < at; ++i) {
    if (text[i] != 'w' && text[i] != 'W') return false;
  }
  return true;
}

// Where the text's first character could open a block of its own at a line's start (or
// right after a list item's marker): "-" and "+" a list or a rule, "=" a heading's underline,
// digits before "." or ")" an ordered list. The other block markers (# > * _ ` ~ <) are
// escaped wherever they stand.
std::size_t blockMarkerAt(std::string_view text) {
  if (text.empty()) return std::string_view::npos;
  if (text[0] == '-' || text[0] == '+' || text[0] == '=') return 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits > 0 && digits < text.size() && (text[digits] == '.' || text[digits] == ')'))
    return digits;
  return std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || isControl(c); }
}  // namespace

std::string markdownText(std::string_view text) {
  static constexpr std::string_view kMarkup = "\\`*_[]<>#~&";
  // Leading blanks would make a code block of four or more; Markdown drops fewer anyway.
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  const std::size_t marker = blockMarkerAt(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isControl(c)) {
      out += ' ';
      continue;
    }
    if (kMarkup.find(c) != std::string_view::npos || startsAutolink(text, i) || i == marker)
      out += '\\';
    out += c;
  }
  return out;
}

std::string markdownCode(std::string_view text) {
  std::string body;
  std::size_t run = 0, longest = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
    body += isControl(c) ? ' ' : c;
  }
  const std::string fence(longest + 1, '`');
  // A span that begins or ends with a backtick needs a space between it and the fence.
  const bool pad = !body.empty() && (body.front() == '`' || body.back() == '`');
  return fence + (pad ? " " : "") + body + (pad ? " " : "") + fence;
}

}  // namespace murvi
