/*
 * Ties the two persistent models to the schema version and opens a container on that schema.
 */
#include "core/model/model_schema.h"

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"

namespace murvi {

platform::data::Schema modelSchema() {
  return platform::data::Schema::of<BlockedProfileSession, BlockedProfiles>(kModelSchemaVersion);
}

// Ownership of the opened container passes to the caller.
std::unique_ptr<platform::data::ModelContainer> openModelContainer(
    platform::data::ModelConfiguration configuration) {
  return std::make_unique<platform::data::ModelContainer>(modelSchema(), std::move(configuration));
}

}  // namespace murvi
