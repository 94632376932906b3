#pragma once
// Values handed down the tree (colour scheme, dismiss, reduce motion, ...) and the shared
// managers ("environment objects") that screens look up by type.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/ui/binding.h"

namespace platform::ui {

enum class ColorScheme { light, dark };
enum class ScenePhase { active, inactive, background };
enum class EditMode { inactive, active, transient };
enum class SizeClass { compact, regular };
// The user's text size, smallest to largest; the five accessibility sizes come last.
enum class DynamicTypeSize {
  xSmall,
  small,
  medium,
  large,
  xLarge,
  xxLarge,
  xxxLarge,
  accessibility1,
  accessibility2,
  accessibility3,
  accessibility4,
  accessibility5,
};
inline bool isAccessibilitySize(DynamicTypeSize size) {
  return size >= DynamicTypeSize::accessibility1;
}
std::string toString(ColorScheme s);
std::string toString(ScenePhase p);
std::string toString(EditMode m);

// A key names a value and gives its value where no ancestor set one.
template <class T>
struct EnvironmentKey {
  // A view, not a text of its own: a key of a literal type is then made when the program is
  // compiled, with nothing to build or write when it starts.
  std::string_view name;
  T defaultValue{};
};

using DismissAction = std::function<void()>;
using OpenURLAction = std::function<void(const std::string& url)>;

namespace env {
inline const EnvironmentKey<ColorScheme> colorScheme{"colorScheme", ColorScheme::light};
inline const EnvironmentKey<ScenePhase> scenePhase{"scenePhase", ScenePhase::active};
inline const EnvironmentKey<bool> reduceMotion{"accessibilityReduceMotion", false};
inline const EnvironmentKey<bool> isEnabled{"isEnabled", true};
inline const EnvironmentKey<DynamicTypeSize> dynamicTypeSize{"dynamicTypeSize",
                                                             DynamicTypeSize::large};
inline const EnvironmentKey<DismissAction> dismiss{"dismiss", [] {}};
inline const EnvironmentKey<OpenURLAction> openURL{"openURL", [](const std::string&) {}};
inline const EnvironmentKey<std::optional<Binding<EditMode>>> editMode{"editMode", std::nullopt};
inline const EnvironmentKey<std::optional<SizeClass>> horizontalSizeClass{"horizontalSizeClass",
                                                                          SizeClass::compact};
inline const EnvironmentKey<std::optional<SizeClass>> verticalSizeClass{"verticalSizeClass",
                                                                        SizeClass::regular};
}  // namespace env

struct MissingEnvironmentObject : std::logic_error {
  using std::logic_error::logic_error;
};

class EnvironmentValues {
 public:
  template <class T>
  T get(const EnvironmentKey<T>& key) const {
    auto it = values_.find(key.name);
    if (it == values_.end()) return key.defaultValue;
    return std::any_cast<T>(it->second);
  }
  template <class T>
  void set(const EnvironmentKey<T>& key, T value) {
    if (auto it = values_.find(key.name); it != values_.end())
      it->second = std::move(value);
    else
      values_.emplace(std::string(key.name), std::move(value));
  }
  bool has(std::string_view name) const { return values_.find(name) != values_.end(); }

  // Environment objects: looked up by their exact type.
  template <class T>
  void setObject(std::shared_ptr<T> object) {
    objects_[std::type_index(typeid(T))] = std::move(object);
  }
  // Non-owning: the caller keeps `object` alive while the tree uses it (shared managers).
  template <class T>
  void setObject(T& object) {
    objects_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::shared_ptr<void>(), &object);
  }
  template <class T>
  T* findObject() const {
    auto it = objects_.find(std::type_index(typeid(T)));
    return it == objects_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::map<std::string, std::any, std::less<>> values_;
  std::map<std::type_index, std::shared_ptr<void>> objects_;
};

}  // namespace platform::ui
