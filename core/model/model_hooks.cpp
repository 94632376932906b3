/*
 * Stores the hooks as the container's services and looks them up again through a context.
 */
#include "core/model/model_hooks.h"

#include "platform/data/model_container.h"

namespace murvi {

void ModelHooks::install(platform::data::ModelContainer& container, ModelHooks hooks) {
  container.setServices(std::move(hooks));
}

const ModelHooks& ModelHooks::of(const platform::data::ModelContext* context) {
  // Static because callers receive a reference, which must outlive this call.
  static const ModelHooks none;
  if (!context) return none;
  const auto* hooks = context->container().services<ModelHooks>();
  return hooks ? *hooks : none;
}

}  // namespace murvi
