#pragma once
// The main program's one model container: created on first use, with the legacy
// physical-unlock migration run before anybody receives it. The program cannot work without
// its store; when it cannot be created the store file is left exactly as it was, so that
// nothing is lost and a later build (or the user) can still recover it, and the failure is
// kept for the program to show.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/model_container.h"

namespace murvi {

class SharedModelContainer {
 public:
  static constexpr const char* kFailurePrefix = "Couldn't create ModelContainer: ";

  // The process's container, or none when the store could not be opened or migrated. The first
  // call tries (once, even from several threads); a failure is not retried, since a store that
  // would open on a second try in the same process is not the store the first readers saw.
  static platform::data::ModelContainer* load();
  // Why `load` gave none: "Couldn't create ModelContainer: " + the error's description.
  static std::optional<std::string> failureMessage();

  // As `load`, for callers that cannot go on without the store: on failure the program exits
  // through `exitForFailure`.
  static platform::data::ModelContainer& get();

  // Opens the store and migrates it. Throws the store's error; hands out nothing partial.
  static std::unique_ptr<platform::data::ModelContainer> make(
      platform::data::ModelConfiguration configuration = {});

  // The failure message on the standard error, then exit status 1.
  [[noreturn]] static void exitForFailure(const std::exception& error);
};

}  // namespace murvi
