#pragma once
// JSON written straight into a text the way Json::dump writes it (members in the order of their
// names, numbers in the library's shortest form), with invalid UTF-8 replaced as the programs
// print their answers: for writers of large trees, where building the Json value first would be
// most of the work. Not a reader, and not for pretty printing.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/json_fwd.h"

namespace platform::foundation {

class JsonTextWriter {
 public:
  explicit JsonTextWriter(std::string& out);
  ~JsonTextWriter();
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void value(const Json& json);
  void text(std::string_view text);
  void number(double value);
  void boolean(bool on) { out_ += on ? "true" : "false"; }
  // A member's name and its colon; the value follows.
  void key(std::string_view name) {
    text(name);
    out_ += ':';
  }
  // Punctuation, and texts known to need no escaping.
  void raw(char c) { out_ += c; }
  void raw(std::string_view text) { out_ += text; }

 private:
  class Scalars;
  Scalars& scalars();

  std::string& out_;
  // The library's writer, made on the first number or escaped text: it sets up a buffer and
  // reads the locale, which texts without escapes never need.
  std::unique_ptr<Scalars> scalars_;
};

}  // namespace platform::foundation
