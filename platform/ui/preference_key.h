#pragma once
// A value that views report up the tree to their ancestors, the opposite way of the
// environment. Several reports under one ancestor combine with the key's `reduce`, in the
// order of the tree, starting from `defaultValue`; the ancestor reads the combined value with
// View::onPreferenceChange. Presentations keep their reports to themselves, as on the phone.
//
//   inline const PreferenceKey<double> contentHeightKey{
//       "contentHeight", 0, [](const double& a, const double& b) { return std::max(a, b); }};
//   content.preference(contentHeightKey, 312.0)
//   sheetContent.onPreferenceChange(contentHeightKey, [](const double& h) { ... });
//
// The value type must convert to and from JSON.

#include <functional>
#include <string>

namespace platform::ui {

template <class T>
struct PreferenceKey {
  std::string name;
  T defaultValue{};
  // The value so far and the next report give the new value; the last report wins unless a
  // key says otherwise.
  std::function<T(const T& value, const T& next)> reduce = [](const T&, const T& next) {
    return next;
  };
};

}  // namespace platform::ui
