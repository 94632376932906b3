#pragma once
// The main program's one model container: created on first use, with the legacy
// physical-unlock migration run before anybody receives it. The program cannot work without
// its store; when it cannot be created the program exits with the reason and a failure status,
// and the store file is left exactly as it was, so that nothing is lost and a later build (or
// the user) can still recover it.

#include <exception>
#include <memory>

#include "platform/data/model_container.h"

namespace murvi {

class SharedModelContainer {
 public:
  // The process's container; the first call creates it (once, even from several threads).
  // On failure the program exits through `exitForFailure`.
  static platform::data::ModelContainer& get();

  // Opens the store and migrates it. Throws the store's error; hands out nothing partial.
  static std::unique_ptr<platform::data::ModelContainer> make(
      platform::data::ModelConfiguration configuration = {});

  // "Couldn't create ModelContainer: " + the error's description on the standard error, then
  // exit status 1.
  [[noreturn]] static void exitForFailure(const std::exception& error);
};

}  // namespace murvi
