#include "platform/foundation/time_zone.h"

// Only the zone-rule reader's types come from the date library; its database (which reads
// the whole zoneinfo tree at first use) is not linked: a program reads the one file of each
// zone it asks for.
#include <date/tz.h>

// The zone-rule reader names hh_mm_ss unqualified under both its own namespace and
// std::chrono, which C++20 makes ambiguous; a declaration in its namespace is found first.
namespace Posix {
using date::hh_mm_ss;
}
// clang-format off
#include <date/ptz.h>
// clang-format on

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform::foundation {

namespace {
std::mutex gZoneMutex;
std::optional<TimeZone> gZoneOverride;
std::atomic<std::uint64_t> gZoneChanges{0};

constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";
constexpr std::int64_t kBeginningOfTime = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kEndOfTime = std::numeric_limits<std::int64_t>::max();

// One stretch of time with one offset, [begin, end) in seconds since 1970.
struct Period {
  std::int64_t begin = kBeginningOfTime;
  std::int64_t end = kEndOfTime;
  int offset = 0;
  bool daylight = false;
};

// A zone as its file describes it: the listed changes, then the rule in the TZ-variable form
// that holds after the last of them (the list stops at a final year, 2037 in fat files).
class ZoneRules {
 public:
  struct Type {
    int offset = 0;
    bool daylight = false;
  };
  std::vector<std::int64_t> transitions;
  std::vector<std::uint8_t> typeAfter;  // per transition: the index into `types`
  std::vector<Type> types;
  std::optional<Posix::time_zone> closing;

  Period at(std::int64_t t) const {
    auto next = std::upper_bound(transitions.begin(), transitions.end(), t);
    auto index = static_cast<std::size_t>(next - transitions.begin());
    if (index == transitions.size() && closing) return closingPeriod(t);
    Period p;
    // Before the first change the zone's first type holds.
    const Type& type = index == 0 ? types.front() : types[typeAfter[index - 1]];
    p.offset = type.offset;
    p.daylight = type.daylight;
    if (index > 0) p.begin = transitions[index - 1];
    if (index < transitions.size()) p.end = transitions[index];
    return p;
  }

 private:
  Period closingPeriod(std::int64_t t) const {
    auto info = closing->get_info(date::sys_seconds{std::chrono::seconds{t}});
    Period p;
    p.offset = static_cast<int>(info.offset.count());
    // A rule without daylight saving answers with a record whose saving is left unset.
    bool constant = info.begin == date::sys_days{date::year::min() / date::January / 1};
    p.daylight = !constant && info.save != std::chrono::minutes{0};
    p.begin = info.begin.time_since_epoch().count();
    p.end = info.end.time_since_epoch().count();
    // The rule's first stretch starts no earlier than the list's last change.
    if (!transitions.empty()) p.begin = std::max(p.begin, transitions.back());
    return p;
  }
};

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

// Reads the big-endian fields of a zone file, refusing to run past its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
  std::int64_t number(int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += size;
    // Sign-extended from the field's width.
    int shift = 64 - 8 * size;
    return static_cast<std::int64_t>(v << shift) >> shift;
  }
  void skip(std::size_t n) { at_ += n; }
  std::size_t position() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

struct Header {
  char version = 0;
  std::int64_t isUtCount, isStdCount, leapCount, transitionCount, typeCount, charCount;
  std::size_t bodySize(int timeSize) const {
    return static_cast<std::size_t>(transitionCount * (timeSize + 1) + typeCount * 6 + charCount +
                                    leapCount * (timeSize + 4) + isStdCount + isUtCount);
  }
};

std::optional<Header> readHeader(std::string_view bytes, Reader& in) {
  if (!in.has(44) || bytes.substr(in.position(), 4) != "TZif") return std::nullopt;
  Header h;
  h.version = bytes[in.position() + 4];
  in.skip(20);
  h.isUtCount = in.number(4);
  h.isStdCount = in.number(4);
  h.leapCount = in.number(4);
  h.transitionCount = in.number(4);
  h.typeCount = in.number(4);
  h.charCount = in.number(4);
  for (auto count : {h.isUtCount, h.isStdCount, h.leapCount, h.transitionCount, h.charCount}) {
    if (count < 0 || count > 100000) return std::nullopt;
  }
  if (h.typeCount < 1 || h.typeCount > 256) return std::nullopt;
  return h;
}

// nullopt for bytes that are not a zone file this reader understands.
std::optional<ZoneRules> parseZoneFile(std::string_view bytes) {
  Reader in(bytes);
  auto header = readHeader(bytes, in);
  if (!header) return std::nullopt;
  int timeSize = 4;
  // Version 2 and later repeat the data with 64-bit times after the 32-bit block.
  if (header->version >= '2') {
    if (!in.has(header->bodySize(4))) return std::nullopt;
    in.skip(header->bodySize(4));
    header = readHeader(bytes, in);
    if (!header) return std::nullopt;
    timeSize = 8;
  }
  if (!in.has(header->bodySize(timeSize))) return std::nullopt;
  ZoneRules rules;
  for (std::int64_t i = 0; i < header->transitionCount; ++i) {
    rules.transitions.push_back(in.number(timeSize));
  }
  for (std::int64_t i = 0; i < header->transitionCount; ++i) {
    auto type = in.number(1) & 0xff;
    if (type >= header->typeCount) return std::nullopt;
    rules.typeAfter.push_back(static_cast<std::uint8_t>(type));
  }
  for (std::int64_t i = 0; i < header->typeCount; ++i) {
    ZoneRules::Type type;
    type.offset = static_cast<int>(in.number(4));
    type.daylight = in.number(1) != 0;
    in.skip(1);
    rules.types.push_back(type);
  }
  if (!std::is_sorted(rules.transitions.begin(), rules.transitions.end())) return std::nullopt;
  in.skip(
      header->bodySize(timeSize) -
      static_cast<std::size_t>(header->transitionCount * (timeSize + 1) + header->typeCount * 6));
  // The closing rule sits between two newlines at the end; version 1 files have none.
  if (timeSize == 8 && in.has(2) && bytes[in.position()] == '\n') {
    auto end = bytes.find('\n', in.position() + 1);
    if (end != std::string_view::npos && end > in.position() + 1) {
      std::string text(bytes.substr(in.position() + 1, end - in.position() - 1));
      try {
        rules.closing.emplace(text);
      } catch (const std::exception&) {
        // Ignored: a rule this reader cannot parse leaves the listed offsets in force.
      }
    }
  }
  return rules;
}

// nullptr for a name the zone folder does not hold as a zone file. Each zone is read once per
// process; the rules never change while it runs.
std::shared_ptr<const ZoneRules> rulesOf(const std::string& id) {
  // Calendar arithmetic asks for the same zone many times in a row.
  thread_local std::string lastId;
  thread_local std::shared_ptr<const ZoneRules> last;
  if (last && id == lastId) return last;
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const ZoneRules>, std::less<>> loaded;
  std::shared_ptr<const ZoneRules> found;
  {
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(id); it != loaded.end()) found = it->second;
  }
  if (!found) {
    if (!isZoneName(id)) return nullptr;
    auto bytes = readZoneFile(id);
    auto rules = bytes ? parseZoneFile(*bytes) : std::nullopt;
    // Unknown names are not remembered: a caller trying many cannot grow the table.
    if (!rules) return nullptr;
    std::lock_guard lock(mutex);
    auto& slot = loaded[id];
    if (!slot) slot = std::make_shared<const ZoneRules>(std::move(*rules));
    found = slot;
  }
  lastId = id;
  last = found;
  return found;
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
  if (id.empty() || !rulesOf(id)) return std::nullopt;
  return TimeZone(std::move(id));
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::current() {
  {
    std::lock_guard lock(gZoneMutex);
    if (gZoneOverride) return *gZoneOverride;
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
  auto rules = rulesOf(identifier_);
  return rules ? rules->at(secondsOf(at)).offset : 0;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
  auto rules = rulesOf(identifier_);
  return rules && rules->at(secondsOf(at)).daylight;
}

TimeZone::WallTime TimeZone::wallTime(std::int64_t localSeconds) const {
  auto rules = rulesOf(identifier_);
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
