#pragma once
// The observable managers screens read (see platform/foundation/observable.h), under the
// interface layer's names.

#include "platform/foundation/observable.h"
#include "platform/ui/binding.h"

namespace platform::ui {

using foundation::Observable;
using foundation::Published;
using foundation::Subscription;

}  // namespace platform::ui
