/*
 * Guesses how large a node would be drawn, from its kind, its properties and its modifiers.
 * estimateSize first has contentProposal narrow the offered space by walking the modifiers from
 * last to first, then has contentSize measure the bare content, then walks the modifiers from
 * first to last to add padding and apply frames. contentSize calls estimateSize again for the
 * children, so the work recurses down the tree. No state is kept between calls: the result follows
 * from the node and the proposal alone.
 */
#include "platform/ui/layout_estimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/view_kind.h"

namespace platform::ui {

namespace {
double fontSize(const Node& n) {
  if (auto f = n.modifier("font")) return f->args.as<Font>().resolvedSize();
  return 17;
}

// Adds up what one padding modifier takes along one axis: a length of 16 on both edges gives 32,
// on one of them 16, on neither 0.
double insetsOf(const Modifier& m, Edge a, Edge b) {
  const auto& padding = m.args.as<args::EdgeLength>();
  return (contains(padding.edges, a) ? padding.length : 0) +
         (contains(padding.edges, b) ? padding.length : 0);
}

Size contentSize(const Node& n, Size p) {
  auto spacing = [&] { return n.props.value("spacing", 8.0); };
  auto takesWhatIsLeft = [](const Node& c) { return viewKind(c.kind).takesWhatIsLeft; };
  const ViewKind& kind = viewKind(n.kind);
  switch (kind.size) {
    case KindSize::text: {
      double fs = fontSize(n);
      std::string text =
          n.kind == "Text" ? n.props.value("text", "") : n.props.value("placeholder", "");
      // Each byte counts as 0.55 of the font size. 40 bytes at size 17 are 374 wide; offered 200
      // they need ceil(1.87) = 2 lines, each ceil(20.4) = 21 high, so the result is 200 by 42. A
      // width of 0 would divide by zero and counts as one line; empty text is one line high too.
      double width = double(text.size()) * fs * 0.55;
      double lines = p.width > 0 ? std::max(1.0, std::ceil(width / p.width)) : 1;
      if (auto l = n.modifier("lineLimit"); l && l->args.as<args::LineLimit>().lines)
        lines = std::min(lines, double(*l->args.as<args::LineLimit>().lines));
      return {std::min(width, p.width), lines * std::ceil(fs * 1.2)};
    }
    case KindSize::symbol:
      return {fontSize(n) * 1.2, fontSize(n) * 1.2};
    case KindSize::nothing:
      return {0, 0};
    case KindSize::recorded:
      return {0, n.props.value("height", 0.0)};
    case KindSize::line:
      return {p.width, 1};
    case KindSize::control:
      return {p.width, 31};
    case KindSize::column: {
      // Only a stack stands its children apart and gives a reader what the others leave.
      const bool column = kind.stack;
      const double gap = column ? spacing() : 0;
      std::vector<Size> sizes(n.children.size());
      std::size_t readers = 0;
      double taken = 0;
      for (size_t i = 0; i < n.children.size(); ++i) {
        // Readers wait for the second pass, since their height depends on the total of all the
        // other children.
        if (column && takesWhatIsLeft(n.children[i])) {
          ++readers;
        } else {
          sizes[i] = estimateSize(n.children[i], p);
          taken += sizes[i].height;
        }
      }
      if (readers) {
        const Size share = readerShare(p, taken, gap, n.children.size(), readers);
        for (size_t i = 0; i < n.children.size(); ++i)
          if (takesWhatIsLeft(n.children[i])) sizes[i] = estimateSize(n.children[i], share);
      }
      Size s;
      for (size_t i = 0; i < sizes.size(); ++i) {
        s.width = std::max(s.width, sizes[i].width);
        // The gap goes before each child but the first, so n children have n - 1 gaps, as
        // readerShare counts them.
        s.height += sizes[i].height + (i ? gap : 0);
      }
      return s;
    }
    case KindSize::row: {
      Size s;
      for (size_t i = 0; i < n.children.size(); ++i) {
        Size c = estimateSize(n.children[i], p);
        s.height = std::max(s.height, c.height);
        s.width += c.width + (i ? spacing() : 0);
      }
      // A spacer pushes the row out to the offered width; a row already wider than that keeps its
      // own width.
      if (std::any_of(n.children.begin(), n.children.end(),
                      [](const Node& c) { return c.kind == "Spacer"; }))
        s.width = std::max(s.width, p.width);
      return s;
    }
    case KindSize::offered:
      return p;
    case KindSize::largestChild:
      break;
  }
  Size s;  // as large as its largest child
  for (const auto& c : n.children) {
    Size cs = estimateSize(c, p);
    s.width = std::max(s.width, cs.width);
    s.height = std::max(s.height, cs.height);
  }
  return s;
}
}  // namespace

Size readerShare(Size proposal, double taken, double spacing, std::size_t children,
                 std::size_t readers) {
  // An endless height cannot be divided, so the proposal goes back unchanged. Otherwise, for 600
  // high, 100 taken, spacing 8, three children and two readers, each reader gets (600 - 100 - 16)
  // / 2 = 242. Siblings that overfill the column leave 0, not a negative height.
  if (!readers || !std::isfinite(proposal.height)) return proposal;
  const double gaps = children > 1 ? spacing * double(children - 1) : 0;
  return {proposal.width, std::max(0.0, proposal.height - taken - gaps) / double(readers)};
}

Size contentProposal(const ModifierList& modifiers, Size p) {
  // The last modifier is the outermost and meets the proposal first. With padding 16 on all edges
  // followed by a frame of width 200, the width becomes 200 and then 168 for the content.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    const Modifier& m = *it;
    if (m.name == "padding") {
      p.width = std::max(0.0, p.width - insetsOf(m, Edge::leading, Edge::trailing));
      p.height = std::max(0.0, p.height - insetsOf(m, Edge::top, Edge::bottom));
    } else if (m.name == "frame") {
      const auto& f = m.args.as<args::Frame>();
      if (f.width) p.width = *f.width;
      if (f.height) p.height = *f.height;
      // An infinite maximum does not narrow anything: the content is still offered what came from
      // outside.
      if (f.maxWidth && !std::isinf(*f.maxWidth)) p.width = std::min(p.width, *f.maxWidth);
      if (f.maxHeight && !std::isinf(*f.maxHeight)) p.height = std::min(p.height, *f.maxHeight);
    } else if (m.name == "aspectRatio") {
      // The largest size of that ratio inside the proposal (fit), or the smallest around it.
      const auto& r = m.args.as<args::AspectRatio>();
      // For 300 by 200 and a ratio of 2, fit takes min(300, 400) and gives 300 by 150; fill takes
      // 400 and gives 400 by 200. No ratio, or one that is not positive, leaves the proposal alone
      // and keeps the division valid.
      if (r.ratio && *r.ratio > 0) {
        const double width = r.contentMode == ContentMode::fit
                                 ? std::min(p.width, p.height * *r.ratio)
                                 : std::max(p.width, p.height * *r.ratio);
        p = {width, width / *r.ratio};
      }
    }
  }
  return p;
}

Size estimateSize(const Node& n, Size proposal) {
  Size s = contentSize(n, contentProposal(n.modifiers, proposal));
  for (const auto& m : n.modifiers) {
    if (m.name == "padding") {
      s.width += insetsOf(m, Edge::leading, Edge::trailing);
      s.height += insetsOf(m, Edge::top, Edge::bottom);
    } else if (m.name == "frame") {
      const auto& f = m.args.as<args::Frame>();
      if (f.width) s.width = std::min(*f.width, infinity);
      if (f.height) s.height = std::min(*f.height, infinity);
      // Minimums are applied before maximums, so a finite maximum wins where the two conflict.
      if (f.minWidth) s.width = std::max(s.width, *f.minWidth);
      if (f.minHeight) s.height = std::max(s.height, *f.minHeight);
      if (f.maxWidth)
        s.width = std::isinf(*f.maxWidth) ? std::max(s.width, proposal.width)
                                          : std::min(s.width, *f.maxWidth);
      if (f.maxHeight)
        s.height = std::isinf(*f.maxHeight) ? std::max(s.height, proposal.height)
                                            : std::min(s.height, *f.maxHeight);
    }
  }
  return s;
}

}  // namespace platform::ui
