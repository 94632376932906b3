#pragma once
// The user's locale, by identifier ("en_US", "de_DE"). The device's locale is English (US)
// unless a test sets another one.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::foundation {

class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

  static Locale current();
  // Replaces the current locale for this process (tests); nullopt restores the device's.
  static void setCurrentOverride(std::optional<Locale> locale);
  // Moves each time the current locale is replaced, so what was built for the old one (cached
  // formatters) can be dropped.
  static std::uint64_t currentChangeCount();

  const std::string& identifier() const { return identifier_; }
  bool operator==(const Locale&) const = default;

 private:
  std::string identifier_;
};

// For tests: the current locale while the guard lives.
class ScopedLocale {
 public:
  explicit ScopedLocale(std::string identifier);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::optional<Locale> previous_;
};

}  // namespace platform::foundation
