/*
 * Turns labels, values and groups into the views and strings that the debug cards share. Cards
 * format their values with the text helpers, wrap them in rows and hand the grouped rows to
 * debugCard, which stacks them. The date and weekday helpers also serve the Markdown report, so
 * changing their format changes both outputs.
 */
#include "app/diagnostics/debug_row.h"

#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::DateFormatter;

// Equal minimum and maximum widths fix the label column at 160, so values line up across rows. The
// spacer takes the remaining width and keeps both texts at the leading edge.
View DebugRow::body(Context&) const {
  return HStack(
      {Text(label + ":")
           .font(Font::caption())
           .foreground(Color::secondary())
           .frame(Frame{.minWidth = 160, .maxWidth = 160, .alignment = Alignment::leading}),
       Text(value)
           .font(Font::caption())
           .fontDesign(Design::monospaced)
           .foreground(Color::primary())
           .modifier("textSelection", Json{{"enabled", true}}),
       Spacer()},
      VerticalAlignment::top);
}

View DebugSection::body(Context&) const {
  return VStack({Text(title)
                     .font(Font::headline())
                     .fontDesign(Design::monospaced)
                     .foreground(Color::primary()),
                 VStack({content}, HorizontalAlignment::leading, 8).padding(Edge::vertical, 12)},
                HorizontalAlignment::leading, 12);
}

std::string debugDateText(platform::foundation::Date date) {
  DateFormatter formatter;
  formatter.dateStyle = DateFormatter::Style::shortStyle;
  formatter.timeStyle = DateFormatter::Style::mediumStyle;
  return formatter.string(date);
}

// A string literal would pick this overload, since a pointer converts to bool before it converts
// to an optional string.
std::string debugText(bool value) { return value ? "true" : "false"; }
std::string debugText(const std::optional<std::string>& value) { return value.value_or("nil"); }
std::string debugText(const std::optional<platform::foundation::Date>& value) {
  return value ? debugDateText(*value) : "nil";
}

std::string weekdayName(Weekday day) {
  static const char* names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};
  // Weekday counts from 1, so Sunday (1) becomes index 0 and Saturday (7) index 6. Values outside
  // that range give an empty string.
  const int index = static_cast<int>(day) - 1;
  return index >= 0 && index < 7 ? names[index] : "";
}

View debugCard(std::vector<std::vector<View>> groups) {
  std::vector<View> children;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Placed before every group but the first, so three groups get two dividers.
    if (i > 0) children.push_back(Divider());
    for (auto& v : groups[i]) children.push_back(std::move(v));
  }
  return VStack(std::move(children), HorizontalAlignment::leading, 8);
}

}  // namespace murvi
