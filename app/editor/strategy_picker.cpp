/*
 * Draws the sheet for choosing a blocking strategy: titled rows of cards, with a details sheet on
 * top. The strategies are grouped by category, and each group becomes one horizontally scrolling
 * section. A tap on a card selects nothing; it travels through the section's callback into the
 * details state, which opens the details sheet. Only the button there writes the bound selection,
 * after which both sheets close, while Done and Cancel leave the selection as it was. Strategies
 * are matched by identifier throughout, not by object.
 */
#include "app/editor/strategy_picker.h"

#include "app/editor/strategy_row.h"
#include "app/ui/action_button.h"
#include "app/ui/content_sized_sheet.h"
#include "app/ui/content_sized_sheet_scroll_view.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Ties a category to the heading and explanation shown above its cards. The texts are plain
// character pointers so that the table below can be constexpr.
struct CategoryTexts {
  BlockingStrategyPickerCategory category;
  const char* title;
  const char* description;
};

// The order here is the order of the sections on screen. A strategy is shown only if its category
// has an entry, so a new category must be added to this table or its strategies will not appear in
// the picker.
constexpr CategoryTexts kCategoryTexts[] = {
    {BlockingStrategyPickerCategory::mostPopular, "Most popular",
     "Physical triggers that make starting and stopping more deliberate."},
    {BlockingStrategyPickerCategory::easyToStart, "Easy to start",
     "Start from the app, then choose how intentional stopping should be."},
    {BlockingStrategyPickerCategory::timers, "Timers",
     "Choose a duration first, then let the session end automatically."},
    {BlockingStrategyPickerCategory::forever, "Advanced",
     "Flexible strategies for temporary access and timed pauses."},
    {BlockingStrategyPickerCategory::moreOptions, "More options",
     "Additional ways to control a focus session."},
};

// The strategy the details sheet shows; the sheet is identified by its strategy.
struct StrategyDetailsPresentation {
  std::shared_ptr<BlockingStrategy> strategy;
  // Compares identifiers, so two objects for the same strategy count as the same presentation. The
  // null tests come first to guard the calls; if either side is empty the result is false, even
  // when both are.
  bool operator==(const StrategyDetailsPresentation& other) const {
    return strategy && other.strategy &&
           strategy->getIdentifier() == other.strategy->getIdentifier();
  }
};

}  // namespace

// Goes through the category table on the outside and the strategies on the inside, so sections
// follow the table and cards keep the order of the given list. Given a timer A, a most popular B
// and a timer C, the result is "Most popular" with B, then "Timers" with A and C.
std::vector<StrategyPickerSection> StrategyPicker::sections() const {
  std::vector<StrategyPickerSection> out;
  for (const auto& texts : kCategoryTexts) {
    StrategyPickerSection section{texts.title, texts.description, {}};
    for (const auto& s : strategies) {
      // Null entries are dropped here, which lets the sections, cards and details sheet use their
      // strategy without testing it again.
      if (s && s->pickerCategory() == texts.category) section.strategies.push_back(s);
    }
    // A category without strategies gets no section, so no heading stands above an empty row.
    if (!section.strategies.empty()) out.push_back(std::move(section));
  }
  return out;
}

View StrategyPicker::body(Context& ctx) const {
  ctx.environment<ThemeManager>();
  // Empty means that no details sheet is shown; setting a strategy opens it and clearing it closes
  // it again.
  auto details =
      ctx.state<std::optional<StrategyDetailsPresentation>>("strategyDetails", std::nullopt);
  auto selected = selectedStrategy;
  auto presented = isPresented;
  auto current = selectedStrategy.get();
  // Stays empty when nothing is selected yet, and then no card is marked and the details button is
  // enabled for every strategy.
  std::optional<std::string> selectedId;
  if (current) selectedId = current->getIdentifier();

  std::vector<View> rows;
  for (auto& section : sections()) {
    rows.push_back(StrategyPickerHorizontalSection{
        section, selectedId, [details](const std::shared_ptr<BlockingStrategy>& s) {
          // Opens the details only. The bound selection is not changed until the user confirms
          // there.
          details.set(StrategyDetailsPresentation{s});
        }}.view());
  }
  return NavigationStack(
      ScrollView(
          LazyVStack(std::move(rows), HorizontalAlignment::leading, 24).padding(Edge::vertical, 16))
          .background(Color::systemGroupedBackground())
          .ignoresSafeArea()
          .navigationTitle("Blocking Strategy")
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem("topBarTrailing", Button(SystemImage("checkmark"),
                                                         [presented] { presented.set(false); })
                                                      .accessibilityLabel("Done")
                                                      .identifier("strategyPickerDone"))})
          .sheet<StrategyDetailsPresentation>(
              details,
              [details, selected, presented, selectedId](const StrategyDetailsPresentation& item) {
                // The strategy can't be null here, because the details state is filled only from
                // cards and those come from sections().
                bool isSelected = selectedId && *selectedId == item.strategy->getIdentifier();
                // A shared pointer of its own for the select action, which clears the details
                // state and must not depend on the item held there.
                auto strategy = item.strategy;
                return contentSizedSheet(
                    StrategyDetailsSheet{strategy, isSelected,
                                         [details] { details.set(std::nullopt); },
                                         [details, selected, presented, strategy] {
                                           // Stores the choice first, then closes the details
                                           // sheet and last the picker beneath it, so the
                                           // selection is already in place when the picker goes
                                           // away.
                                           selected.set(strategy);
                                           details.set(std::nullopt);
                                           presented.set(false);
                                         }}
                        .view(),
                    {Detent::large()});
              }));
}

