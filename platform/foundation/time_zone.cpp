#include "platform/foundation/time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/foundation/time_zone_file.h"

namespace platform::foundation {

namespace {
std::mutex gZoneMutex;
std::optional<TimeZone> gZoneOverride;
std::atomic<std::uint64_t> gZoneChanges{0};

constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";

// Names come from callers (stored settings, TZ): only plain names inside the zone folder are
// looked up, so a name cannot lead the reader to another file.
bool isZoneName(const std::string& id) {
  if (id.empty() || id.size() > 200 || id.front() == '/' || id.back() == '/') return false;
  bool componentStart = true;
  for (char c : id) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-' || c == '+' || c == '.';
    if (c == '/') {
      if (componentStart) return false;
      componentStart = true;
      continue;
    }
    if (!plain || (componentStart && c == '.')) return false;
    componentStart = false;
  }
  return true;
}

std::optional<std::string> readZoneFile(const std::string& id) {
  constexpr off_t kLargest = 1 << 20;
  int fd = ::open((kZoneFolder + id).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargest) {
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done == bytes.size()) out = std::move(bytes);
  }
  ::close(fd);
  return out;
}

// nullptr for a name the zone folder does not hold as a zone file. Each zone is read once per
// process; the rules never change while it runs.
std::shared_ptr<const TimeZoneFile> rulesOf(const std::string& id) {
  // Calendar arithmetic asks for the same zone many times in a row.
  thread_local std::string lastId;
  thread_local std::shared_ptr<const TimeZoneFile> last;
  if (last && id == lastId) return last;
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const TimeZoneFile>, std::less<>> loaded;
  std::shared_ptr<const TimeZoneFile> found;
  {
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(id); it != loaded.end()) found = it->second;
  }
  if (!found) {
    if (!isZoneName(id)) return nullptr;
    auto bytes = readZoneFile(id);
    auto rules = bytes ? TimeZoneFile::parse(*bytes, id) : std::nullopt;
    // Unknown names are not remembered: a caller trying many cannot grow the table.
    if (!rules) return nullptr;
    std::lock_guard lock(mutex);
    auto& slot = loaded[id];
    if (!slot) slot = std::make_shared<const TimeZoneFile>(std::move(*rules));
    found = slot;
  }
  lastId = id;
  last = found;
  return found;
}

// The zone a TZ-variable rule describes ("CET-1CEST,M3.5.0,M10.5.0/3"); nullptr for text
// outside the rule's grammar. The last one read is kept: the current zone is asked for often.
std::shared_ptr<const TimeZoneFile> ruleOf(const std::string& text) {
  thread_local std::string lastText;
  thread_local std::shared_ptr<const TimeZoneFile> last;
  if (last && text == lastText) return last;
  auto rule = PosixTimeZone::parse(text);
  if (!rule) return nullptr;
  last = std::make_shared<const TimeZoneFile>(TimeZoneFile::following(std::move(*rule)));
  lastText = text;
  return last;
}

// The host's zone, as its /etc/localtime link or /etc/timezone names it; empty when neither
// does. It does not change while a program runs.
const std::string& hostZoneName() {
  static const std::string name = [] {
    char target[PATH_MAX];
    ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
    if (n > 0) {
      std::string path(target, static_cast<std::size_t>(n));
      if (auto pos = path.find("zoneinfo/"); pos != std::string::npos) return path.substr(pos + 9);
    }
    std::string text;
    if (int fd = ::open("/etc/timezone", O_RDONLY | O_CLOEXEC); fd >= 0) {
      char buffer[256];
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
      ::close(fd);
    }
    auto end = text.find_first_of(" \t\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
  }();
  return name;
}

std::int64_t secondsOf(Date d) {
  return static_cast<std::int64_t>(std::floor(d.timeIntervalSince1970()));
}

}  // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
  std::string id(identifier);
  if (id.empty()) return std::nullopt;
  auto rules = rulesOf(id);
  if (!rules) return std::nullopt;
  return TimeZone(std::move(id), std::move(rules));
}

