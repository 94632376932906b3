#include "platform/foundation/time_zone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform::foundation {

namespace {
std::mutex gMutex;
std::optional<TimeZone> gOverride;
std::atomic<std::uint64_t> gChanges{0};

std::string idOf(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  std::string out;
  id.toUTF8String(out);
  return out;
}

std::unique_ptr<icu::TimeZone> icuZone(const std::string& id) {
  return std::unique_ptr<icu::TimeZone>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

bool known(const std::string& id) {
  // ICU answers an unknown identifier with its "Etc/Unknown" zone rather than failing.
  return idOf(*icuZone(id)) != "Etc/Unknown";
}

double udate(Date d) { return d.timeIntervalSince1970() * 1000.0; }
}  // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
  std::string id(identifier);
  if (id.empty() || !known(id)) return std::nullopt;
  return TimeZone(std::move(id));
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::current() {
  {
    std::lock_guard lock(gMutex);
    if (gOverride) return *gOverride;
  }
  // TZ is read on every call (not cached as ICU's default zone is), so a test or the host can
  // change it for a running process.
  if (const char* tz = std::getenv("TZ")) {
    std::string id = tz;
    if (!id.empty() && id[0] == ':') id.erase(0, 1);
    if (auto pos = id.find("zoneinfo/"); pos != std::string::npos) id.erase(0, pos + 9);
    // As the C library does, an empty or unknown TZ means GMT.
    if (auto zone = named(id)) return *zone;
    return gmt();
  }
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  std::string id = host ? idOf(*host) : "GMT";
  if (id == "Etc/Unknown") id = "GMT";
  return TimeZone(id);
}

void TimeZone::setCurrentOverride(std::optional<TimeZone> zone) {
  std::lock_guard lock(gMutex);
  gOverride = std::move(zone);
  gChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t TimeZone::currentChangeCount() { return gChanges.load(std::memory_order_relaxed); }

int TimeZone::secondsFromGMT(Date at) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  icuZone(identifier_)->getOffset(udate(at), false, raw, dst, status);
  return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  icuZone(identifier_)->getOffset(udate(at), false, raw, dst, status);
  return dst != 0;
}

ScopedTimeZone::ScopedTimeZone(std::string_view identifier) {
  auto zone = TimeZone::named(identifier);
  if (!zone) throw std::invalid_argument("unknown time zone " + std::string(identifier));
  {
    std::lock_guard lock(gMutex);
    previous_ = gOverride;
  }
  TimeZone::setCurrentOverride(zone);
}

ScopedTimeZone::~ScopedTimeZone() { TimeZone::setCurrentOverride(previous_); }

ScopedEnvironmentTimeZone::ScopedEnvironmentTimeZone(const char* zone) {
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone, 1);
  gChanges.fetch_add(1, std::memory_order_relaxed);
}

ScopedEnvironmentTimeZone::~ScopedEnvironmentTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  gChanges.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::foundation
