/*
 * Lays out the title, a spacer and, when there is something to tap, a RoundedButton in one row.
 * The spacer takes up the free width and so pushes the button to the trailing edge.
 */
#include "app/ui/section_title.h"

#include "app/ui/rounded_button.h"

namespace murvi {

using namespace platform::ui;

View SectionTitle::body(Context&) const {
  std::vector<View> row{
      Text(title).font(Font::headline()).fontWeight(Weight::medium).foreground(Color::secondary()),
      Spacer(),
  };
  // This test also guards the dereference of buttonText below.
  if (showsButton())
    row.push_back(RoundedButton{.text = *buttonText,
                                .action = buttonAction,
                                .backgroundColor = Color::secondary().opacity(0.2),
                                .textColor = Color::gray(),
                                .font = Font::subheadline(),
                                .fontWeight = Weight::medium,
                                .iconName = buttonIcon,
                                .imageName = std::nullopt}
                      .view());
  return HStack(std::move(row)).padding(Edge::bottom, 10);
}

}  // namespace murvi
