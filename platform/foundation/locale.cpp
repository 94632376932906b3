/*
 * Holds the process-wide locale override under one mutex and counts its replacements; readers get
 * the override, or en_US where none is set.
 */
#include "platform/foundation/locale.h"

#include <atomic>
#include <mutex>

namespace platform::foundation {

namespace {
std::mutex gLocaleMutex;
std::optional<Locale> gLocaleOverride;
std::atomic<std::uint64_t> gLocaleChanges{0};
}  // namespace

Locale Locale::current() {
  std::lock_guard lock(gLocaleMutex);
  return gLocaleOverride.value_or(Locale("en_US"));
}

void Locale::setCurrentOverride(std::optional<Locale> locale) {
  std::lock_guard lock(gLocaleMutex);
  gLocaleOverride = std::move(locale);
  gLocaleChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Locale::currentChangeCount() {
  return gLocaleChanges.load(std::memory_order_relaxed);
}

ScopedLocale::ScopedLocale(std::string identifier) {
  {
    // The inner scope releases the mutex before setCurrentOverride locks it again; std::mutex is
    // not recursive, so holding it here would deadlock.
    std::lock_guard lock(gLocaleMutex);
    previous_ = gLocaleOverride;
  }
  Locale::setCurrentOverride(Locale(std::move(identifier)));
}

ScopedLocale::~ScopedLocale() { Locale::setCurrentOverride(previous_); }

}  // namespace platform::foundation