View StrategyPickerHorizontalSection::body(Context&) const {
  std::vector<View> cards;
  // Copied so that the cards' actions hold the callback themselves; this section object is a
  // temporary and may be gone when a card is tapped.
  auto select = onSelect;
  for (const auto& strategy : section.strategies) {
    bool isSelected = selectedStrategyId && *selectedStrategyId == strategy->getIdentifier();
    cards.push_back(StrategyPickerCard{strategy, isSelected,
                                       [select, strategy] {
                                         // Calling an empty std::function throws, so a section
                                         // without a callback simply ignores taps.
                                         if (select) select(strategy);
                                       }}
                        .view()
                        .id(strategy->name()));
  }
  // A card is 118 high with 10 of padding above and below, 138 in all, which fits the fixed row
  // height of 140. Changing the card's size means changing that height too.
  return VStack(
      {VStack({Text(section.title).font(Font::title3()).bold().foreground(Color::primary()),
               Text(section.description).font(Font::subheadline()).foreground(Color::secondary())},
              HorizontalAlignment::leading, 4)
           .padding(Edge::horizontal, 16),
       ScrollView(
           LazyHStack(std::move(cards), VerticalAlignment::top, 12).padding(Edge::horizontal, 16),
           Axis::horizontal, false)
           // The cards have a fixed size; the row never gives up height to the list.
           .frame(std::nullopt, 140)},
      HorizontalAlignment::leading, 10);
}

View StrategyPickerCard::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto tap = onTap;
  Color tint = Color::named(strategy->color());
  // The icon's 54-point box sits centred in one of 60, which leaves a margin of 3 on each side and
  // lets the check mark sit a little outside the icon.
  std::vector<View> layers{BlockingStrategyIconImage(strategy.get())
                               .font(Font::system(28))
                               .foreground(tint)
                               .frame(54, 54)
                               .frame(60, 60)};
  if (isSelected) {
    // The filled circle behind the check mark sets it off from the icon it overlaps.
    layers.push_back(SystemImage("checkmark.circle.fill")
                         .font(Font::system(17))
                         .foreground(theme)
                         .background(Color::systemBackground(), Circle())
                         .identifier("strategyCard.check"));
  }
  // The icon layer already fills the 60 by 60 area, so the top trailing alignment moves only the
  // check mark into the corner.
  View icon = ZStack(std::move(layers), Alignment::topTrailing).frame(60, 60);
  // The name has a fixed height of 38 whether it takes one line or two, so icons and names line up
  // across a row. Icon, gap and name add up to 60 + 6 + 38 = 104, inside the card's 118. Selection
  // shows in the border as well, which goes from 1 to 2 and takes the theme colour.
  return Button(
             VStack({icon, Text(strategy->name())
                               .font(Font::subheadline())
                               .fontWeight(Weight::semibold)
                               .foreground(Color::primary())
                               .multilineTextAlignment(TextAlignment::center)
                               .lineLimit(2)
                               .minimumScaleFactor(0.82)
                               .frame(Frame{
                                   .minHeight = 38, .maxHeight = 38, .alignment = Alignment::top})},
                    HorizontalAlignment::center, 6)
                 .frame(108, 118)
                 .padding(10)
                 .background(Color::secondarySystemGroupedBackground())
                 .clipShape(RoundedRectangle(14, true))
                 .overlay(RoundedRectangle(14, true).strokeBorder(
                     isSelected ? ShapeStyle(theme) : ShapeStyle(Color::named("separator")),
                     isSelected ? 2 : 1)),
             [tap] {
               if (tap) tap();
             })
      .buttonStyle("plain")
      .accessibilityLabel(strategy->name())
      .accessibilityHint("Shows details for this blocking strategy")
      .identifier("strategyCard." + strategy->getIdentifier());
}

View StrategyDetailsSheet::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // The content closure and the button actions capture these copies, not this object. The shared
  // pointer keeps the strategy alive for as long as the closure exists.
  auto strategy = this->strategy;
  bool selected = isSelected;
  auto select = onSelect;
  auto cancel = onCancel;
  return NavigationStack(
      ContentSizedSheetScrollView{[strategy, selected, select, theme] {
        // For the strategy already in use the button reads "Selected" and is disabled, so choosing
        // it again can't run the select action; the user leaves with Cancel instead.
        return VStack({BlockingStrategyIconImage(strategy.get())
                           .font(Font::system(50))
                           .foreground(Color::named(strategy->color()))
                           .frame(104, 104),
                       Text(strategy->name())
                           .font(Font::title2())
                           .bold()
                           .foreground(Color::primary())
                           .multilineTextAlignment(TextAlignment::center)
                           .fixedSize(false, true),
                       Text(strategy->description())
                           .font(Font::body())
                           .foreground(Color::secondary())
                           .multilineTextAlignment(TextAlignment::center)
                           .fixedSize(false, true),
                       ActionButton{.title = selected ? "Selected" : "Use this strategy",
                                    .backgroundColor = theme,
                                    .iconName = std::nullopt,
                                    .iconColor = std::nullopt,
                                    .isLoading = false,
                                    .isDisabled = selected,
                                    .action =
                                        [select] {
                                          if (select) select();
                                        }}
                           .view()
                           .identifier("useStrategy")},
                      HorizontalAlignment::center, 16)
            .padding(20);
      }}.view()
          .navigationTitle("Details")
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem("topBarLeading", Button(SystemImage("xmark"),
                                                        [cancel] {
                                                          // Cancel reports to the caller and changes nothing
                                                          // itself; the picker answers by clearing its details
                                                          // state, which returns the user to the cards.
                                                          if (cancel) cancel();
                                                        })
                                                     .accessibilityLabel("Cancel")
                                                     .identifier("strategyDetailsCancel"))}));
}

}  // namespace murvi
