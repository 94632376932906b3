#include "platform/foundation/time_zone.h"

#include <date/date.h>
#include <date/tz.h>

// The zone-rule reader names hh_mm_ss unqualified under both its own namespace and
// std::chrono, which C++20 makes ambiguous; a declaration in its namespace is found first.
namespace Posix {
using date::hh_mm_ss;
}
// clang-format off
#include <date/ptz.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>

namespace platform::foundation {

namespace {
std::mutex gMutex;
std::optional<TimeZone> gOverride;
std::atomic<std::uint64_t> gChanges{0};

// nullptr for a name the database does not hold (or no database at all).
const date::time_zone* rulesOf(const std::string& id) {
  // Calendar arithmetic asks for the same zone many times in a row.
  thread_local std::string lastId;
  thread_local const date::time_zone* last = nullptr;
  if (last && id == lastId) return last;
  try {
    last = date::locate_zone(id);
  } catch (const std::exception&) {
    // Ignored: an unknown name and a missing database both mean "no such zone" to callers.
    return nullptr;
  }
  lastId = id;
  return last;
}

// The zone files list transitions only up to a final year (2037 here) and close with a rule
// in the TZ-variable form that holds from then on; the date library stops at the list, so
// without this every summer after it would read as standard time.
const Posix::time_zone* closingRuleOf(const std::string& id) {
  static std::mutex mutex;
  static std::map<std::string, std::optional<Posix::time_zone>> rules;
  std::lock_guard lock(mutex);
  auto found = rules.find(id);
  if (found != rules.end()) return found->second ? &*found->second : nullptr;
  std::optional<Posix::time_zone> rule;
  // `id` was found by the zone lookup, which only knows names inside the database folder.
  std::string bytes;
  try {
    std::ifstream file("/usr/share/zoneinfo/" + id, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // Ignored: an unreadable file leaves the listed offsets in force.
    bytes.clear();
  }
  // The rule is the file's last line, between two newlines; version 1 files have none.
  if (bytes.size() > 2 && bytes.back() == '\n') {
    auto start = bytes.rfind('\n', bytes.size() - 2);
    std::string text = start == std::string::npos
                           ? std::string()
                           : bytes.substr(start + 1, bytes.size() - start - 2);
    if (!text.empty()) {
      try {
        rule.emplace(text);
      } catch (const std::exception&) {
        // Ignored: a rule this reader cannot parse leaves the listed offsets in force.
      }
    }
  }
  auto& slot = rules[id] = std::move(rule);
  return slot ? &*slot : nullptr;
}

// The date library ends the last listed period at the end of its calendar range.
bool openEnded(const date::sys_info& info) {
  return info.end >= date::sys_days{date::year::max() / date::January / 1};
}

// The zone's offsets at a moment: from the list while it lasts, from the closing rule after.
date::sys_info infoAt(const date::time_zone& rules, const std::string& id, date::sys_seconds at) {
  auto info = rules.get_info(at);
  if (!openEnded(info)) return info;
  const auto* closing = closingRuleOf(id);
  return closing ? closing->get_info(at) : info;
}

date::sys_seconds secondsOf(Date d) {
  return date::sys_seconds{
      std::chrono::seconds{static_cast<std::int64_t>(std::floor(d.timeIntervalSince1970()))}};
}

int seconds(std::chrono::seconds s) { return static_cast<int>(s.count()); }
}  // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
  std::string id(identifier);
  if (id.empty() || !rulesOf(id)) return std::nullopt;
  return TimeZone(std::move(id));
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::current() {
  {
    std::lock_guard lock(gMutex);
    if (gOverride) return *gOverride;
  }
  // TZ is read on every call (not cached at start), so a test or the host can change it for a
  // running process.
  if (const char* tz = std::getenv("TZ")) {
    std::string id = tz;
    if (!id.empty() && id[0] == ':') id.erase(0, 1);
    if (auto pos = id.find("zoneinfo/"); pos != std::string::npos) id.erase(0, pos + 9);
    // As the C library does, an empty or unknown TZ means GMT.
    if (auto zone = named(id)) return *zone;
    return gmt();
  }
  try {
    if (const auto* host = date::current_zone()) return TimeZone(std::string(host->name()));
  } catch (const std::exception&) {
    // Ignored: a host without a configured zone runs in GMT, as the C library does.
  }
  return gmt();
}

void TimeZone::setCurrentOverride(std::optional<TimeZone> zone) {
  std::lock_guard lock(gMutex);
  gOverride = std::move(zone);
  gChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t TimeZone::currentChangeCount() { return gChanges.load(std::memory_order_relaxed); }

int TimeZone::secondsFromGMT(Date at) const {
  const auto* rules = rulesOf(identifier_);
  return rules ? seconds(infoAt(*rules, identifier_, secondsOf(at)).offset) : 0;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
  const auto* rules = rulesOf(identifier_);
  return rules && infoAt(*rules, identifier_, secondsOf(at)).save != std::chrono::minutes{0};
}

TimeZone::WallTime TimeZone::wallTime(std::int64_t localSeconds) const {
  const auto* rules = rulesOf(identifier_);
  if (!rules) return {};
  date::local_seconds local{std::chrono::seconds{localSeconds}};
  auto info = rules->get_info(local);
  if (info.result == date::local_info::unique && openEnded(info.first)) {
    if (const auto* closing = closingRuleOf(identifier_)) info = closing->get_info(local);
  }
  WallTime out;
  out.offsetBefore = seconds(info.first.offset);
  out.offsetAfter = out.offsetBefore;
  if (info.result == date::local_info::unique) return out;
  out.kind = info.result == date::local_info::nonexistent ? WallTime::Kind::skipped
                                                          : WallTime::Kind::repeated;
  out.offsetAfter = seconds(info.second.offset);
  out.transition = info.second.begin.time_since_epoch().count();
  return out;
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
