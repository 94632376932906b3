#pragma once
// The store of the two persistent models, as every program opens it: the main program for
// writing, the widget extension read-only. Raise the version whenever a model gains a field.

#include <memory>

#include "platform/data/model_container.h"

namespace murvi {

inline constexpr int kModelSchemaVersion = 1;

platform::data::Schema modelSchema();

// Opens (and for writing, brings up to date) the store. Throws ModelError.
std::unique_ptr<platform::data::ModelContainer> openModelContainer(
    platform::data::ModelConfiguration configuration = {});

}  // namespace murvi
