/*
 * Supplies what the system needs to show the profile widget: the list of families and the view for
 * an entry, with the background handed over separately as the container background.
 */
#include "extensions/widget/home_widget/profile_control_widget.h"

#include "extensions/widget/home_widget/profile_widget_background.h"
#include "extensions/widget/home_widget/profile_widget_entry_view.h"
#include "platform/widgets/widget_view.h"

namespace murvi {

namespace widgets = platform::widgets;
using widgets::WidgetFamily;

const std::vector<WidgetFamily>& ProfileControlWidget::supportedFamilies() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<WidgetFamily> families{
      WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::accessoryCircular,
      WidgetFamily::accessoryRectangular, WidgetFamily::accessoryInline};
  return families;
}

platform::ui::View ProfileControlWidget::content(const ProfileWidgetEntry& entry) {
  return widgets::containerBackground(ProfileWidgetEntryView{entry, std::nullopt}.view(),
                                      ProfileWidgetBackground{}.view());
}

}  // namespace murvi
