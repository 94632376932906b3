// A node's own children: a stack's, with what its readers are offered, the first choice that
// fits, or the label of a button drawn in a custom style.
#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"
#include "platform/ui/view_kind.h"

namespace platform::ui {

using namespace std::string_view_literals;

void Runtime::resolveChildren(Node& n, const ViewData& d, const Scope& inner, Pass& pass) {
  if (d.kind == "ViewThatFits"sv) {
    std::string axis = n.props.value("axis", "both");
    Scope fitting = inner;
    fitting.sizeShared = true;
    for (std::size_t i = 0; i < d.children.size(); ++i) {
      Node c = resolve(d.children[i], n.id, i, fitting, pass);
      // Measured at its ideal size along the axes it must fit.
      Size ideal{axis == "vertical" ? inner.proposal.width : infinity,
                 axis == "horizontal" ? inner.proposal.height : infinity};
      Size s = estimateSize(c, ideal);
      bool fits = (axis == "vertical" || s.width <= inner.proposal.width) &&
                  (axis == "horizontal" || s.height <= inner.proposal.height);
      if (fits || i + 1 == d.children.size()) {
        n.props.set("chosen", i);
        n.children.push_back(std::move(c));
        break;
      }
    }
  } else {
    auto maker = d.kind == "Button"sv ? inner.env->get(env::customButtonStyle) : ButtonStyleMaker();
    if (maker && !d.children.empty()) {
      n.props.set("customStyle", true);
      n.children.push_back(resolve(maker(d.children[0], false), n.id, 0, inner, pass));
    } else {
      // In a stack only the first and the last child reach the stack's edges.
      const ViewKind& kind = viewKind(d.kind);
      const bool column = kind.stack && kind.axis == KindAxis::vertical;
      const bool row = kind.stack && kind.axis == KindAxis::horizontal;
      // A reader in a column is offered what its siblings leave, so it is resolved after them.
      // Each child's kind is looked up once.
      std::vector<bool> reader;
      std::size_t readers = 0;
      if (column) {
        reader.reserve(d.children.size());
        for (const View& child : d.children) {
          reader.push_back(viewKind(child.kind()).takesWhatIsLeft);
          readers += reader.back();
        }
      }
      auto isReader = [&](std::size_t i) { return column && reader[i]; };
      if (readers)
        n.children.resize(d.children.size());
      else
        n.children.reserve(d.children.size());
      double taken = 0;
      auto resolveChild = [&](std::size_t i, Size proposal) {
        Scope child = inner;
        child.proposal = proposal;
        // What the others take is what the readers are offered.
        if (readers && !isReader(i)) child.sizeShared = true;
        const bool first = i == 0, last = i + 1 == d.children.size();
        if (column && !first) child.safeArea.top = 0;
        if (column && !last) child.safeArea.bottom = 0;
        if (row && !first) child.safeArea.leading = 0;
        if (row && !last) child.safeArea.trailing = 0;
        Node resolved = resolve(d.children[i], n.id, i, std::move(child), pass);
        if (readers)
          n.children[i] = std::move(resolved);
        else
          n.children.push_back(std::move(resolved));
      };
      for (std::size_t i = 0; i < d.children.size(); ++i) {
        if (isReader(i)) continue;
        resolveChild(i, inner.proposal);
        if (readers) taken += estimateSize(n.children[i], inner.proposal).height;
      }
      if (readers) {
        const double spacing = n.props.value("spacing", 8.0);
        const Size share = readerShare(inner.proposal, taken, spacing, d.children.size(), readers);
        for (std::size_t i = 0; i < d.children.size(); ++i)
          if (isReader(i)) resolveChild(i, share);
      }
    }
  }
}
}  // namespace platform::ui