TimeZone TimeZone::gmt() { return TimeZone("GMT", nullptr); }

// Rules once read stay loaded for the life of the process, so the pointer outlives the call.
const TimeZoneFile* TimeZone::rules() const {
  return rules_ ? rules_.get() : rulesOf(identifier_).get();
}

TimeZone TimeZone::current() {
  {
    std::lock_guard lock(gZoneMutex);
    if (gZoneOverride) return *gZoneOverride;
  }
  // TZ is read on every call (not cached at start), so a test or the host can change it for a
  // running process.
  if (const char* tz = std::getenv("TZ")) {
    std::string text = tz;
    if (!text.empty() && text[0] == ':') text.erase(0, 1);
    std::string id = text;
    if (auto pos = id.find("zoneinfo/"); pos != std::string::npos) id.erase(0, pos + 9);
    if (auto zone = named(id)) return *zone;
    // As the C library does (which the command line and every other program of the host
    // follow), a TZ that names no zone is read as a rule, and is GMT when it is none either
    // (an empty one too).
    if (auto rules = ruleOf(text)) return TimeZone(std::move(text), std::move(rules));
    return gmt();
  }
  // As the C library does, a host without a configured zone runs in GMT.
  if (auto zone = named(hostZoneName())) return *zone;
  return gmt();
}

void TimeZone::setCurrentOverride(std::optional<TimeZone> zone) {
  std::lock_guard lock(gZoneMutex);
  gZoneOverride = std::move(zone);
  gZoneChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t TimeZone::currentChangeCount() {
  return gZoneChanges.load(std::memory_order_relaxed);
}

int TimeZone::secondsFromGMT(Date at) const {
  const auto* rules = this->rules();
  return rules ? rules->at(secondsOf(at)).offset : 0;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
  const auto* rules = this->rules();
  return rules && rules->at(secondsOf(at)).daylight;
}

TimeZone::WallTime TimeZone::wallTime(std::int64_t localSeconds) const {
  const auto* rules = this->rules();
  if (!rules) return {};
  // A wall time belongs to the offsets in force around it; no zone is more than a day from
  // GMT, so the offsets a little over a day either side are the ones it could be read in.
  constexpr std::int64_t kReach = 30 * 3600;
  int before = rules->at(localSeconds - kReach).offset;
  int after = rules->at(localSeconds + kReach).offset;
  WallTime out;
  out.offsetBefore = before;
  out.offsetAfter = before;
  if (before == after) return out;
  std::int64_t early = localSeconds - before;
  std::int64_t late = localSeconds - after;
  bool readsEarly = rules->at(early).offset == before;
  bool readsLate = rules->at(late).offset == after;
  if (readsEarly != readsLate) {
    out.offsetBefore = out.offsetAfter = readsEarly ? before : after;
    return out;
  }
  out.kind = readsEarly ? WallTime::Kind::repeated : WallTime::Kind::skipped;
  out.offsetAfter = after;
  // The later of the two readings falls in the stretch that the change begins.
  out.transition = rules->at(std::max(early, late)).begin;
  return out;
}

ScopedTimeZone::ScopedTimeZone(std::string_view identifier) {
  auto zone = TimeZone::named(identifier);
  if (!zone) throw std::invalid_argument("unknown time zone " + std::string(identifier));
  {
    std::lock_guard lock(gZoneMutex);
    previous_ = gZoneOverride;
  }
  TimeZone::setCurrentOverride(zone);
}

ScopedTimeZone::~ScopedTimeZone() { TimeZone::setCurrentOverride(previous_); }

ScopedEnvironmentTimeZone::ScopedEnvironmentTimeZone(const char* zone) {
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone, 1);
  gZoneChanges.fetch_add(1, std::memory_order_relaxed);
}

ScopedEnvironmentTimeZone::~ScopedEnvironmentTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  gZoneChanges.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::foundation
