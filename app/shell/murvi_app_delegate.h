#pragma once
// The application delegate: the system asks it how to connect the window scene, and a cold
// launch from a home-screen quick action hands it the chosen item there, before any view exists.

#include "platform/app/scene_configuration.h"

namespace murvi {

class MurviAppDelegate {
 public:
  // Hands a launch's quick action to the shared quick-action manager (its answer is not used)
  // and configures the scene with `MurviSceneDelegate` as its delegate.
  platform::app::SceneConfiguration configurationForConnectingSceneSession(
      const platform::app::SceneSession& session,
      const platform::app::SceneConnectionOptions& options) const;
};

}  // namespace murvi
