// Lazy stacks: only the rows the page shows, and a margin around them, are built.
#include <algorithm>
#include <cmath>

#include "platform/ui/input_message.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"
#include "platform/ui/view_kind.h"

namespace platform::ui {

// A row's height before any was built or drawn: about a line of text with its padding.
constexpr double kLazyRowGuess = 44;
// Rows beyond what the page shows, as a share of what it shows: half a screen below, so that a
// scroll down finds them drawn while the page asks for more (it asks at each animation frame of
// a scroll, and a frame of rows takes milliseconds) and a list that begins below the fold has
// its first rows ready; a quarter above, for a short scroll back. Every row built beyond them is
// built again at every frame: a whole screen below made a long list cost twice its rows in view.
constexpr double kLazyMarginBelow = 0.5;
constexpr double kLazyMarginAbove = 0.25;

double Runtime::LazyWindow::height() const {
  return rowHeight > 0 ? rowHeight : estimatedHeight > 0 ? estimatedHeight : kLazyRowGuess;
}

// A list puts room of its own between its rows (and each row its margins), which the program
// does not lay out: the page's measure of it holds once it came, as the row height does.
double Runtime::LazyWindow::gap() const { return rowGap >= 0 ? rowGap : spacing; }

std::pair<std::size_t, std::size_t> Runtime::LazyWindow::range(double windowHeight) const {
  const double pitch = std::max(1.0, height() + gap());
  const double shownTop = reported ? top : 0;
  const double shownBottom = reported ? bottom : windowHeight;
  const double shown = shownBottom - shownTop;
  const auto index = [&](double rows) {
    return static_cast<std::size_t>(std::clamp(rows, 0.0, static_cast<double>(count)));
  };
  std::size_t from =
      index(std::floor((shownTop - std::max(pitch, shown * kLazyMarginAbove)) / pitch));
  std::size_t to =
      index(std::ceil((shownBottom + std::max(pitch, shown * kLazyMarginBelow)) / pitch));
  if (from >= to && count > 0) {
    // Shown past the end (the list grew shorter): its last rows, as many as fit.
    const auto fit = static_cast<std::size_t>(std::ceil((shownBottom - shownTop) / pitch)) + 1;
    to = count;
    from = count - std::min(count, fit);
  }
  return {from, to};
}

void Runtime::resolveLazyRows(Node& n, const LazyRows& rows, const Scope& scope, Pass& pass) {
  pass.current->lazy.push_back(n.id);
  LazyWindow& w = lazyWindows_[n.id];
  const bool column = viewKind(n.kind).axis == KindAxis::vertical;
  w.count = rows.count;
  w.spacing = column ? n.props.value("spacing", kDefaultSpacing) : 0;
  auto [first, last] = w.range(window_.height);
  auto build = [&](std::size_t i, bool measured = false) {
    Scope child = scope;
    // The row measured stands for the height of all the others.
    if (measured) child.sizeShared = true;
    // As in a stack: only the first and the last row reach its edges.
    if (column && i > 0) child.safeArea.top = 0;
    if (column && i + 1 < rows.count) child.safeArea.bottom = 0;
    return resolve(rows.row(i), n.id, i, std::move(child), pass);
  };
  std::vector<Node> built;
  if (first < last && w.rowHeight <= 0 && w.estimatedHeight <= 0) {
    // Without a height from the page the first row built is measured: it tells how many fill
    // the window. Once only: the room of the rows not built is made of it (see pitch below).
    built.push_back(build(first, true));
    w.estimatedHeight = estimateSize(built.front(), scope.proposal).height;
    last = std::max(first + 1, w.range(window_.height).second);
  }
  for (std::size_t i = first + built.size(); i < last; ++i) built.push_back(build(i));
  w.first = first;
  w.last = last;

  const double height = w.height();
  const double between = w.gap();
  auto gap = [&](const char* where, std::size_t rowsStandingFor) {
    Node g;
    g.kind = "LazyGap";
    g.id = n.id + "/LazyGap#" + where;
    g.props.set("rows", rowsStandingFor);
    g.props.set("height", rowsStandingFor * (height + between) - between);
    return g;
  };
  n.children.reserve(built.size() + 2);
  if (first > 0) n.children.push_back(gap("above", first));
  for (auto& row : built) n.children.push_back(std::move(row));
  if (last < rows.count) n.children.push_back(gap("below", rows.count - last));
  n.props.set("lazyFirst", first);
  n.props.set("lazyLast", last);
  n.props.set("rowHeight", height);
}

// A page scrolled faster than the program draws reports window after window while the program
// is busy: each only moves the window, and one update, after the reports that came meanwhile,
// draws where the page is now instead of every place it has been. The stack is therefore
// looked up among those of the last evaluation, without bringing the tree up to date first.
Runtime::DispatchResult Runtime::moveLazyWindow(const InputMessage& input) {
  auto lazy = lazyWindows_.find(input.node);
  if (lazy == lazyWindows_.end()) {
    // None of the last evaluation: perhaps of the tree brought up to date.
    if (!find(input.node)) return {false, "no node \"" + input.node + "\""};
    lazy = lazyWindows_.find(input.node);
    if (lazy == lazyWindows_.end()) return {false, "\"" + input.node + "\" is no lazy stack"};
  }
  const Json& v = input.value;
  if (!v.is_object() || !v.value("top", Json()).is_number() ||
      !v.value("bottom", Json()).is_number() ||
      (v.contains("rowHeight") && !v["rowHeight"].is_number()) ||
      (v.contains("rowGap") && !v["rowGap"].is_number()))
    return {false,
            "\"" + input.node +
                "\" refused visibleRect: it takes a top, a bottom and a row height in points"};
  LazyWindow& w = lazy->second;
  const double usedPitch = w.height() + w.gap();
  w.reported = true;
  w.top = v["top"].get<double>();
  w.bottom = std::max(w.top, v["bottom"].get<double>());
  // The room of the rows above those built is made of one height, and the page reports places
  // in it: were that height to change, the rows in view would move under a still finger and the
  // same place would stand for other rows (a tap landing on one the program no longer has).
  // The page's measure is taken only while no room stands above the rows, where it moves
  // nothing in view; rows that differ from it move the list by a little, once, as it is
  // scrolled, and the page keeps what is in view where it was.
  if (double h = v.value("rowHeight", 0.0); h > 0 && w.first == 0) {
    w.rowHeight = h;
    if (double g = v.value("rowGap", -1.0); g >= 0) w.rowGap = g;
  }
  // Nothing is drawn again while the same rows serve and the empty space keeps its height.
  if (w.range(window_.height) == std::pair(w.first, w.last) &&
      std::abs(w.height() + w.gap() - usedPitch) < 1)
    return {};
  invalidate();
  return {};
}
}  // namespace platform::ui
