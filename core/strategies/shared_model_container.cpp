/*
 * Opens the process's model store at most once and keeps either the container or the failure text
 * in one function-local state. Both failureMessage and get go through load, so either may be the
 * first call; make does the opening and migrating, touches none of that state, and builds a
 * separate container each time it is called directly.
 */
#include "core/strategies/shared_model_container.h"

#include <cstdlib>
#include <mutex>

#include "core/model/model_schema.h"
#include "core/strategies/physical_unblock_migration_helper.h"
#include "platform/foundation/console.h"

namespace murvi {

namespace {

struct SharedState {
  std::once_flag once;
  std::unique_ptr<platform::data::ModelContainer> container;
  std::optional<std::string> failure;
};

SharedState& shared() {
  static SharedState state;
  return state;
}

[[noreturn]] void exitWith(const std::string& message) {
  platform::foundation::printErrorLine(message);
  std::exit(1);
}

}  // namespace

std::unique_ptr<platform::data::ModelContainer> SharedModelContainer::make(
    platform::data::ModelConfiguration configuration) {
  auto container = openModelContainer(std::move(configuration));
  PhysicalUnblockMigrationHelper::migrate(container->mainContext());
  return container;
}

platform::data::ModelContainer* SharedModelContainer::load() {
  auto& state = shared();
  std::call_once(state.once, [&state] {
    // Caught inside the callable because std::call_once leaves its flag unset when the callable
    // throws, and the next call would then open the store again.
    try {
      state.container = make();
    } catch (const std::exception& error) {
      state.failure = std::string(kFailurePrefix) + error.what();
    }
  });
  return state.container.get();
}

std::optional<std::string> SharedModelContainer::failureMessage() {
  load();
  return shared().failure;
}

platform::data::ModelContainer& SharedModelContainer::get() {
  if (auto* container = load()) return *container;
  exitWith(*shared().failure);
}

void SharedModelContainer::exitForFailure(const std::exception& error) {
  exitWith(std::string(kFailurePrefix) + error.what());
}

}  // namespace murvi
