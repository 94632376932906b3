#pragma once
// JSON written straight into a text the way Json::dump writes it (members in the order of their
// names, numbers in the library's shortest form), with invalid UTF-8 replaced as the programs
// print their answers: for writers of large trees, where building the Json value first would be
// most of the work. Not a reader, and not for pretty printing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/json_fwd.h"

namespace platform::foundation {

class JsonTextWriter {
 public:
  // When the text reaches `out`: after every call, or, for a writer of a large text whose
  // caller reads `out` only at the end, when flush() is called and when the writer is gone.
  enum class Flush { eachCall, atEnd };

  explicit JsonTextWriter(std::string& out, Flush flush = Flush::eachCall);
  ~JsonTextWriter();
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void value(const Json& json);
  // A value shared by many places of what is written (a style many views draw with): its text
  // is kept with the value while the writer lives, and written again from there.
  void sharedValue(const std::shared_ptr<const Json>& json);
  void text(std::string_view text);
  void number(double value);
  void integer(std::int64_t value);
  void boolean(bool on) {
    on ? put("true", 4) : put("false", 5);
    written();
  }
  // A member's name and its colon; the value follows.
  void key(std::string_view name);
  // The same for a name known to need no escaping: the writers' own names, from their code or
  // their tables.
  void plainKey(std::string_view name) {
    quoted(name, ':');
    written();
  }
  // Whether JSON writes the text as it is, without escaping anything.
  static bool plain(std::string_view text);
  // A text known to need no escaping: the names of the writers' own kinds and cases, or a text
  // plain() said so of.
  void plainText(std::string_view text) {
    quoted(text);
    written();
  }
  // Punctuation, and texts known to need no escaping.
  void raw(char c) {
    put(c);
    written();
  }
  void raw(std::string_view text) {
    put(text.data(), text.size());
    written();
  }

  // The length of the text written so far, in `out` or not yet.
  std::size_t size() const { return out_.size() + gathered_; }
  // Puts what is written into `out`.
  void flush();

 private:
  class Scalars;
  Scalars& scalars();
  struct Shared;

  // The text is gathered here and appended to `out` in blocks: most of what a tree writes is
  // short texts and punctuation, where growing the string for each cost more than the copying.
  void put(const char* text, std::size_t size) {
    if (size > sizeof gathering_ - gathered_) return putLong(text, size);
    if (size) std::memcpy(gathering_ + gathered_, text, size);
    gathered_ += size;
  }
  void put(char c) {
    if (gathered_ == sizeof gathering_) flush();
    gathering_[gathered_++] = c;
  }
  void put(std::string_view text);
  void putLong(const char* text, std::size_t size);
  // The text in quotes, followed by `after` when it is not zero.
  void quoted(std::string_view text, char after = 0) {
    put('"');
    put(text.data(), text.size());
    put('"');
    if (after) put(after);
  }
  // The end of each call.
  void written() {
    if (flushEachCall_) flush();
  }

  std::string& out_;
  bool flushEachCall_;
  std::size_t gathered_ = 0;
  char gathering_[512];
  // The library's writer, made on the first number or escaped text: it sets up a buffer and
  // reads the locale, which texts without escapes never need.
  std::unique_ptr<Scalars> scalars_;
  std::unique_ptr<Shared> shared_;  // made on the first shared value
};

}  // namespace platform::foundation
