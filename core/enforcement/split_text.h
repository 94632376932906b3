#pragma once
// Splits text the way interval names are read: at each separator, at most `maxSplits` times,
// leaving out empty pieces (which do not count as splits), the rest kept whole in the last piece.

#include <string>
#include <string_view>
#include <vector>

namespace murvi {

inline std::vector<std::string> splitText(std::string_view text, char separator,
                                          std::size_t maxSplits) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  if (maxSplits > 0) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != separator) continue;
      bool appended = i > start;
      if (appended) pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
      if (appended && pieces.size() == maxSplits) break;
    }
  }
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

}  // namespace murvi
