#pragma once
// What a component's body gets: its transient state, the environment and the shared
// managers. Reading an observable manager subscribes the screen to its changes.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/foundation/date.h"
#include "platform/ui/animation.h"
#include "platform/ui/binding.h"
#include "platform/ui/environment.h"
#include "platform/ui/geometry.h"
#include "platform/ui/observable.h"
#include "platform/ui/state_store.h"
#include "platform/ui/stored_setting.h"

namespace platform::ui {

// Asks every runtime of this process to compare the stores its screens read with what they
// read last (after a write or a save that screens elsewhere may show).
void storesDidChange();

class Context {
 public:
  struct Services {
    using Watch = std::function<void(const std::string& key, std::function<std::uint64_t()> version,
                                     std::uint64_t seen)>;
    Services() = default;
    Services(StateStore* store, std::function<void()> invalidate,
             std::function<void(const Observable&)> observe, Watch watch = nullptr)
        : store(store),
          invalidate(std::move(invalidate)),
          observe(std::move(observe)),
          watch(std::move(watch)) {}
    StateStore* store = nullptr;
    std::function<void()> invalidate;                // a state changed
    std::function<void(const Observable&)> observe;  // a manager was read
    // A store was read at `seen`; `version` tells later whether it changed since.
    Watch watch;
  };

  Context(std::string identity, std::shared_ptr<const EnvironmentValues> environment, Size proposal,
          platform::foundation::Date now, Services services, EdgeInsets safeArea = {})
      : identity_(std::move(identity)),
        env_(std::move(environment)),
        proposal_(proposal),
        safeArea_(safeArea),
        now_(now),
        services_(std::move(services)) {}

  // State that lives as long as this component stays in the tree with the same identity.
  template <class T>
  Binding<T> state(const std::string& key, T initial) {
    auto slot = services_.store->slot<T>(identity_, key, initial);
    auto invalidate = services_.invalidate;
    return Binding<T>([slot] { return slot->value; },
                      [slot, invalidate, owner = identity_](const T& v) {
                        if constexpr (std::equality_comparable<T>) {
                          if (slot->value == v) return;
                        }
                        if (inAnimationTransaction())
                          noteStateChange(owner, [slot, was = slot->value, v](bool applied) {
                            slot->value = applied ? v : was;
                          });
                        slot->value = v;
                        if (invalidate) invalidate();
                      });
  }

  // Storage that lives like state but whose writes redraw nothing: what a screen caches.
  template <class T>
  std::shared_ptr<StateSlot<T>> storage(const std::string& key, T initial) {
    return services_.store->slot<T>(identity_, key, initial);
  }

  // Redraw this screen when `version()` moves away from `seen`, the version this evaluation
  // read (a file another process may write). The runtime checks at every tick and update.
  void watch(const std::string& key, std::function<std::uint64_t()> version, std::uint64_t seen) {
    if (services_.watch) services_.watch(key, std::move(version), seen);
  }

  // A value kept in the defaults under `key`: the standard store unless `suite` says another
  // (UserDefaults::group() for the app group). It reads `defaultValue` while nothing is
  // stored. Writing stores it and redraws every screen that reads the key, also when another
  // process wrote it. Types: bool, int, int64, double, string, Date, Data.
  template <class T>
  Binding<T> appStorage(const std::string& key, T defaultValue) {
    return appStorage(key, std::move(defaultValue), standardDefaults());
  }
  template <class T>
  Binding<T> appStorage(const std::string& key, T defaultValue, foundation::UserDefaults& suite) {
    foundation::UserDefaults* store = &suite;
    watch(
        settingsSourceKey(suite), [store] { return settingsVersion(*store); },
        settingsVersion(suite));
    auto invalidate = services_.invalidate;
    return Binding<T>([store, key, defaultValue] { return readSetting(*store, key, defaultValue); },
                      [store, key, invalidate](const T& value) {
                        writeSetting(*store, key, value);
                        if (invalidate) invalidate();
                        storesDidChange();
                      });
  }
  Binding<std::string> appStorage(const std::string& key, const char* defaultValue) {
    return appStorage<std::string>(key, defaultValue);
  }
  Binding<std::string> appStorage(const std::string& key, const char* defaultValue,
                                  foundation::UserDefaults& suite) {
    return appStorage<std::string>(key, defaultValue, suite);
  }

  // A shared manager put into the environment by an ancestor; a missing one is a wiring
  // fault and throws MissingEnvironmentObject.
  template <class T>
  T& environment() {
    T* object = environmentIfPresent<T>();
    if (!object)
      throw MissingEnvironmentObject(std::string("no environment object of type ") +
                                     typeid(T).name() + " for " + identity_);
    return *object;
  }
  template <class T>
  T* environmentIfPresent() {
    T* object = env_->findObject<T>();
    if constexpr (std::is_base_of_v<Observable, T>) {
      if (object) observe(*object);
    }
    return object;
  }
  template <class T>
  T env(const EnvironmentKey<T>& key) const {
    return env_->get(key);
  }
  const EnvironmentValues& environmentValues() const { return *env_; }

  // Re-evaluate this screen whenever `object` publishes a change.
  void observe(const Observable& object) {
    if (services_.observe) services_.observe(object);
  }

  DismissAction dismiss() const { return env_->get(env::dismiss); }
  ColorScheme colorScheme() const { return env_->get(env::colorScheme); }
  ScenePhase scenePhase() const { return env_->get(env::scenePhase); }
  bool reduceMotion() const { return env_->get(env::reduceMotion); }
  DynamicTypeSize dynamicTypeSize() const { return env_->get(env::dynamicTypeSize); }
  void openURL(const std::string& url) const { env_->get(env::openURL)(url); }

  // The device clock's time of this evaluation.
  platform::foundation::Date now() const { return now_; }
  // The space offered to this view (the renderer's, or a deterministic estimate headless).
  Size proposedSize() const { return proposal_; }
  // The safe area's insets of that space (the host's, or the window's estimate headless).
  EdgeInsets safeAreaInsets() const { return safeArea_; }
  const std::string& identity() const { return identity_; }

 private:
  std::string identity_;
  std::shared_ptr<const EnvironmentValues> env_;
  Size proposal_;
  EdgeInsets safeArea_;
  platform::foundation::Date now_;
  Services services_;
};

}  // namespace platform::ui
