/*
 * Decodes a zone file into a sorted list of offset changes and an optional closing rule, then
 * finds the period that holds at a given second. Parsing checks the size of each header and body
 * before reading it, because the reader's number and skip make no checks themselves. The lookup
 * bisects the list and hands over to the closing rule from the last change on. A zone built from a
 * rule alone has no types, so the lookup depends on its closing rule being set.
 */
#include "platform/foundation/time_zone_file.h"

#include <algorithm>
#include <string>

#include "platform/foundation/log.h"

namespace platform::foundation {

namespace {

// Reads the big-endian fields of a zone file, refusing to run past its end.
class ZoneFileReader {
 public:
  explicit ZoneFileReader(std::string_view bytes) : bytes_(bytes) {}
  // The subtraction cannot wrap while at_ stays within the bytes, so reads and skips must be
  // covered by an earlier check.
  bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
  std::int64_t number(int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += size;
    // Sign-extended from the field's width.
    int shift = 64 - 8 * size;
    // The 4-byte field FF FF B9 B0 moves up 32 bits and back, giving -18000 instead of 4294949296.
    return static_cast<std::int64_t>(v << shift) >> shift;
  }
  void skip(std::size_t n) { at_ += n; }
  std::size_t position() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

struct ZoneFileHeader {
  char version = 0;
  std::int64_t isUtCount, isStdCount, leapCount, transitionCount, typeCount, charCount;
  // With 8-byte times, 2 transitions, 1 type and 4 characters take 2 * 9 + 6 + 4 = 28 bytes.
  std::size_t bodySize(int timeSize) const {
    return static_cast<std::size_t>(transitionCount * (timeSize + 1) + typeCount * 6 + charCount +
                                    leapCount * (timeSize + 4) + isStdCount + isUtCount);
  }
};

std::optional<ZoneFileHeader> readZoneFileHeader(std::string_view bytes, ZoneFileReader& in) {
  // The header's 44 bytes are the 20 skipped below and six 4-byte counts.
  if (!in.has(44) || bytes.substr(in.position(), 4) != "TZif") return std::nullopt;
  ZoneFileHeader h;
  h.version = bytes[in.position() + 4];
  in.skip(20);
  h.isUtCount = in.number(4);
  h.isStdCount = in.number(4);
  h.leapCount = in.number(4);
  h.transitionCount = in.number(4);
  h.typeCount = in.number(4);
  h.charCount = in.number(4);
  // A negative count would become a huge size when bodySize casts its sum.
  for (auto count : {h.isUtCount, h.isStdCount, h.leapCount, h.transitionCount, h.charCount}) {
    if (count < 0 || count > 100000) return std::nullopt;
  }
  // A lookup before the first change needs one type, and a one-byte index can tell at most 256
  // apart.
  if (h.typeCount < 1 || h.typeCount > 256) return std::nullopt;
  return h;
}

const Logger& zoneLog() {
  static const Logger logger("platform.foundation", "timeZone");
  return logger;
}

}  // namespace

std::optional<TimeZoneFile> TimeZoneFile::parse(std::string_view bytes, std::string_view zone) {
  ZoneFileReader in(bytes);
  auto header = readZoneFileHeader(bytes, in);
  if (!header) return std::nullopt;
  int timeSize = 4;
  // Version 2 and later repeat the data with 64-bit times after the 32-bit block.
  if (header->version >= '2') {
    if (!in.has(header->bodySize(4))) return std::nullopt;
    in.skip(header->bodySize(4));
    header = readZoneFileHeader(bytes, in);
    if (!header) return std::nullopt;
    timeSize = 8;
  }
  if (!in.has(header->bodySize(timeSize))) return std::nullopt;
  TimeZoneFile file;
  for (std::int64_t i = 0; i < header->transitionCount; ++i) {
    file.transitions_.push_back(in.number(timeSize));
  }
  for (std::int64_t i = 0; i < header->transitionCount; ++i) {
    // Since number sign-extends, index 200 arrives as -56; the mask restores it.
    auto type = in.number(1) & 0xff;
    if (type >= header->typeCount) return std::nullopt;
    file.typeAfter_.push_back(static_cast<std::uint8_t>(type));
  }
  for (std::int64_t i = 0; i < header->typeCount; ++i) {
    Type type;
    type.offset = static_cast<int>(in.number(4));
    type.daylight = in.number(1) != 0;
    in.skip(1);
    file.types_.push_back(type);
  }
  // The bisection in at needs ascending times; equal neighbours are accepted.
  if (!std::is_sorted(file.transitions_.begin(), file.transitions_.end())) return std::nullopt;
  // Passes over the abbreviations, leap seconds and flags, none of which are kept, to reach the
  // closing rule.
  in.skip(
      header->bodySize(timeSize) -
      static_cast<std::size_t>(header->transitionCount * (timeSize + 1) + header->typeCount * 6));
  // The closing rule sits between two newlines at the end; version 1 files have none, and an
  // empty one says the zone's future is not known beyond the list.
  if (timeSize == 8 && in.has(2) && bytes[in.position()] == '\n') {
    auto end = bytes.find('\n', in.position() + 1);
    if (end != std::string_view::npos && end > in.position() + 1) {
      auto text = bytes.substr(in.position() + 1, end - in.position() - 1);
      std::string error;
      file.closing_ = PosixTimeZone::parse(text, &error);
      if (!file.closing_) {
        zoneLog().error("Time zone " + std::string(zone) + ": cannot read the rule \"" +
                        std::string(text) + "\" that follows its listed changes (" + error +
                        "); the last listed offset holds after them");
      }
    }
  }
  return file;
}

TimeZoneFile TimeZoneFile::following(PosixTimeZone rule) {
  TimeZoneFile file;
  file.closing_ = std::move(rule);
  return file;
}

TimeZonePeriod TimeZoneFile::at(std::int64_t t) const {
  auto next = std::upper_bound(transitions_.begin(), transitions_.end(), t);
  // With changes at 100 and 200, t = 100 gives index 1 and the period [100, 200): a change belongs
  // to the period it begins.
  auto index = static_cast<std::size_t>(next - transitions_.begin());
  if (index == transitions_.size() && closing_) {
    auto period = closing_->at(t);
    // The rule's first stretch starts no earlier than the list's last change.
    if (!transitions_.empty()) period.begin = std::max(period.begin, transitions_.back());
    return period;
  }
  TimeZonePeriod p;
  // Before the first change the zone's first type holds.
  const Type& type = index == 0 ? types_.front() : types_[typeAfter_[index - 1]];
  p.offset = type.offset;
  p.daylight = type.daylight;
  // Where there is no change on one side, that bound keeps its default and the period is
  // open-ended.
  if (index > 0) p.begin = transitions_[index - 1];
  if (index < transitions_.size()) p.end = transitions_[index];
  return p;
}

}  // namespace platform::foundation
