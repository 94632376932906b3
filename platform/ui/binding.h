#pragma once
// Bindings (see platform/foundation/binding.h) under the interface layer's name.

#include "platform/foundation/binding.h"

namespace platform::ui {

using foundation::Binding;

}  // namespace platform::ui
