#pragma once
// The observable managers screens read (see platform/foundation/observable.h), under the
// interface layer's names, and the binding through a published member that controls take.

#include "platform/foundation/observable.h"
#include "platform/ui/binding.h"

namespace platform::ui {

using foundation::Observable;
using foundation::Published;
using foundation::Subscription;

// A binding through a published member; the manager must outlive the views that hold it.
template <class T>
Binding<T> binding(Published<T>& member) {
  return Binding<T>([&member] { return member.get(); }, [&member](const T& v) { member.set(v); });
}

}  // namespace platform::ui
