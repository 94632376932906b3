#include "platform/foundation/locale.h"

#include <atomic>
#include <mutex>

namespace platform::foundation {

namespace {
std::mutex gMutex;
std::optional<Locale> gOverride;
std::atomic<std::uint64_t> gChanges{0};
}  // namespace

Locale Locale::current() {
  std::lock_guard lock(gMutex);
  return gOverride.value_or(Locale("en_US"));
}

void Locale::setCurrentOverride(std::optional<Locale> locale) {
  std::lock_guard lock(gMutex);
  gOverride = std::move(locale);
  gChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Locale::currentChangeCount() { return gChanges.load(std::memory_order_relaxed); }

ScopedLocale::ScopedLocale(std::string identifier) {
  {
    std::lock_guard lock(gMutex);
    previous_ = gOverride;
  }
  Locale::setCurrentOverride(Locale(std::move(identifier)));
}

ScopedLocale::~ScopedLocale() { Locale::setCurrentOverride(previous_); }

}  // namespace platform::foundation
