#pragma once
// The error the store throws: opening, fetching or saving failed. `what()` is the description
// shown to the user or written to the log.

#include <stdexcept>

namespace platform::data {

struct ModelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace platform::data
