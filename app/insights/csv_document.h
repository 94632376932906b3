#pragma once
// The file document that carries a CSV text to and from a file: UTF-8 without a byte-order
// mark. Reading and writing never fail.

#include <string>
#include <string_view>

namespace murvi {

struct CSVDocument {
  static constexpr const char* kContentType = "public.comma-separated-values-text";

  std::string text;

  // The contents of a file; empty when they are not valid UTF-8.
  static CSVDocument read(std::string_view fileContents);
  std::string fileContents() const { return text; }

  bool operator==(const CSVDocument&) const = default;
};

}  // namespace murvi
