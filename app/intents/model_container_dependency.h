#pragma once
// The intents' and queries' way to the store: the shared model container that the app
// registers with the dependency manager under "ModelContainer". Intents and queries never hold
// the container itself; they resolve it when they run.

#include "platform/data/model_container.h"
#include "platform/intents/app_dependency_manager.h"

namespace murvi {

inline constexpr const char* kModelContainerDependencyKey = "ModelContainer";

class ModelContainerDependency
    : public platform::intents::AppDependency<platform::data::ModelContainer> {
 public:
  ModelContainerDependency() : AppDependency(kModelContainerDependencyKey) {}
};

}  // namespace murvi
