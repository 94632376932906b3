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
}  // namespace

std::string markdownText(std::string_view text) {
  static constexpr std::string_view kMarkup = "\\`*_[]<>#~&";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isControl(c)) {
      out += ' ';
      continue;
    }
    if (kMarkup.find(c) != std::string_view::npos || startsAutolink(text, i)) out += '\\';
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
