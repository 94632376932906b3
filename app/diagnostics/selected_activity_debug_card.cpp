/*
 * Turns the sizes of a selection's three token collections into a card. The first group lists the
 * three counts, and each count above zero then adds a captioned group of its own. The groups
 * gather in one vector, whose order is the order passed to debugCard.
 */
#include "app/diagnostics/selected_activity_debug_card.h"

#include "app/diagnostics/debug_row.h"

namespace murvi {

using namespace platform::ui;

View SelectedActivityDebugCard::body(Context&) const {
  const std::size_t apps = selection.applicationTokens.size(),
                    categories = selection.categoryTokens.size(),
                    domains = selection.webDomainTokens.size();
  std::vector<std::vector<View>> groups{{row("Applications Count", std::to_string(apps)),
                                         row("Categories Count", std::to_string(categories)),
                                         row("Web Domains Count", std::to_string(domains))}};
  auto block = [&](std::size_t count, const char* heading, const char* unit) {
    // A zero count still shows in the first group but gets no block: 2 apps, 0 categories and 1
    // domain give three groups in all.
    if (count == 0) return;
    groups.push_back({VStack(
        {Text(heading).font(Font::caption()).foreground(Color::secondary()),
         Text(std::to_string(count) + unit).font(Font::caption()).foreground(Color::primary())},
        HorizontalAlignment::leading, 4)});
  };
  block(apps, "Applications:", " app(s) selected");
  block(categories, "Categories:", " category(ies) selected");
  block(domains, "Web Domains:", " domain(s) selected");
  return debugCard(std::move(groups));
}

}  // namespace murvi
