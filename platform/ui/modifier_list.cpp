#include "platform/ui/modifier_list.h"

#include "platform/ui/view.h"

namespace platform::ui {

void ModifierList::push_back(Modifier m) {
  // A view rarely carries more than a few: one allocation for them instead of one for each
  // doubling.
  if (items_.capacity() == 0) items_.reserve(4);
  items_.push_back(std::make_shared<const Modifier>(std::move(m)));
}

}  // namespace platform::ui
