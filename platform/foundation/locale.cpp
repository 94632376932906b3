#include "platform/foundation/locale.h"

#include <mutex>

namespace platform::foundation {

namespace {
std::mutex gMutex;
std::optional<Locale> gOverride;
}  // namespace

Locale Locale::current() {
  std::lock_guard lock(gMutex);
  return gOverride.value_or(Locale("en_US"));
}

void Locale::setCurrentOverride(std::optional<Locale> locale) {
  std::lock_guard lock(gMutex);
  gOverride = std::move(locale);
}

ScopedLocale::ScopedLocale(std::string identifier) {
  {
    std::lock_guard lock(gMutex);
    previous_ = gOverride;
  }
  Locale::setCurrentOverride(Locale(std::move(identifier)));
}

ScopedLocale::~ScopedLocale() { Locale::setCurrentOverride(previous_); }

}  // namespace platform::foundation
