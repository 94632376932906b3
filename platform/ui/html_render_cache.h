#pragma once
// What HtmlRenderer drew of a window, node by node, for drawing the window's next state: a
// node whose subtree has not changed since, met with the same styles from above, is copied
// instead of drawn again. Whoever changes the tree says which nodes to forget: each node that
// changed and every node above it (their HTML holds the changed one's).

#include <cstddef>
#include <memory>
#include <string>

namespace platform::ui {

namespace html {
class Writer;
}  // namespace html

class HtmlRenderCache {
 public:
  HtmlRenderCache();
  ~HtmlRenderCache();
  HtmlRenderCache(const HtmlRenderCache&) = delete;
  HtmlRenderCache& operator=(const HtmlRenderCache&) = delete;

  void forget(const std::string& nodeId);
  void clear();
  // How many nodes the last render drew rather than copied.
  std::size_t drawnNodes() const;
  std::size_t size() const;

 private:
  friend class html::Writer;
  friend class HtmlRenderer;
  struct Entries;
  std::unique_ptr<Entries> entries_;
};

}  // namespace platform::ui
