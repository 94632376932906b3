#include "core/strategies/shared_model_container.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

#include "core/model/model_schema.h"
#include "core/strategies/physical_unblock_migration_helper.h"

namespace murvi {

std::unique_ptr<platform::data::ModelContainer> SharedModelContainer::make(
    platform::data::ModelConfiguration configuration) {
  auto container = openModelContainer(std::move(configuration));
  PhysicalUnblockMigrationHelper::migrate(container->mainContext());
  return container;
}

platform::data::ModelContainer& SharedModelContainer::get() {
  static std::unique_ptr<platform::data::ModelContainer> container;
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      container = make();
    } catch (const std::exception& error) {
      exitForFailure(error);
    }
  });
  return *container;
}

void SharedModelContainer::exitForFailure(const std::exception& error) {
  std::cerr << "Couldn't create ModelContainer: " << error.what() << std::endl;
  std::exit(1);
}

}  // namespace murvi
