#include "platform/ui/modifier_list.h"

#include "platform/ui/view.h"

namespace platform::ui {

void ModifierList::push_back(Modifier m) {
  items_.push_back(std::make_shared<const Modifier>(std::move(m)));
}

}  // namespace platform::ui
