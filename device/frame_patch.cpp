#include "device/frame_patch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>

#include "platform/foundation/json_coding.h"

namespace murvi::device {

using platform::foundation::Json;

namespace {

// Beyond this many token edits a patch is no smaller than the screen it describes.
constexpr int kMaxEdits = 400;

struct Hunk {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t insertFrom = 0;  // into `to`'s tokens
  std::size_t inserted = 0;
};

// The shortest edit script between a and b (Myers), as hunks; nullopt past kMaxEdits. Each
// round keeps its furthest-reaching paths so the script can be walked back.
std::optional<std::vector<Hunk>> editScript(std::span<const std::string_view> a,
                                            std::span<const std::string_view> b) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  const int limit = std::min(n + m, kMaxEdits);
  std::vector<std::vector<int>> rounds;  // rounds[d][k + d]: furthest x on diagonal k
  std::vector<int> v(1, 0);
  int found = -1;
  for (int d = 0; d <= limit && found < 0; ++d) {
    std::vector<int> next(2 * d + 1, 0);
    for (int k = -d; k <= d; k += 2) {
      auto prev = [&](int kk) { return v[kk + (d - 1)]; };
      int x;
      if (d == 0) {
        x = 0;
      } else if (k == -d || (k != d && prev(k - 1) < prev(k + 1))) {
        x = prev(k + 1);  // down: an insertion
      } else {
        x = prev(k - 1) + 1;  // right: a removal
      }
      int y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      next[k + d] = x;
      if (x >= n && y >= m) found = d;
    }
    rounds.push_back(next);
    v = std::move(next);
  }
  if (found < 0) return std::nullopt;

  // Walk back from (n, m), collecting single-token edits, then merge neighbours into hunks.
  std::vector<Hunk> edits;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const auto& prev = rounds[d - 1];
    int k = x - y;
    auto at = [&](int kk) { return prev[kk + (d - 1)]; };
    bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    int prevK = down ? k + 1 : k - 1;
    int prevX = at(prevK);
    int prevY = prevX - prevK;
    if (down) {
      edits.push_back({std::size_t(prevX), 0, std::size_t(prevY), 1});
    } else {
      edits.push_back({std::size_t(prevX), 1, 0, 0});
    }
    x = prevX;
    y = prevY;
  }
  std::reverse(edits.begin(), edits.end());
  std::vector<Hunk> hunks;
  for (const auto& e : edits) {
    if (!hunks.empty()) {
      auto& h = hunks.back();
      bool adjacent = e.at == h.at + h.removed;
      if (adjacent && e.inserted == 0) {
        ++h.removed;
        continue;
      }
      if (adjacent && e.inserted &&
          (h.inserted == 0 || e.insertFrom == h.insertFrom + h.inserted)) {
        if (h.inserted == 0) h.insertFrom = e.insertFrom;
        ++h.inserted;
        continue;
      }
    }
    hunks.push_back(e);
  }
  return hunks;
}

// How many bytes, up to `limit`, `a` and `b` begin with alike (or end with, `fromEnd`); compared
// a block at a time, as memcmp is many times quicker than a loop over bytes.
std::size_t sameBytes(std::string_view a, std::string_view b, std::size_t limit, bool fromEnd) {
  constexpr std::size_t kBlock = 64;
  auto at = [&](std::string_view s, std::size_t i, std::size_t length) {
    return s.data() + (fromEnd ? s.size() - i - length : i);
  };
  std::size_t n = 0;
  while (n + kBlock <= limit && std::memcmp(at(a, n, kBlock), at(b, n, kBlock), kBlock) == 0)
    n += kBlock;
  while (n < limit && *at(a, n, 1) == *at(b, n, 1)) ++n;
  return n;
}

// framePatch for the part of two screens between what they begin and end with alike, `at`
// counting from there; `screenBytes`: the whole next screen's size.
Json tokenPatch(std::string_view from, std::string_view to, std::size_t screenBytes);

}  // namespace

std::vector<std::string_view> htmlTokens(std::string_view html) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (start < html.size()) {
    std::size_t next = html.find('<', start + 1);
    if (next == std::string_view::npos) next = html.size();
    tokens.push_back(html.substr(start, next - start));
    start = next;
  }
  return tokens;
}

Json framePatch(std::string_view from, std::string_view to) {
  // Most of two screens in a row is the same text: what both begin and end with is passed over
  // byte by byte, and only the tokens between are cut and compared. The head ends before the
  // last "<" in it, so that it ends on a token boundary of both; the tail, no longer than what
  // the head leaves of the shorter screen, starts at its first "<".
  const std::size_t shorter = std::min(from.size(), to.size());
  const std::size_t same = sameBytes(from, to, shorter, false);
  const std::size_t lastTag = same == 0 ? std::string_view::npos : from.rfind('<', same - 1);
  const std::size_t headBytes = lastTag == std::string_view::npos ? 0 : lastTag;
  const std::size_t sameEnd = sameBytes(from, to, shorter - same, true);
  std::size_t tailBytes = 0;
  if (std::size_t t = from.find('<', from.size() - sameEnd); t != std::string_view::npos)
    tailBytes = from.size() - t;
  const std::size_t headTokens =
      headBytes == 0 ? 0 : 1 + std::count(from.begin() + 1, from.begin() + headBytes, '<');
  Json patch = tokenPatch(from.substr(headBytes, from.size() - tailBytes - headBytes),
                          to.substr(headBytes, to.size() - tailBytes - headBytes), to.size());
  if (patch.is_array())
    for (auto& hunk : patch) hunk[0] = hunk[0].get<std::size_t>() + headTokens;
  return patch;
}

namespace {

Json tokenPatch(std::string_view from, std::string_view to, std::size_t screenBytes) {
  auto a = htmlTokens(from);
  auto b = htmlTokens(to);
  // The unchanged head and tail need no search.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  auto script = editScript(std::span(a).subspan(head, a.size() - tail - head),
                           std::span(b).subspan(head, b.size() - tail - head));
  if (!script) return nullptr;

  Json patch = Json::array();
  std::size_t bytes = 0;
  for (const auto& h : *script) {
    Json inserted = Json::array();
    for (std::size_t i = 0; i < h.inserted; ++i) {
      auto token = b[head + h.insertFrom + i];
      bytes += token.size();
      inserted.push_back(std::string(token));
    }
    patch.push_back({head + h.at, h.removed, std::move(inserted)});
  }
  if (bytes > screenBytes / 2) return nullptr;
  return patch;
}

}  // namespace

std::string applyFramePatch(std::string_view from, const Json& patch) {
  auto tokens = htmlTokens(from);
  std::vector<std::string> out(tokens.begin(), tokens.end());
  for (auto it = patch.rbegin(); it != patch.rend(); ++it) {
    auto at = (*it)[0].get<std::size_t>();
    auto removed = (*it)[1].get<std::size_t>();
    const Json& inserted = (*it)[2];
    if (at + removed > out.size()) throw std::out_of_range("the patch does not fit the screen");
    out.erase(out.begin() + at, out.begin() + at + removed);
    out.insert(out.begin() + at, inserted.begin(), inserted.end());
  }
  std::string html;
  for (const auto& t : out) html += t;
  return html;
}

}  // namespace murvi::device
