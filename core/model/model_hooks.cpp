#include "core/model/model_hooks.h"

namespace murvi {

ModelHooks& ModelHooks::shared() {
  static ModelHooks hooks;
  return hooks;
}

}  // namespace murvi
