#pragma once
// The App Intents side of the main program: what the system asks of the app through the host
// (perform an intent by name with its parameters as text; list the App Shortcuts) answered in
// the host protocol's messages. Creating it does the intents' part of the program's start-up:
// it registers the model container under "ModelContainer" for every intent and query, and it
// has the system read the shortcut phrases' parameter values at start-up and after every save of
// the container's main context, so that a renamed or new profile appears in the phrases.

#include <memory>

#include "platform/data/model_container.h"
#include "platform/data/signal.h"
#include "platform/intents/app_intents_runtime.h"

namespace platform::app::protocol {
struct Intent;
struct IntentResult;
struct Shortcuts;
}  // namespace platform::app::protocol

namespace murvi {

class IntentDispatcher {
 public:
  static constexpr const char* kApplicationName = "Murvi";

  // When the phrases' values are first read: at once, or at the turn of the main run loop that
  // readParametersOnNextTurn() asks for (a launch draws its first frame before), or when the
  // shortcuts are asked for before that turn.
  enum class FirstRead { now, onNextTurn };

  // `container` outlives the dispatcher.
  explicit IntentDispatcher(platform::data::ModelContainer& container,
                            FirstRead firstRead = FirstRead::now);
  ~IntentDispatcher();
  IntentDispatcher(const IntentDispatcher&) = delete;
  IntentDispatcher& operator=(const IntentDispatcher&) = delete;

  // Performs the intent on the calling (main) thread and answers with the same id.
  platform::app::protocol::IntentResult perform(const platform::app::protocol::Intent& intent);
  platform::app::protocol::Shortcuts shortcuts() const;

  // Posts the first read to the main run loop, behind what is already posted there.
  void readParametersOnNextTurn();

  platform::intents::AppIntentsRuntime& runtime() {
    readPendingParameters();
    return runtime_;
  }

 private:
  void readPendingParameters() const;

  // Mutable: a first read put off is made by whoever asks for the phrases first.
  mutable platform::intents::AppIntentsRuntime runtime_{kApplicationName};
  mutable bool parametersPending_ = false;
  platform::data::Connection saves_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace murvi
