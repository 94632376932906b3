#pragma once
// A widget's drawn tree written out as the JSON text of its frame tree
// (platform::app::frameTree), with the places of its timers' readings marked: the same
// drawing at a later moment of the same timeline is then those pieces with the timers set for
// that moment, without evaluating the view, building its JSON or writing it out again. It is
// not a frame tree to read or change; renderWidgetTree gives that.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/ui/node.h"
#include "platform/widgets/widget_snapshot.h"

namespace platform::widgets {

struct WidgetRenderRequest;

class WidgetTreeText {
 public:
  explicit WidgetTreeText(const ui::Node& tree);

  // The view evaluated as renderWidgetTree evaluates it, written out.
  static WidgetTreeText render(const ui::View& view, const WidgetRenderRequest& request);

  // Receives the text in parts.
  using TextSink = std::function<void(std::string_view)>;

  // Writes the tree as drawn: text that reads as frameTree(tree).
  void write(const TextSink& sink) const;
  // Writes the tree with every timer text and timer progress set for `now`: text that reads as
  // frameTree(tree) after refreshTimers(..., now).
  void writeAt(const TextSink& sink, foundation::Date now) const;

  // Where a timer node's reading goes in the text: it replaces [from, to), written between
  // `before` and `after`.
  struct TimerPlace {
    std::size_t from;
    std::size_t to;
    std::string before;
    std::string after;
    TimerDates dates;
    bool hasFraction;
  };

 private:
  std::string text_;                // the tree as drawn
  std::vector<TimerPlace> timers_;  // in the order of the text
};

}  // namespace platform::widgets
